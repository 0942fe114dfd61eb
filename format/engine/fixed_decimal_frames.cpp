// The large engine's state, each in a frame of its own: a function in a translation unit of its
// own is not merged into its callers, whose frames stay small for the values that the short path
// or a short decimal serves.
#include <format/engine/fixed_decimal.h>

namespace fixfmt {
namespace detail {

void with_fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                        fixed_decimal_use use, void* context) {
  fixed_decimal number(parts, decimals, rule);
  use(context, number);
}

void with_fixed_decimal(const decimal_digits& number, int decimals, rounding rule,
                        fixed_decimal_use use, void* context) {
  fixed_decimal digits(number, decimals, rule);
  use(context, digits);
}

}  // namespace detail
}  // namespace fixfmt
