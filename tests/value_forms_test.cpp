// The value forms with no count of decimals (the shortest text in fixed notation) and the value
// forms as strings (to_string of a value, with or without decimals).
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt::as_written;
using fixfmt::rounding;

// What fixfmt::to_chars writes for `value` with no count of decimals.
template <class Float>
std::string shortest_of(Float value) {
  std::string buffer(6000, '\0');
  const auto result = fixfmt::to_chars(&buffer[0], &buffer[0] + buffer.size(), value);
  EXPECT_EQ(result.ec, std::errc());
  return buffer.substr(0, static_cast<std::size_t>(result.ptr - buffer.data()));
}

// What std::to_chars writes for `value` in fixed notation with no precision.
template <class Float>
std::string std_fixed_of(Float value) {
  std::string buffer(6000, '\0');
  const auto result =
      std::to_chars(&buffer[0], &buffer[0] + buffer.size(), value, std::chars_format::fixed);
  EXPECT_EQ(result.ec, std::errc());
  return buffer.substr(0, static_cast<std::size_t>(result.ptr - buffer.data()));
}

template <class Float, class Bits>
Float from_bits(Bits bits) {
  static_assert(sizeof(Float) == sizeof(Bits), "same size");
  Float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Bit patterns of a float or double: random ones of every magnitude and sign, both ends and the
// neighbours of every binade (subnormals, zeros, the largest value, infinities and NaNs included),
// and the value nearest each power of ten with its neighbours, from the bits alone.
template <class Float, class Bits>
std::vector<Bits> bit_sample(int random_count, std::uint64_t seed) {
  constexpr int significand_bits = std::numeric_limits<Float>::digits - 1;
  constexpr Bits exponent_fields = Bits{1} << (sizeof(Bits) * 8 - 1 - significand_bits);
  constexpr Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
  std::vector<Bits> sample;
  std::mt19937_64 rng(seed);
  for (int i = 0; i < random_count; ++i) {
    sample.push_back(static_cast<Bits>(rng()));
  }
  for (Bits field = 0; field < exponent_fields; ++field) {
    const Bits lowest = field << significand_bits;
    for (const Bits bits : {lowest, static_cast<Bits>(lowest + 1), static_cast<Bits>(lowest + 2),
                            static_cast<Bits>(lowest - 1), static_cast<Bits>(lowest - 2)}) {
      sample.push_back(bits);
      sample.push_back(static_cast<Bits>(bits | sign));
    }
  }
  const int lowest_power = std::numeric_limits<Float>::min_exponent10 - 20;
  for (int k = lowest_power; k <= std::numeric_limits<Float>::max_exponent10; ++k) {
    const std::string text = "1e" + std::to_string(k);
    Float power{};
    if constexpr (sizeof(Float) == sizeof(float)) {
      power = std::strtof(text.c_str(), nullptr);
    } else {
      power = std::strtod(text.c_str(), nullptr);
    }
    Bits bits{};
    std::memcpy(&bits, &power, sizeof bits);
    for (const Bits near : {bits, static_cast<Bits>(bits - 1), static_cast<Bits>(bits + 1)}) {
      sample.push_back(near);
    }
  }
  return sample;
}

// What std::to_chars writes, but for a NaN, which is "nan" or "-nan" by its sign (some libraries
// spell a signalling one "nan(snan)").
template <class Float>
std::string reference_of(Float value, bool negative) {
  if (std::isnan(value)) {
    return negative ? "-nan" : "nan";
  }
  return std_fixed_of(value);
}

// Doubles and floats: byte for byte what std::to_chars writes in fixed notation with no
// precision, its shortest text (whole numbers from 2^53 up as their exact digits: 1e23 writes
// 99999999999999991611392); infinities as it spells them.
TEST(ShortestText, IsStdToCharsFixedForDoubles) {
  for (const std::uint64_t bits : bit_sample<double, std::uint64_t>(200000, 20270103)) {
    const double value = from_bits<double>(bits);
    ASSERT_EQ(shortest_of(value), reference_of(value, bits >> 63 != 0)) << std::hexfloat << value;
  }
  EXPECT_EQ(shortest_of(1e23), "99999999999999991611392");
  EXPECT_EQ(shortest_of(1e22), "10000000000000000000000");
  EXPECT_EQ(shortest_of(0.1), "0.1");
  EXPECT_EQ(shortest_of(-0.0), "-0");
}

TEST(ShortestText, IsStdToCharsFixedForFloats) {
  for (const std::uint32_t bits : bit_sample<float, std::uint32_t>(200000, 20270104)) {
    const float value = from_bits<float>(bits);
    ASSERT_EQ(shortest_of(value), reference_of(value, bits >> 31 != 0)) << std::hexfloat << value;
  }
  EXPECT_EQ(shortest_of(0.1f), "0.1");  // the float's shortest, not the double's of it
  EXPECT_EQ(shortest_of(1e10f), "10000000000");
}

// Long doubles of every magnitude, positive (the tests negate every other one): random
// significands across the exponents, and the ends of binades and powers of ten, spread evenly
// (the fewer, the slower the build runs).
#ifndef FIXFMT_TEST_FLOAT_STRIDE
#define FIXFMT_TEST_FLOAT_STRIDE 1
#endif
std::vector<long double> long_double_sample() {
  using limits = std::numeric_limits<long double>;
  constexpr int stride = FIXFMT_TEST_FLOAT_STRIDE > 16 ? 16 : FIXFMT_TEST_FLOAT_STRIDE;
  std::vector<long double> values = {
      limits::max(), limits::min(), limits::denorm_min(), 0.5L, 1.0L, 123.0L, 1e23L, 0.3L};
  std::mt19937_64 rng(20270105);
  const int lowest = limits::min_exponent - limits::digits;
  for (int e = lowest; e < limits::max_exponent - 64; e += 11 * stride) {
    values.push_back(std::ldexp(static_cast<long double>(rng()), e));
  }
#ifndef __MINGW32__
  // MinGW's strtold misreads some decimals next to a power of two (as tests/as_written_test.cpp
  // notes): the binades' ends are left out there.
  for (int e = lowest; e < limits::max_exponent; e += 31 * stride) {
    values.push_back(std::ldexp(1.0L, e));
    values.push_back(std::nextafter(std::ldexp(1.0L, e), 0.0L));
  }
#endif
  for (int k = limits::min_exponent10 - limits::digits10; k <= limits::max_exponent10;
       k += 9 * stride) {
    values.push_back(std::strtold(("1e" + std::to_string(k)).c_str(), nullptr));
  }
  return values;
}

// The text, from its shape: whether it is a sign, digits and maybe a point and digits, and its
// count of decimals.
bool plain_decimal(const std::string& text, int& decimals) {
  const std::size_t start = text[0] == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(start, point == std::string::npos ? point : point - start);
  decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return !whole.empty() && whole.find_first_not_of("0123456789") == std::string::npos &&
         (point == std::string::npos ||
          (decimals > 0 && text.find_first_not_of("0123456789", point + 1) == std::string::npos));
}

// Long doubles, on every platform: the text reads back through strtold as the value, and no
// text of fewer decimals does (neither the text cut by one decimal, t, nor t plus one unit of
// its last place: if some shorter decimal read back, one of those two would, as the decimals
// that read back form an interval around the value); a whole number is its exact digits and,
// where the exact expansion is quick to work out, a text with decimals is the nearest decimal
// at its count of decimals when that one reads back.
TEST(ShortestText, ReadsBackAsTheLongDoubleAndIsShortest) {
  const std::vector<long double> magnitudes = long_double_sample();
  for (std::size_t i = 0; i < magnitudes.size(); ++i) {
    const long double value = i % 2 == 0 ? magnitudes[i] : -magnitudes[i];
    const std::string text = shortest_of(value);
    int decimals = 0;
    ASSERT_TRUE(plain_decimal(text, decimals)) << text;
    ASSERT_EQ(std::strtold(text.c_str(), nullptr), value) << text;
    if (decimals > 0) {
      ASSERT_NE(text.back(), '0') << text;
      std::string cut = text.substr(0, text.size() - 1);
      const std::size_t start = value < 0 ? 1 : 0;
      std::string digits = cut.substr(start);
      digits.erase(digits.find('.'), 1);
      fixfmt_test::add_one_to_digits(digits);
      std::string raised = digits;
      if (decimals > 1) {
        raised.insert(raised.size() - static_cast<std::size_t>(decimals - 1), ".");
      }
      raised.insert(0, start, '-');
      for (const std::string& shorter : {cut, raised}) {
        EXPECT_NE(std::strtold(shorter.c_str(), nullptr), value) << text << " and " << shorter;
      }
    }
    if (value != 0 && std::abs(std::ilogb(value)) < 300) {
      const std::string exact = fixfmt_test::exact_decimal_long(std::fabs(value));
      const std::string nearest =
          fixfmt_test::round_exact(exact, decimals, rounding::half_even, value < 0);
      const std::string sign = value < 0 ? "-" : "";
      if (decimals == 0 || std::strtold(nearest.c_str(), nullptr) == std::fabs(value)) {
        EXPECT_EQ(text, sign + nearest) << std::hexfloat << value;
      }
    }
  }
}

#if defined(__x86_64__) && defined(__linux__) && defined(__GLIBCXX__)
// Where the C++ library writes x87 long doubles itself: its text.
TEST(ShortestText, IsStdToCharsFixedForLongDoubles) {
  const std::vector<long double> magnitudes = long_double_sample();
  for (std::size_t i = 0; i < magnitudes.size(); ++i) {
    const long double value = i % 2 == 0 ? magnitudes[i] : -magnitudes[i];
    ASSERT_EQ(shortest_of(value), std_fixed_of(value)) << std::hexfloat << value;
  }
}
#endif

// A double-double that no decimal converts to (two doubles far apart, made by hand): its whole
// exact expansion, as the exact reference writes it.
TEST(ShortestText, ADoubleDoubleThatNoDecimalConvertsToIsItsExactExpansion) {
  if (std::numeric_limits<long double>::digits != 106) {
    GTEST_SKIP() << "long double is not a double-double here";
  }
  const double pairs[][2] = {{1.0, 0x1p-300}, {-0x1p200, -0x1.8p-100}, {0x1p60, 3.0}};
  for (const auto& pair : pairs) {
    long double value = 0;
    std::memcpy(&value, pair, sizeof value);
    std::string exact = fixfmt_test::exact_decimal_long(std::fabs(value));
    if (exact.find('.') != std::string::npos) {
      exact.erase(exact.find_last_not_of('0') + 1);  // the reference's halvings leave zeros
    }
    if (exact.back() == '.') {
      exact.pop_back();
    }
    EXPECT_EQ(shortest_of(value), (pair[0] < 0 ? "-" : "") + exact) << pair[0] << " " << pair[1];
  }
}

// An integer's own digits, the extremes of each width included.
TEST(ShortestText, IsAnIntegersOwnDigits) {
  EXPECT_EQ(shortest_of(std::numeric_limits<long long>::min()), "-9223372036854775808");
  EXPECT_EQ(shortest_of(std::numeric_limits<unsigned long long>::max()), "18446744073709551615");
  EXPECT_EQ(shortest_of(0), "0");
  EXPECT_EQ(fixfmt::to_string(std::numeric_limits<int>::min()),
            std::to_string(std::numeric_limits<int>::min()));
  EXPECT_EQ(fixfmt::to_string(true), "1");
}

// A buffer too small for the text: {last, value_too_large}, nothing written past it.
TEST(ShortestText, ReportsABufferTooSmall) {
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  const auto result = fixfmt::to_chars(buffer, buffer + 4, 0.125);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + 4);
  EXPECT_EQ(std::string(buffer + 4, 4), "xxxx");
  EXPECT_EQ(fixfmt::to_chars(buffer, buffer + 5, 0.125).ptr, buffer + 5);
}

// to_string of a value: the text of to_chars into a buffer, at every rule, for each kind of
// value, short and long (past any small buffer: 1e4000 where long double holds it, thousands of
// decimals); and with no decimals, the shortest text.
TEST(ValueToString, IsWhatToCharsWrites) {
  const auto chars_of = [](const auto& value, int decimals, rounding rule) {
    std::string buffer(static_cast<std::size_t>(decimals) + 6000, '\0');
    const auto result =
        fixfmt::to_chars(&buffer[0], &buffer[0] + buffer.size(), value, decimals, rule);
    EXPECT_EQ(result.ec, std::errc());
    return buffer.substr(0, static_cast<std::size_t>(result.ptr - buffer.data()));
  };
  const long double big = std::numeric_limits<long double>::max_exponent10 > 4000
                              ? std::strtold("1e4000", nullptr)
                              : std::numeric_limits<long double>::max();
  for (const rounding rule : fixfmt::rounding_rules) {
    for (const int decimals : {0, 1, 2, 17, 3000}) {
      EXPECT_EQ(fixfmt::to_string(-2.675, decimals, rule), chars_of(-2.675, decimals, rule));
      EXPECT_EQ(fixfmt::to_string(2.675f, decimals, rule), chars_of(2.675f, decimals, rule));
      EXPECT_EQ(fixfmt::to_string(big, decimals, rule), chars_of(big, decimals, rule));
      EXPECT_EQ(fixfmt::to_string(-123456789012345678LL, decimals, rule),
                chars_of(-123456789012345678LL, decimals, rule));
      EXPECT_EQ(fixfmt::to_string(as_written(2.675), decimals, rule),
                chars_of(as_written(2.675), decimals, rule));
    }
  }
  EXPECT_EQ(fixfmt::to_string(big), shortest_of(big));
  EXPECT_EQ(fixfmt::to_string(-std::numeric_limits<double>::denorm_min()),
            std_fixed_of(-std::numeric_limits<double>::denorm_min()));
  EXPECT_EQ(fixfmt::to_string(2.675f), "2.675");
}

// to_string of a value against the exact reference (its exact expansion, rounded as decimal
// text), for each kind of value and every rule; a negative count of decimals writes six.
TEST(ValueToString, RoundsAsTheExactReference) {
  const long double values[] = {0.125L, -2.5L, 9.9999L, 1e-7L, -0.0L, 1e22L, 0.15L};
  for (const long double value : values) {
    const std::string exact = fixfmt_test::exact_decimal_long(std::fabs(value));
    const bool negative = std::signbit(value);
    for (const rounding rule : fixfmt::rounding_rules) {
      for (const int decimals : {0, 1, 2, 7, 40}) {
        const std::string expected =
            (negative ? "-" : "") + fixfmt_test::round_exact(exact, decimals, rule, negative);
        EXPECT_EQ(fixfmt::to_string(value, decimals, rule), expected) << exact << " " << decimals;
        const auto as_double = static_cast<double>(value);
        const std::string exact_double = fixfmt_test::exact_decimal(std::fabs(as_double));
        EXPECT_EQ(fixfmt::to_string(as_double, decimals, rule),
                  (negative ? "-" : "") +
                      fixfmt_test::round_exact(exact_double, decimals, rule, negative));
      }
    }
    EXPECT_EQ(fixfmt::to_string(value, -1), fixfmt::to_string(value, 6));
  }
  EXPECT_EQ(fixfmt::to_string(1.5, 2), "1.50");
  EXPECT_EQ(fixfmt::to_string(1.005, 2), "1.00");  // the double lies below 1.005
  EXPECT_EQ(fixfmt::to_string(as_written(1.005), 2), "1.01");
  EXPECT_EQ(fixfmt::to_string(-7, -1), "-7.000000");
  EXPECT_EQ(fixfmt::to_string(std::numeric_limits<double>::infinity(), 2), "inf");
}

}  // namespace
