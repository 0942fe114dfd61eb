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

// IBM's double-double format: a long double is the exact sum of two doubles, the low one of
// either sign and possibly far below the high one, so that its value spans more bits than its
// 106-bit significand suggests.
constexpr bool is_double_double =
    std::numeric_limits<long double>::digits == 106 && std::numeric_limits<double>::digits == 53;

// The bits of one significand: the whole value's, or each double's of a double-double.
constexpr int term_digits = is_double_double ? 53 : std::numeric_limits<long double>::digits;
constexpr int significand_limbs = (term_digits + limb_bits - 1) / limb_bits;
// Every format has a significand of more than one limb (a double's 53 bits at least): the
// readers below fill limbs 0 and 1 of it, and the one-word path reads the top two as one word.
static_assert(significand_limbs >= 2, "a significand of at least 33 bits");

// The scale of the lowest bit that any value can have: the smallest subnormal's.
constexpr int lowest_scale = is_double_double ? std::numeric_limits<double>::min_exponent - 53
                                              : std::numeric_limits<long double>::min_exponent -
                                                    std::numeric_limits<long double>::digits;

// A finite value as its sign and significand * 2^scale, the significand least significant limb
// first. A double-double adds its low double's magnitude, low_significand * 2^low_scale, or
// takes it away when low_subtract (the low double's sign differs); elsewhere that is zero.
struct binary_parts {
  limb significand[significand_limbs];
  int scale;
  bool negative;
  limb low_significand[significand_limbs];
  int low_scale;
  bool low_subtract;

  bool has_low() const noexcept {
    if constexpr (!is_double_double) {
      return false;  // known at compile time: the one-word path pays nothing for it
    }
    for (const limb part : low_significand) {
      if (part != 0) {
        return true;
      }
    }
    return false;
  }
};

// The two fields of an 80-bit extended value, copied from its bytes in the host's order: the
// 64-bit significand (its top bit the integer bit), then the sign and the 15-bit exponent. Only
// for a long double of ten bytes or more.
struct x87_fields {
  std::uint64_t significand;
  std::uint16_t sign_and_exponent;

  int exponent() const noexcept { return sign_and_exponent & 0x7fff; }
};

inline x87_fields x87_fields_of(const long double& value) noexcept {
  x87_fields fields{};
  std::memcpy(&fields.significand, &value, sizeof fields.significand);
  std::memcpy(&fields.sign_and_exponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof fields.sign_and_exponent);
  return fields;
}

// Whether long double is the 80-bit extended format with its 64-bit significand in the low eight
// bytes, read in the host's byte order: then the parts can be copied out, with no floating-point
// work (on x87, converting to an integer switches the rounding mode, which is slow).
inline bool is_x87_extended() noexcept {
  using limits = std::numeric_limits<long double>;
  if (limits::digits != 64 || limits::max_exponent != 16384 || sizeof(long double) < 10) {
    return false;
  }
  const x87_fields probe = x87_fields_of(1.5L);
  return probe.significand == 0xc000000000000000u && probe.sign_and_exponent == 0x3fff;
}

inline binary_parts x87_parts(const long double& value) noexcept {
  const x87_fields fields = x87_fields_of(value);
  const int exponent = fields.exponent();
  binary_parts parts{};
  parts.negative = (fields.sign_and_exponent & 0x8000) != 0;
  parts.significand[0] = static_cast<limb>(fields.significand);
  parts.significand[1] = static_cast<limb>(fields.significand >> limb_bits);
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

// An IEEE double's magnitude as a 53-bit significand and a scale.
inline void double_significand(double value, limb* significand, int& scale) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int exponent = static_cast<int>(bits >> 52) & 0x7ff;
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent != 0) {
    fraction |= std::uint64_t{1} << 52;
  }
  significand[0] = static_cast<limb>(fraction);
  significand[1] = static_cast<limb>(fraction >> limb_bits);
  scale = (exponent == 0 ? 1 : exponent) - 1023 - 52;
}

// A double-double's two doubles: the nearest double, then what is left, both exact.
inline binary_parts double_double_parts(const long double& value) noexcept {
  const auto high = static_cast<double>(value);
  const auto low = static_cast<double>(value - high);
  binary_parts parts{};
  parts.negative = std::signbit(high);
  double_significand(high, parts.significand, parts.scale);
  double_significand(low, parts.low_significand, parts.low_scale);
  parts.low_subtract = low != 0 && std::signbit(low) != std::signbit(high);
  return parts;
}

// Whether `value` is finite; on x87 read from its bits, as the parts are, rather than by loading
// it into a floating-point register. As the processor does, an encoding with a non-zero exponent
// and no integer bit (which no arithmetic makes) counts as not a number.
inline bool is_finite(const long double& value) noexcept {
  if constexpr (!is_double_double) {
    if (is_x87_extended()) {
      const x87_fields fields = x87_fields_of(value);
      const int exponent = fields.exponent();
      return exponent == 0 || (exponent != 0x7fff && (fields.significand >> 63) != 0);
    }
  }
  return std::isfinite(value);
}

inline bool is_finite(double value) noexcept {
  return std::isfinite(value);
}

// Taken by reference: on x87, copying the value through a fresh 80-bit store and reading its
// bytes back stalls the processor.
inline binary_parts binary_parts_of(const long double& value) noexcept {
  if constexpr (is_double_double) {
    return double_double_parts(value);
  } else {
    return is_x87_extended() ? x87_parts(value) : portable_parts(value);
  }
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_BINARY_PARTS_H
