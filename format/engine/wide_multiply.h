// The full 128-bit product of two 64-bit words, and division of two words by 10^19 built on it:
// the compiler's 128-bit integers or the platform's intrinsic where there are any, else four 32-bit
// products. Defining FIXFMT_PORTABLE_ARITHMETIC
// forces the portable form (CI builds and tests the library that way too).
#ifndef FIXFMT_FORMAT_ENGINE_WIDE_MULTIPLY_H
#define FIXFMT_FORMAT_ENGINE_WIDE_MULTIPLY_H

#include <cstdint>

#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(__SIZEOF_INT128__)
#define FIXFMT_MULTIPLY_INT128 1
#elif !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(_MSC_VER) && defined(_M_X64)
#include <intrin.h>
#define FIXFMT_MULTIPLY_UMUL128 1
#endif

namespace fixfmt {
namespace detail {

struct wide_product {
  std::uint64_t high;
  std::uint64_t low;
};

#if defined(FIXFMT_MULTIPLY_INT128)
__extension__ typedef unsigned __int128 unsigned_128;  // __extension__: no pedantic warning
#endif

inline wide_product multiply(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(FIXFMT_MULTIPLY_INT128)
  const unsigned_128 product = static_cast<unsigned_128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif defined(FIXFMT_MULTIPLY_UMUL128)
  std::uint64_t high = 0;
  const std::uint64_t low = _umul128(a, b, &high);
  return {high, low};
#else
  constexpr std::uint64_t half = 0xffffffffu;
  const std::uint64_t low_low = (a & half) * (b & half);
  const std::uint64_t low_high = (a & half) * (b >> 32);
  const std::uint64_t high_low = (a >> 32) * (b & half);
  const std::uint64_t high_high = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (low_low >> 32) + (low_high & half) + (high_low & half);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & half)};
#endif
}

// Divides the two-word number (high, low), high < 10^19, by 10^19: returns the quotient and leaves
// the remainder in `high`. By multiplication with a reciprocal worked out once, which suits a
// divisor with its top bit set, as 10^19 has: no division instruction, and at most two
// corrections of the estimated quotient.
//
// The steps, with b = 2^64, d = 10^19 (2^63 <= d < b), u = high * b + low and high < d, so that
// the quotient q = floor(u / d) < b fits a word:
//   1. v = floor((b^2 - 1) / d) - b, the reciprocal without its top bit (b <= v + b < 2b).
//   2. (q1, q0) = v * high + (high + 1) * b + low: the top word q1 estimates q, since
//      (v + b) / b^2 is 1 / d to within one unit of 1 / b^2. The candidate remainder
//      r = u - q1 * d then lies in [max(b - d, q0) - b, max(b - d, q0)): below b in size, so
//      its value modulo b (what the word arithmetic gives) pins it down, given q0.
//   3. r > q0, taken modulo b, happens exactly when r is really negative: q1 was one too large,
//      so q1 - 1 and r + d, which leaves r in [0, 2d).
//   4. r >= d (rare) means q1 is still one too small: q1 + 1 and r - d. Now 0 <= r < d.
// So two corrections suffice, one comparison each. The tests check the results against the
// compiler's own division on random and edge operands, in the portable mode too.
inline std::uint64_t divide_by_ten_to_19(std::uint64_t& high, std::uint64_t low) noexcept {
  constexpr std::uint64_t divisor = 10000000000000000000u;
  constexpr std::uint64_t reciprocal = 0xd83c94fb6d2ac34au;  // (2^128 - 1) / divisor - 2^64
  const wide_product estimate = multiply(reciprocal, high);
  std::uint64_t quotient_low = estimate.low + low;
  std::uint64_t quotient = estimate.high + high + 1 + (quotient_low < low ? 1 : 0);
  std::uint64_t rest = low - quotient * divisor;
  if (rest > quotient_low) {
    --quotient;
    rest += divisor;
  }
  if (rest >= divisor) {
    ++quotient;
    rest -= divisor;
  }
  high = rest;
  return quotient;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_WIDE_MULTIPLY_H
