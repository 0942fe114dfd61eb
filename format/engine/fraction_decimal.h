// A value whose binary fraction fits one word, at more decimals than one block holds: its
// decimals are written straight from the fraction, sixteen a multiply, and rounded in the last.
#ifndef FIXFMT_FORMAT_ENGINE_FRACTION_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_FRACTION_DECIMAL_H

#include "../detail/export.h"
#include "../rounding"
#include "digit_text.h"
#include "word_decimal.h"

#include <algorithm>
#include <cstdint>

namespace fixfmt {
namespace detail {

// significand * 2^scale with -64 <= scale < 0, at decimals > word_decimals: the integer part
// (below 2^63) and the fraction f / 2^64 are a word each. The fraction's exact expansion ends
// within -scale decimals (it is k / 2^-scale), so at most 64 digits are worked out, then zeros.
//
// No rounding carries into the integer part: that would need the first `decimals` digits to be
// all nines, that is f / 2^64 >= 1 - 10^-decimals, while f / 2^64 <= 1 - 2^-64 < 1 - 10^-20 and
// decimals >= 20. So the integer part is known before the decimals are written, and a carry
// stays within them.
class fraction_decimal {
 public:
  static bool takes(const word_parts& parts, int decimals) noexcept {
    return decimals > word_decimals && parts.scale < 0 && parts.scale >= -64;
  }

  // `parts` and `decimals` as takes() accepts them; `rule` as rounding names it.
  fraction_decimal(const word_parts& parts, int decimals, rounding rule) noexcept
      : integer_(parts.scale == -64 ? 0 : parts.significand >> -parts.scale),
        fraction_(parts.scale == -64 ? parts.significand : parts.significand << (64 + parts.scale)),
        decimals_(decimals),
        digits_(std::min(decimals, -parts.scale)),
        integer_size_(digit_count(integer_)),
        negative_(parts.negative),
        rule_(rule) {}

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept { return integer_size_; }

  // The integer digits, integer_size() of them: one digit here (the commonest case, a fraction
  // below 10), more in the library, as put_decimals. This path is taken from the slower ones, and
  // its code merged into a front would change the compiler's merging of the common paths there.
  void put_integer(char* out) const noexcept {
    if (integer_ < 10) {
      *out = static_cast<char>('0' + integer_);
      return;
    }
    put_integer_digits(out);
  }

  // The decimals worked out (at most 64), and the zeros after them.
  int digit_count_of_decimals() const noexcept { return digits_; }
  long long trailing_zeros() const noexcept { return decimals_ - digits_; }

  // Writes the first digit_count_of_decimals() decimals, rounded.
  FIXFMT_API void put_decimals(char* out) const noexcept;

 private:
  FIXFMT_API void put_integer_digits(char* out) const noexcept;

  std::uint64_t integer_;
  std::uint64_t fraction_;
  int decimals_;
  int digits_;
  int integer_size_;
  bool negative_;
  rounding rule_;
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_FRACTION_DECIMAL_H
