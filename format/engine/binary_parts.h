// The integer significand and binary exponent of a long double, read off exactly.
#ifndef FIXFMT_FORMAT_ENGINE_BINARY_PARTS_H
#define FIXFMT_FORMAT_ENGINE_BINARY_PARTS_H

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

// The layout of long double, as its limits show it: the bits of each are read directly.
enum class long_double_layout { x87, binary64, binary128, double_double, other };

constexpr long_double_layout long_double_format =
    is_double_double ? long_double_layout::double_double
    : std::numeric_limits<long double>::digits == 64 &&
            std::numeric_limits<long double>::max_exponent == 16384 && sizeof(long double) >= 10
        ? long_double_layout::x87
    : std::numeric_limits<long double>::digits == 53 && sizeof(long double) == 8
        ? long_double_layout::binary64
    : std::numeric_limits<long double>::digits == 113 && sizeof(long double) == 16
        ? long_double_layout::binary128
        : long_double_layout::other;

#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
static_assert(long_double_format != long_double_layout::other,
              "fixfmt reads this long double format with floating-point arithmetic, which "
              "-ffinite-math-only (part of -ffast-math) makes inexact: build without it");
#endif

// What a value is, read from its bits: nothing here does floating-point arithmetic on it, so that
// a program built with -ffast-math (whose isfinite folds to true, and whose start-up code may
// flush subnormals to zero) gets the same answers.
enum class value_kind { finite, infinite, nan };

inline std::uint64_t bits_of(double value) noexcept {
  static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
                "double is IEEE binary64");
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline std::uint32_t bits_of(float value) noexcept {
  static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
                "float is IEEE binary32");
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// An IEEE value's kind from its exponent field (all ones: not finite) and its fraction.
constexpr value_kind ieee_kind(bool top_exponent, bool fraction) noexcept {
  return !top_exponent ? value_kind::finite : fraction ? value_kind::nan : value_kind::infinite;
}

inline value_kind kind_of(double value) noexcept {
  const std::uint64_t bits = bits_of(value);
  return ieee_kind((bits >> 52 & 0x7ff) == 0x7ff, (bits & ((std::uint64_t{1} << 52) - 1)) != 0);
}

inline value_kind kind_of(float value) noexcept {
  const std::uint32_t bits = bits_of(value);
  return ieee_kind((bits >> 23 & 0xff) == 0xff, (bits & ((std::uint32_t{1} << 23) - 1)) != 0);
}

inline bool is_negative(double value) noexcept {
  return (bits_of(value) >> 63) != 0;
}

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
  if constexpr (long_double_format != long_double_layout::x87) {
    return false;
  } else {
    const x87_fields probe = x87_fields_of(1.5L);
    return probe.significand == 0xc000000000000000u && probe.sign_and_exponent == 0x3fff;
  }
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

// A binary128 value's two 64-bit halves, the sign, exponent and top of the fraction first, in
// the order the host stores them (found from the bytes of 1.5, which the compiler knows).
struct binary128_words {
  std::uint64_t high;
  std::uint64_t low;
};

inline binary128_words binary128_words_of(const long double& value) noexcept {
  std::uint64_t words[2] = {};
  std::memcpy(words, &value, sizeof words);
  std::uint64_t probe[2] = {};
  const long double one_and_a_half = 1.5L;
  std::memcpy(probe, &one_and_a_half, sizeof probe);
  const bool high_first = probe[0] == 0x3fff800000000000u;
  return high_first ? binary128_words{words[0], words[1]} : binary128_words{words[1], words[0]};
}

inline binary_parts binary128_parts(const long double& value) noexcept {
  const binary128_words words = binary128_words_of(value);
  const int exponent = static_cast<int>(words.high >> 48) & 0x7fff;
  std::uint64_t high = words.high & ((std::uint64_t{1} << 48) - 1);
  std::uint64_t low = words.low;
  if (exponent != 0) {
    high |= std::uint64_t{1} << 48;  // the implicit bit
  }
  int scale = (exponent == 0 ? 1 : exponent) - 16383 - 112;
  // Normalized to the top of the limbs, as frexp would: a value of a double's 53 bits then has
  // its bits in the top word, where the one-word path reads them.
  if ((high | low) != 0) {
    while ((high >> 63) == 0) {
      high = high << 1 | low >> 63;
      low <<= 1;
      --scale;
    }
  }
  binary_parts parts{};
  static_assert(significand_limbs == 4 || long_double_format != long_double_layout::binary128,
                "binary128's 113 bits in four limbs");
  if constexpr (significand_limbs == 4) {
    parts.significand[0] = static_cast<limb>(low);
    parts.significand[1] = static_cast<limb>(low >> limb_bits);
    parts.significand[2] = static_cast<limb>(high);
    parts.significand[3] = static_cast<limb>(high >> limb_bits);
  }
  parts.scale = scale;
  parts.negative = (words.high >> 63) != 0;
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

// An IEEE double's magnitude, from its bits, as a 53-bit significand in one word and a scale.
inline std::uint64_t double_significand(std::uint64_t bits, int& scale) noexcept {
  const int exponent = static_cast<int>(bits >> 52) & 0x7ff;
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent != 0) {
    fraction |= std::uint64_t{1} << 52;
  }
  scale = (exponent == 0 ? 1 : exponent) - 1023 - 52;
  return fraction;
}

// The same significand in two limbs, low first.
inline void double_significand(std::uint64_t bits, limb* significand, int& scale) noexcept {
  const std::uint64_t fraction = double_significand(bits, scale);
  significand[0] = static_cast<limb>(fraction);
  significand[1] = static_cast<limb>(fraction >> limb_bits);
}

inline void double_significand(double value, limb* significand, int& scale) noexcept {
  double_significand(bits_of(value), significand, scale);
}

// A double-double's two doubles as stored, the high one first.
struct double_pair {
  std::uint64_t high;
  std::uint64_t low;
};

inline double_pair double_pair_of(const long double& value) noexcept {
  double halves[2] = {};
  std::memcpy(halves, &value, sizeof halves);
  return {bits_of(halves[0]), bits_of(halves[1])};
}

// A double-double's two doubles, read from its bytes: the value is their exact sum. Arithmetic
// makes the high one the sum rounded to a double; a pair made by hand may not be, so the larger
// magnitude is taken as the high part, and the sign is its own.
inline binary_parts double_double_parts(const long double& value) noexcept {
  double_pair pair = double_pair_of(value);
  constexpr std::uint64_t magnitude = ~(std::uint64_t{1} << 63);
  if ((pair.low & magnitude) > (pair.high & magnitude)) {
    pair = {pair.low, pair.high};  // IEEE magnitudes order as their bits do
  }
  binary_parts parts{};
  parts.negative = (pair.high >> 63) != 0;
  double_significand(pair.high, parts.significand, parts.scale);
  double_significand(pair.low, parts.low_significand, parts.low_scale);
  parts.low_subtract = (pair.low & magnitude) != 0 && (pair.low >> 63) != (pair.high >> 63);
  return parts;
}

// A long double's kind from its bits. As the processor does, an x87 encoding with a non-zero
// exponent and no integer bit (which no arithmetic makes) counts as not a number; a double-double
// is finite when both its doubles are.
inline value_kind kind_of(const long double& value) noexcept {
  if constexpr (long_double_format == long_double_layout::x87) {
    if (is_x87_extended()) {
      const x87_fields fields = x87_fields_of(value);
      const int exponent = fields.exponent();
      if (exponent == 0 || (exponent != 0x7fff && (fields.significand >> 63) != 0)) {
        return value_kind::finite;
      }
      const bool infinite = exponent == 0x7fff && fields.significand == std::uint64_t{1} << 63;
      return infinite ? value_kind::infinite : value_kind::nan;
    }
  } else if constexpr (long_double_format == long_double_layout::binary128) {
    const binary128_words words = binary128_words_of(value);
    return ieee_kind((words.high >> 48 & 0x7fff) == 0x7fff,
                     ((words.high & ((std::uint64_t{1} << 48) - 1)) | words.low) != 0);
  } else if constexpr (long_double_format == long_double_layout::binary64) {
    double same = 0;
    std::memcpy(&same, &value, sizeof same);
    return kind_of(same);
  } else if constexpr (long_double_format == long_double_layout::double_double) {
    const double_pair pair = double_pair_of(value);
    double high = 0;
    double low = 0;
    std::memcpy(&high, &pair.high, sizeof high);
    std::memcpy(&low, &pair.low, sizeof low);
    const value_kind kind = kind_of(high);
    return kind == value_kind::finite ? kind_of(low) : kind;
  }
  return std::isnan(value)   ? value_kind::nan
         : std::isinf(value) ? value_kind::infinite
                             : value_kind::finite;
}

// Whether the sign bit is set (of the high double, for a double-double).
inline bool is_negative(const long double& value) noexcept {
  if constexpr (long_double_format == long_double_layout::x87) {
    if (is_x87_extended()) {
      return (x87_fields_of(value).sign_and_exponent & 0x8000) != 0;
    }
  } else if constexpr (long_double_format == long_double_layout::binary128) {
    return (binary128_words_of(value).high >> 63) != 0;
  } else if constexpr (long_double_format == long_double_layout::binary64 ||
                       long_double_format == long_double_layout::double_double) {
    double same = 0;
    std::memcpy(&same, &value, sizeof same);  // the (high) double
    return is_negative(same);
  }
  return std::signbit(value);
}

inline bool is_finite(const long double& value) noexcept {
  return kind_of(value) == value_kind::finite;
}

inline bool is_finite(double value) noexcept {
  return kind_of(value) == value_kind::finite;
}

// A double's parts in the long double engine's limbs, from its bits: its 53 bits in the top two
// limbs, where the one-word path reads them.
inline binary_parts binary_parts_of(double value) noexcept {
  binary_parts parts{};
  double_significand(value, parts.significand + (significand_limbs - 2), parts.scale);
  parts.scale -= limb_bits * (significand_limbs - 2);
  parts.negative = is_negative(value);
  return parts;
}

// Whether the parts are those of a zero, of either sign.
inline bool is_zero(const binary_parts& parts) noexcept {
  for (int i = 0; i < significand_limbs; ++i) {
    if (parts.significand[i] != 0 || parts.low_significand[i] != 0) {
      return false;
    }
  }
  return true;
}

// Taken by reference: on x87, copying the value through a fresh 80-bit store and reading its
// bytes back stalls the processor.
inline binary_parts binary_parts_of(const long double& value) noexcept {
  if constexpr (long_double_format == long_double_layout::double_double) {
    return double_double_parts(value);
  } else if constexpr (long_double_format == long_double_layout::binary128) {
    return binary128_parts(value);
  } else if constexpr (long_double_format == long_double_layout::binary64) {
    double same = 0;
    std::memcpy(&same, &value, sizeof same);
    binary_parts parts{};
    double_significand(same, parts.significand, parts.scale);
    parts.negative = is_negative(same);
    return parts;
  } else {
    return is_x87_extended() ? x87_parts(value) : portable_parts(value);
  }
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_BINARY_PARTS_H
