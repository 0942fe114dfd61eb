// The shortest decimal that reads back as a value in its own format, rounding to nearest: the
// fewest significant digits, and among those the digits nearest to the value.
#ifndef FIXFMT_FORMAT_ENGINE_SHORTEST_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_SHORTEST_DECIMAL_H

#include "../detail/export.h"
#include "../rounding"
#include "binary_parts.h"
#include "decimal_digits.h"
#include "shortest_digits.h"
#include "word_decimal.h"

namespace fixfmt {
namespace detail {

// The shortest decimal of the finite `value` (of the format that `format` names, widened to long
// double), zero included (count 0), independent of the floating-point rounding mode. Returns
// false, with no digits, when there is none: a value that is not of that format (a source set by
// hand), or a double-double that no decimal converts to (two doubles far apart, or a pair whose
// high double is not the value rounded to a double). Exported from a shared fixfmt for the tests,
// which check the digits themselves.
FIXFMT_API bool shortest_decimal(const long double& value, digits_from format,
                                 decimal_digits& out) noexcept;

// The shortest decimal of a float or double (or a long double of the same format), as `format`
// names it, given the value's parts, as an integer. False for a long double of a wider format, a
// value not of the named format, or digits that the integer arithmetic leaves to the exact search:
// shortest_decimal() serves those.
bool shortest_integer_of(const binary_parts& parts, digits_from format,
                         shortest_integer& out) noexcept;

// The same for a value already read into one word (a double's own parts, say).
bool shortest_integer_of(word_parts word, digits_from format, shortest_integer& out) noexcept;

// The digits of `number`, of the given sign.
void put_shortest(const shortest_integer& number, bool negative, decimal_digits& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_SHORTEST_DECIMAL_H
