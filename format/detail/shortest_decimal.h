// The shortest decimal that reads back as a value in its own format, rounding to nearest: the
// fewest significant digits, and among those the digits nearest to the value.
#ifndef FIXFMT_FORMAT_DETAIL_SHORTEST_DECIMAL_H
#define FIXFMT_FORMAT_DETAIL_SHORTEST_DECIMAL_H

#include "../rounding"
#include "decimal_digits.h"

namespace fixfmt {
namespace detail {

// The shortest decimal of the finite `value` (of the format that `format` names, widened to long
// double), zero included (count 0). Returns false when there is none: a double-double whose
// two doubles lie so far apart that no decimal of up to decimal_capacity digits reads back as
// the same pair.
bool shortest_decimal(const long double& value, digits_from format, decimal_digits& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_SHORTEST_DECIMAL_H
