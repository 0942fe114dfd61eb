// The engine's direct answer, before any other work: a value that is zero at its count of
// decimals, being zero or too small to show there under a rule that does not round it up.
#ifndef FIXFMT_FORMAT_ENGINE_ZERO_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_ZERO_DECIMAL_H

#include "../rounding"
#include "rounding.h"
#include "word_decimal.h"

namespace fixfmt {
namespace detail {

// A 0 and `decimals` zeros, with the value's sign ("-0.00" for a negative one, as the stream
// writes a negative zero). Its whole state is two members, which the layout merged into its
// caller reads as they are made.
class zero_decimal {
 public:
  zero_decimal(bool negative, int decimals) noexcept : negative_(negative), decimals_(decimals) {}

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept { return 1; }

 private:
  bool negative_;
  int decimals_;
};

// Whether `parts` (of a finite value) come out as zero at `decimals` places by `rule`: zero
// itself, or a value too small to show that the rule does not raise to one unit of the last
// place (only the rules away from zero, toward the value's side, do).
inline bool rounds_to_zero(const word_parts& parts, int decimals, rounding rule) noexcept {
  return parts.significand == 0 ||
         (too_small_to_show(parts, decimals) &&
          !rounds_up(rule, parts.negative, dropped_part::below_half, false));
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_ZERO_DECIMAL_H
