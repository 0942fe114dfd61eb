// A short decimal number: a few significant digits and the place of the first one. The engine
// rounds a binary value to such a number of significant digits, and writes such a number in
// fixed notation, rounded again.
#ifndef FIXFMT_FORMAT_ENGINE_DECIMAL_DIGITS_H
#define FIXFMT_FORMAT_ENGINE_DECIMAL_DIGITS_H

#include "../rounding"
#include "binary_parts.h"
#include "rounding.h"

#include <limits>

namespace fixfmt {
namespace detail {

// The most significant digits kept: enough for the shortest decimal of any value of the IEEE
// formats (36 for binary128); a double-double's two doubles may lie far apart and need many more.
constexpr int decimal_capacity = is_double_double ? 800 : 40;

// |value| = 0.d1 d2 ... dn * 10^(exponent + 1): digits[0] stands at the place 10^exponent.
struct decimal_digits {
  char digits[decimal_capacity + 1];  // no leading zero; one more for a carry
  int count;                          // 0 for zero
  int exponent;
  bool negative;
};

// What dropped decimal digits are worth, as a fraction of one unit of the last digit kept:
// `first` is the first digit dropped, `nonzero_after` whether any non-zero digit follows it.
constexpr dropped_part dropped_of_digits(char first, bool nonzero_after) noexcept {
  if (first == '5') {
    return nonzero_after ? dropped_part::above_half : dropped_part::half;
  }
  if (first == '0') {
    return nonzero_after ? dropped_part::below_half : dropped_part::zero;
  }
  return first > '5' ? dropped_part::above_half : dropped_part::below_half;
}

// Adds one unit of the last digit of a non-empty `number`; a carry out of the first digit makes
// it 10...0, one place up.
void raise_last_digit(decimal_digits& number) noexcept;

// Rounds `number` by `rule` at `decimals` places (0 or more): the digits below the last decimal
// are dropped, and decide whether it goes up by one unit of the last decimal (a number with no
// digit left becomes that unit, or zero).
void round_at_decimals(decimal_digits& number, int decimals, rounding rule) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_DECIMAL_DIGITS_H
