// The integer significand and binary exponent of a long double, read off exactly.
#ifndef FIXFMT_FORMAT_DETAIL_BINARY_PARTS_H
#define FIXFMT_FORMAT_DETAIL_BINARY_PARTS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fixfmt {
namespace detail {

using limb = std::uint32_t;
constexpr int limb_bits = 32;
constexpr int significand_limbs =
    (std::numeric_limits<long double>::digits + limb_bits - 1) / limb_bits;

// A finite value as its sign and significand * 2^scale, the significand least significant limb
// first.
struct binary_parts {
  limb significand[significand_limbs];
  int scale;
  bool negative;
};

// Whether long double is the 80-bit extended format with its 64-bit significand in the low eight
// bytes, read in the host's byte order: then the parts can be copied out, with no floating-point
// work (on x87, converting to an integer switches the rounding mode, which is slow).
inline bool is_x87_extended() noexcept {
  using limits = std::numeric_limits<long double>;
  if (limits::digits != 64 || limits::max_exponent != 16384 || sizeof(long double) < 10) {
    return false;
  }
  const long double probe = 1.5L;
  std::uint64_t significand = 0;
  std::uint16_t exponent = 0;
  std::memcpy(&significand, &probe, sizeof significand);
  std::memcpy(&exponent, reinterpret_cast<const unsigned char*>(&probe) + 8, sizeof exponent);
  return significand == 0xc000000000000000u && exponent == 0x3fff;
}

inline binary_parts x87_parts(const long double& value) noexcept {
  std::uint64_t significand = 0;
  std::uint16_t sign_and_exponent = 0;
  std::memcpy(&significand, &value, sizeof significand);
  std::memcpy(&sign_and_exponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof sign_and_exponent);
  const int exponent = sign_and_exponent & 0x7fff;
  binary_parts parts{};
  parts.negative = (sign_and_exponent & 0x8000) != 0;
  parts.significand[0] = static_cast<limb>(significand);
  parts.significand[1 % significand_limbs] = static_cast<limb>(significand >> limb_bits);
  // Subnormals have the exponent field 0 and the scale of the smallest normal numbers.
  parts.scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
  return parts;
}

// Any other format: frexp, then the significand 32 bits at a time, each step exact.
inline binary_parts portable_parts(const long double& value) noexcept {
  constexpr long double limb_scale = 4294967296.0L;  // 2^32
  int exponent = 0;
  long double rest = std::frexp(std::fabs(value), &exponent);  // |value| = rest * 2^exponent
  binary_parts parts{};
  parts.negative = std::signbit(value);
  for (int i = significand_limbs - 1; i >= 0; --i) {
    rest *= limb_scale;  // only the exponent changes
    const auto digit = static_cast<limb>(rest);
    rest -= digit;  // removes the integer bits
    parts.significand[i] = digit;
  }
  parts.scale = exponent - limb_bits * significand_limbs;
  return parts;
}

// Taken by reference: on x87, copying the value through a fresh 80-bit store and reading its
// bytes back stalls the processor.
inline binary_parts split(const long double& value) noexcept {
  return is_x87_extended() ? x87_parts(value) : portable_parts(value);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_BINARY_PARTS_H
