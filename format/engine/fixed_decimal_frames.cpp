// The large engine's state, each in a frame of its own: a function in a translation unit of its
// own is not merged into its callers, whose frames stay small for the values that the short path
// or a short decimal serves.
#include <format/engine/fixed_decimal.h>

#include <format/detail/inline.h>

namespace fixfmt {
namespace detail {

namespace {

// Each room in a frame of its own, so that a double's value takes only its own room's stack.
template <class Storage>
FIXFMT_NOINLINE void use_binary_in(const binary_parts& parts, int decimals, rounding rule,
                                   fixed_decimal_use use, void* context) {
  Storage storage;
  fixed_decimal number(parts, decimals, rule, storage.room());
  use(context, number);
}

template <class Storage>
FIXFMT_NOINLINE void use_decimal_in(const decimal_digits& number, int decimals, rounding rule,
                                    fixed_decimal_use use, void* context) {
  Storage storage;
  fixed_decimal digits(number, decimals, rule, storage.room());
  use(context, digits);
}

}  // namespace

void with_fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                        fixed_decimal_use use, void* context) {
  if (fits_room(parts, double_storage::limb_count, double_storage::integer_capacity)) {
    use_binary_in<double_storage>(parts, decimals, rule, use, context);
  } else {
    use_binary_in<long_double_storage>(parts, decimals, rule, use, context);
  }
}

void with_fixed_decimal(const decimal_digits& number, int decimals, rounding rule,
                        fixed_decimal_use use, void* context) {
  if (fits_room(number, double_storage::integer_capacity)) {
    use_decimal_in<double_storage>(number, decimals, rule, use, context);
  } else {
    use_decimal_in<long_double_storage>(number, decimals, rule, use, context);
  }
}

}  // namespace detail
}  // namespace fixfmt
