// The decimal exponent of a double, exactly and at once for the commonest values: where a
// significant digit count turns into a count of decimals.
#ifndef FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H
#define FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H

#include "../detail/inline.h"
#include "binary_parts.h"
#include "digit_text.h"
#include "shortest_digits.h"
#include "wide_multiply.h"

#include <cstdint>
#include <cstring>

namespace fixfmt {
namespace detail {

// What exponent_of_double gives where it does not settle the exponent.
constexpr int no_exponent = -100000;

// The decimal exponent X of a finite non-zero double (10^X <= |value| < 10^(X + 1)), exactly, from
// its bits and one comparison with 10^(X + 1); no_exponent where that power lies past 10^19 or
// below 10^-19, or the value is subnormal (the caller's slower path then). Merged into its
// callers, the library's compiled fronts, which call it once a value.
FIXFMT_INLINE int exponent_of_double(double value) noexcept {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const std::uint64_t bits = bits_of(value);
  const int field = static_cast<int>(bits >> 52 & 0x7ff);
  if (field == 0) {
    return no_exponent;
  }
  const int binary = field - 1023;  // 2^binary <= |value| < 2^(binary + 1)
  const int below = floor_log10_of_power_of_2(binary);
  const int next = below + 1;  // the exponent is below or next: next where |value| >= 10^next
  if (next > 19 || next < -19) {
    return no_exponent;
  }
  if (next >= 0) {
    // |value| from its bits, and the comparison as a sum: no branch on the sign or the result,
    // which vary from value to value.
    double magnitude = 0;
    const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
    std::memcpy(&magnitude, &magnitude_bits, sizeof magnitude);
    return below + (magnitude >= powers[next] ? 1 : 0);
  }
  // |value| = m * 2^q >= 10^-j exactly when m * 5^j >= 2^(-q - j).
  const int j = -next;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = -(binary - 52) - j;
  const wide_product product = multiply(m, powers_of_ten[j] >> j);
  bool at_least = true;
  if (shift >= 128) {
    at_least = false;
  } else if (shift >= 64) {
    at_least = (product.high >> (shift - 64)) != 0;
  } else if (shift > 0) {
    at_least = product.high != 0 || (product.low >> shift) != 0;
  }
  return at_least ? next : below;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_DECIMAL_EXPONENT_H
