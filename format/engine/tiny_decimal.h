// The engine's direct answer, before any other work: a value that is zero, or too small to show
// at its count of decimals (below half a unit of the last one), whatever its exponent.
#ifndef FIXFMT_FORMAT_ENGINE_TINY_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_TINY_DECIMAL_H

#include "../rounding"
#include "rounding.h"
#include "word_decimal.h"

namespace fixfmt {
namespace detail {

// A 0 and `decimals` zeros, with the value's sign ("-0.00" for a negative one, as the stream
// writes a negative zero); or, where the rule raises a value too small to show, one unit of the
// last place ("0.01", "-0.01", "1" with no decimals). Its whole state is three members, which the
// layout merged into its caller reads as they are made.
class tiny_decimal {
 public:
  tiny_decimal(bool negative, int decimals, bool unit) noexcept
      : negative_(negative), unit_(unit), decimals_(decimals) {}

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept { return 1; }
  // The integer part's one digit, and whether the last decimal is a 1.
  char integer_digit() const noexcept { return unit_ && decimals_ == 0 ? '1' : '0'; }
  bool unit_in_decimals() const noexcept { return unit_ && decimals_ > 0; }
  // Whether the last digit written (a decimal, or with none the integer digit) is the 1.
  bool raised() const noexcept { return unit_; }

 private:
  bool negative_;
  bool unit_;
  int decimals_;
};

// Whether `parts` (of a finite value) take the direct answer at `decimals` places: zero itself, or
// a value too small to show. Such a value's shortest decimal is too small to show too, so that
// this holds as written.
inline bool is_tiny(const word_parts& parts, int decimals) noexcept {
  return parts.significand == 0 || too_small_to_show(parts, decimals);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_TINY_DECIMAL_H
