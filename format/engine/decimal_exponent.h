// The decimal exponent of a double, exactly and at once for the commonest values: where a
// significant digit count turns into a count of decimals.
#ifndef FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H
#define FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H

#include "../detail/inline.h"

namespace fixfmt {
namespace detail {

// What exponent_of_double gives where it does not settle the exponent.
constexpr int no_exponent = -100000;

// The decimal exponent X of a finite non-zero double (10^X <= |value| < 10^(X + 1)), exactly, from
// its bits and one comparison with 10^(X + 1); no_exponent where that power lies past 10^19 or
// below 10^-19, or the value is subnormal (the caller's slower path then). Out of line, so that
// its table and products stay out of the callers' merged code.
FIXFMT_NOINLINE int exponent_of_double(double value) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H
