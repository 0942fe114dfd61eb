// A long double rounded to a count of significant digits, from its exact binary value: the digits
// of the default notation.
#ifndef FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H
#define FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H

#include "../rounding"
#include "decimal_digits.h"
#include "rounding.h"

namespace fixfmt {
namespace detail {

// The finite, non-zero `value` rounded to `precision` significant digits (1 to decimal_capacity)
// by `rule`, from its exact binary value; trailing zeros are kept. Returns what was dropped.
dropped_part round_significant(const long double& value, int precision, rounding rule,
                               decimal_digits& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H
