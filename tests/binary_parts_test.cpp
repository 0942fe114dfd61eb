// The two ways of reading a long double's significand and exponent agree.
#include <format/engine/binary_parts.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace fixfmt::detail;

long double significand_value(const limb* significand, int scale) {
  long double value = 0;
  for (int i = significand_limbs - 1; i >= 0; --i) {
    value = value * 4294967296.0L + significand[i];
  }
  return std::ldexp(value, scale);
}

// The value that a split describes, rebuilt with floating-point arithmetic (a double-double's
// two doubles are added exactly by its own arithmetic).
long double rebuild(const binary_parts& parts) {
  const long double low = significand_value(parts.low_significand, parts.low_scale);
  const long double value =
      significand_value(parts.significand, parts.scale) + (parts.low_subtract ? -low : low);
  return parts.negative ? -value : value;
}

TEST(BinaryParts, DescribesTheValueExactly) {
  using limits = std::numeric_limits<long double>;
  std::mt19937_64 rng(3);
  for (int i = 0; i < 20000; ++i) {
    const long double value =
        std::ldexp(static_cast<long double>(rng()), static_cast<int>(rng() % 32000) - 16000) *
        (i % 2 == 0 ? 1 : -1);
    if (!std::isfinite(value)) {
      continue;  // past the range of a narrower format
    }
    const binary_parts parts = binary_parts_of(value);
    EXPECT_EQ(rebuild(parts), value);
    EXPECT_EQ(parts.negative, std::signbit(value));
  }
  for (const long double value :
       {limits::max(), limits::min(), limits::denorm_min(), 1.0L, -0.0L}) {
    EXPECT_EQ(rebuild(binary_parts_of(value)), value);
    EXPECT_EQ(binary_parts_of(value).negative, std::signbit(value));
  }
}

TEST(BinaryParts, ReadingTheBitsAgreesWithTheArithmetic) {
  if (!is_x87_extended() && long_double_format != long_double_layout::binary128 &&
      long_double_format != long_double_layout::binary64) {
    GTEST_SKIP() << "long double is neither the x87 extended format, binary128 nor binary64 here";
  }
  using limits = std::numeric_limits<long double>;
  // 64-bit integers scaled across the range of x87's and binary128's exponents; a binary64 long
  // double's (a double's) across its own, from below the smallest subnormal to below the largest.
  constexpr bool binary64 = long_double_format == long_double_layout::binary64;
  constexpr int lowest = binary64 ? limits::min_exponent - limits::digits - 64 : -16500;
  constexpr int span = binary64 ? limits::max_exponent - 64 - lowest : 32800;
  std::mt19937_64 rng(4);
  const auto agree = [](long double value) {
    const binary_parts bits = binary_parts_of(value);
    const binary_parts arithmetic = portable_parts(value);
    // The two may scale differently only if a significand has low zero bits to trade.
    EXPECT_EQ(rebuild(bits), rebuild(arithmetic));
    EXPECT_EQ(bits.negative, arithmetic.negative);
  };
  for (int i = 0; i < 20000; ++i) {
    agree(std::ldexp(static_cast<long double>(rng()), static_cast<int>(rng() % span) + lowest));
  }
  for (const long double value : {limits::max(), limits::min(), limits::denorm_min(), -0.0L}) {
    agree(value);
  }
}

// Finiteness read from the bits agrees with the processor's own test, on every encoding: those
// that arithmetic makes, and those with a non-zero exponent and no integer bit, which it treats
// as not a number.
TEST(BinaryParts, FinitenessFromTheBitsAgreesWithTheProcessor) {
  if (!is_x87_extended()) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  }
  const auto encoded = [](std::uint64_t significand, std::uint16_t sign_and_exponent) {
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &sign_and_exponent,
                sizeof sign_and_exponent);
    return value;
  };
  const std::uint64_t top = std::uint64_t{1} << 63;
  std::vector<long double> values = {
      encoded(top, 0x3fff),       // 1
      encoded(top >> 1, 0x3fff),  // no integer bit: not a number
      encoded(0, 0x7fff),         // no integer bit, top exponent
      encoded(top, 0x7fff),       // infinity
      encoded(top | 1, 0xffff),   // a NaN
      encoded(top | 5, 0x0000),   // exponent 0 with the integer bit: a small number
      encoded(5, 0x8000),         // a subnormal
      encoded(0, 0x0000)};        // zero
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    const auto exponent = static_cast<std::uint16_t>(rng());
    values.push_back(encoded(rng(), i % 4 == 0 ? exponent | 0x7fff : exponent));
  }
  for (const long double value : values) {
    EXPECT_EQ(is_finite(value), static_cast<bool>(std::isfinite(value))) << std::hexfloat << value;
  }
}

// The kind and sign read from the bits agree with the library's own classification, for every
// type, on values that arithmetic makes.
TEST(BinaryParts, KindAndSignFromTheBitsAgreeWithTheLibrary) {
  using limits = std::numeric_limits<long double>;
  std::vector<long double> values = {limits::infinity(),
                                     -limits::infinity(),
                                     limits::quiet_NaN(),
                                     -limits::quiet_NaN(),
                                     limits::max(),
                                     limits::denorm_min(),
                                     -0.0L,
                                     0.0L,
                                     limits::min(),
                                     -1.5L};
  std::mt19937_64 rng(6);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(std::ldexp(static_cast<long double>(rng()) - 0x1p63L,
                                static_cast<int>(rng() % 34000) - 17000));
  }
  const auto kind = [](auto value) {
    return std::isnan(value)   ? value_kind::nan
           : std::isinf(value) ? value_kind::infinite
                               : value_kind::finite;
  };
  for (const long double value : values) {
    EXPECT_EQ(kind_of(value), kind(value)) << std::hexfloat << value;
    EXPECT_EQ(is_negative(value), static_cast<bool>(std::signbit(value))) << value;
    const auto narrow = static_cast<double>(value);
    EXPECT_EQ(kind_of(narrow), kind(narrow)) << narrow;
    EXPECT_EQ(is_negative(narrow), static_cast<bool>(std::signbit(narrow))) << narrow;
    const auto narrower = static_cast<float>(value);
    EXPECT_EQ(kind_of(narrower), kind(narrower)) << narrower;
  }
}

}  // namespace
