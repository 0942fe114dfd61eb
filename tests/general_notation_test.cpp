// A record with neither width nor decimals, written into memory: the six significant digits of
// "%Lg", worked out by fixfmt, against the C library's own "%Lg" and against the stream.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fixfmt::fixed_field;
using limits = std::numeric_limits<long double>;

std::string c_library(long double value) {
  char text[64];
  const int size = std::snprintf(text, sizeof text, "%Lg", value);
  return std::string(text, static_cast<std::size_t>(size));
}

std::string through_to_chars(long double value) {
  char text[64];
  const auto result = fixfmt::to_chars(text, text + sizeof text, fixed_field(value, -1, -1));
  return result.ec == std::errc() ? std::string(text, result.ptr) : "(refused)";
}

// Values where six significant digits are hard: the ends of the format, powers of ten and the
// places where %g switches notation, and ties at the sixth digit with their neighbours.
std::vector<long double> hard_values() {
  std::vector<long double> values = {0.0L,
                                     -0.0L,
                                     limits::max(),
                                     -limits::max(),
                                     limits::min(),
                                     limits::denorm_min(),
                                     limits::epsilon(),
                                     1.000014999999999999930923L,
                                     1.000015L,
                                     123456.5L,
                                     999999.5L,
                                     999999.4999L,
                                     9999995.0L,
                                     99999.95L,
                                     0.0001L,
                                     0.00001L,
                                     9.999995e-5L,
                                     9.9999949e-5L,
                                     0.000099999949999L,
                                     100000.0L,
                                     1e6L,
                                     1e300L,
                                     1e-300L,
                                     1.5L,
                                     2.5e-10L};
  if (limits::max_exponent10 > 400) {
    values.push_back(std::pow(10.0L, 400));
    values.push_back(std::pow(10.0L, -4000));
  }
  for (int exponent = -12; exponent <= 12; ++exponent) {
    const long double power = std::pow(10.0L, exponent);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0L));
    values.push_back(std::nextafter(power, limits::infinity()));
  }
  std::mt19937_64 rng(2026);
  for (int i = 0; i < 4000; ++i) {
    // A six-digit number and a half, scaled: the nearest long double lies just off the tie.
    const long double digits = static_cast<long double>(100000 + rng() % 900000) + 0.5L;
    const int exponent = static_cast<int>(rng() % 60) - 30;
    const long double tie = digits * std::pow(10.0L, exponent - 5);
    for (const long double v : {tie, std::nextafter(tie, 0.0L), std::nextafter(tie, 1e9L)}) {
      values.push_back(rng() % 2 ? v : -v);
    }
  }
  return values;
}

// Random significands with binary exponents in [lowest, highest].
std::vector<long double> random_values(int count, int lowest, int highest) {
  std::mt19937_64 rng(4951);
  std::uniform_int_distribution<int> exponents(lowest, highest);
  std::vector<long double> values;
  for (int i = 0; i < count; ++i) {
    long double significand = 0.5L + static_cast<long double>(rng() >> 11) * 0x1p-54L;
    significand += static_cast<long double>(rng() >> 11) * 0x1p-107L;
    const long double value = std::ldexp(significand, exponents(rng));
    values.push_back(rng() % 2 ? value : -value);
  }
  return values;
}

// A double-double is the sum of two doubles, which may span more than its 106-bit significand;
// glibc's printf rounds such a value to 106 bits before it converts it, so there it is not the
// reference (fixfmt's digits are of the exact sum).
bool c_library_converts_exactly(long double value) {
  if (limits::digits != 106 || value == 0) {
    return true;
  }
  const long double scaled = std::ldexp(value, limits::digits - 1 - std::ilogb(value));
  return std::floor(scaled) == scaled;
}

void expect_as_the_c_library(const std::vector<long double>& values) {
  int mismatches = 0;
  for (const long double value : values) {
    if (!std::isfinite(value) || !c_library_converts_exactly(value)) {
      continue;
    }
    const std::string expected = c_library(value);
    const std::string text = fixfmt::to_string(fixed_field(value, -1, -1));
    if ((text != expected || through_to_chars(value) != expected) && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << ": wrote " << text << ", the C library "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(GeneralNotation, MatchesTheCLibraryWhereSixDigitsAreHard) {
  expect_as_the_c_library(hard_values());
}

// The whole range, subnormals included, is sampled more thinly: the digits of the smallest values
// take the longest to work out.
TEST(GeneralNotation, MatchesTheCLibraryOverRandomValues) {
  expect_as_the_c_library(random_values(10000, -200, 200));
  expect_as_the_c_library(
      random_values(1000, limits::min_exponent - limits::digits, limits::max_exponent - 1));
}

TEST(GeneralNotation, MatchesTheInsertion) {
  for (const long double value : hard_values()) {
    if (!c_library_converts_exactly(value)) {
      continue;
    }
    std::ostringstream stream;
    stream << fixed_field(value, -1, -1);
    ASSERT_EQ(fixfmt::to_string(fixed_field(value, -1, -1)), stream.str())
        << std::hexfloat << value;
  }
}

TEST(GeneralNotation, WritesTheWorkedCases) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {
      {0.0L, "0"},           {-0.0L, "-0"},           {9.9999L, "9.9999"},   {1e22L, "1e+22"},
      {123456.5L, "123456"}, {123457.5L, "123458"},   {999999.5L, "1e+06"},  {0.0001L, "0.0001"},
      {1e-5L, "1e-05"},      {-2.5e-10L, "-2.5e-10"}, {100000.0L, "100000"}, {0.5L, "0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixfmt::to_string(fixed_field(c.value, -1, -1)), c.text);
  }
}

}  // namespace
