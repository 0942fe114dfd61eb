// The shortest decimal of a float or double as an integer significand and a decimal exponent, from
// the value's bits: integer arithmetic only, so that neither the floating-point rounding mode nor a
// processor that flushes subnormals has a say.
#ifndef FIXFMT_FORMAT_ENGINE_SHORTEST_DIGITS_H
#define FIXFMT_FORMAT_ENGINE_SHORTEST_DIGITS_H

#include "../detail/export.h"

#include <cstdint>

namespace fixfmt {
namespace detail {

// floor(x / 2^shift), for a negative x too (a right shift of one is implementation-defined).
constexpr int floor_shifted(long long x, int shift) noexcept {
  return static_cast<int>(x >= 0 ? x >> shift : ~(~x >> shift));
}

// floor(q * log10(2)), from 1292913987 / 2^32, which lies above log10(2) by less than 1.2e-10:
// exact for |q| <= 32768, beyond every format's binary exponents (x87's smallest subnormal is
// 2^-16445), as the tests check by exact comparison of the powers over that whole range. (The
// closest that q * log10(2) comes to an integer there is 1.5e-5, at q = 28738; the approximation
// is off by less than 3.9e-6. It stays exact up to |q| = 112815.)
constexpr int floor_log10_of_power_of_2(int q) noexcept {
  return floor_shifted(q * 1292913987LL, 32);
}

// floor(log10(3/4 * 2^q)) and floor(e * log2(10)), from 22- and 19-bit approximations of
// log10(2), log10(3/4) and log2(10): exact for |q| <= 1100 and |e| <= 330, as the tests check by
// exact comparisons of the powers.
constexpr int floor_log10_of_three_quarters_power_of_2(int q) noexcept {
  return floor_shifted(q * 1262611LL - 524031, 22);
}
constexpr int floor_log2_of_power_of_10(int e) noexcept {
  return floor_shifted(e * 1741647LL, 19);
}

// |value| = significand * 10^exponent, the significand without trailing zeros (0 for zero).
struct shortest_integer {
  std::uint64_t significand;
  int exponent;
};

// The shortest decimal that reads back as the finite float or double with these bits (the sign
// bit ignored), rounding to nearest: the fewest significant digits, and among those the nearest to
// the value, a tie going to the even one. Returns false when its arithmetic cannot settle the
// digits (no value is known to do that: the caller then searches exactly). Exported from a shared
// fixfmt for the tests, which check it against std::to_chars.
FIXFMT_API bool shortest_of_double_bits(std::uint64_t bits, shortest_integer& out) noexcept;
FIXFMT_API bool shortest_of_float_bits(std::uint32_t bits, shortest_integer& out) noexcept;

// The same for the value c * 2^q of a format of `digits` significand bits whose smallest
// subnormal's bit has the scale `lowest`: c below 2^digits, and at least 2^(digits - 1) unless q
// is `lowest` (a subnormal); 0 for zero. For a value already read into its parts.
bool shortest_of_significand(std::uint64_t c, int q, int digits, int lowest,
                             shortest_integer& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_SHORTEST_DIGITS_H
