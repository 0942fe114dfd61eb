// Rounding as written: the shortest decimal that reads back as a float, double or long double,
// rounded by every rule, against that decimal rounded by the independent decimal-string
// reference; and the shortest long double digits themselves.
#include <format/fixed_field>

#include <format/engine/rounding.h>
#include <format/engine/shortest_decimal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "exact_reference.h"
#include "written.h"

namespace {

using fixfmt::as_written;
using fixfmt::fixed_field;
using fixfmt::rounding;
using fixfmt_test::written;

constexpr std::size_t rule_count = std::size(fixfmt::rounding_rules);

template <class Number>
std::string chars_of(Number number, int decimals, rounding mode = rounding::half_up) {
  std::string out(decimals + 400, '\0');
  const auto result = fixfmt::to_chars(&out[0], &out[0] + out.size(), number, decimals, mode);
  out.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - out.data()) : 0);
  return out;
}

struct hand_case {
  double value;
  int decimals;
  // What each rule writes, in the order of fixfmt::rounding_rules.
  std::array<const char*, rule_count> expected;
};

// Written ties (1.005, 8.345, 9.995) are ties here, though their doubles lie off them.
const hand_case hand_cases[] = {
    // half_up, half_even, half_down, toward_zero, away_from_zero, ceiling, floor, half_ceiling,
    // half_floor
    {1.005, 2, {"1.01", "1.00", "1.00", "1.00", "1.01", "1.01", "1.00", "1.01", "1.00"}},
    {-1.005, 2, {"-1.01", "-1.00", "-1.00", "-1.00", "-1.01", "-1.00", "-1.01", "-1.00", "-1.01"}},
    {2.675, 2, {"2.68", "2.68", "2.67", "2.67", "2.68", "2.68", "2.67", "2.68", "2.67"}},
    {0.175, 2, {"0.18", "0.18", "0.17", "0.17", "0.18", "0.18", "0.17", "0.18", "0.17"}},
    {8.345, 2, {"8.35", "8.34", "8.34", "8.34", "8.35", "8.35", "8.34", "8.35", "8.34"}},
    {-2.5, 0, {"-3", "-2", "-2", "-2", "-3", "-2", "-3", "-2", "-3"}},
    {9.995, 2, {"10.00", "10.00", "9.99", "9.99", "10.00", "10.00", "9.99", "10.00", "9.99"}},
    {-9.995,
     2,
     {"-10.00", "-10.00", "-9.99", "-9.99", "-10.00", "-9.99", "-10.00", "-9.99", "-10.00"}},
    {0.1,
     20,
     {"0.10000000000000000000", "0.10000000000000000000", "0.10000000000000000000",
      "0.10000000000000000000", "0.10000000000000000000", "0.10000000000000000000",
      "0.10000000000000000000", "0.10000000000000000000", "0.10000000000000000000"}},
    {1e23,
     0,
     {"100000000000000000000000", "100000000000000000000000", "100000000000000000000000",
      "100000000000000000000000", "100000000000000000000000", "100000000000000000000000",
      "100000000000000000000000", "100000000000000000000000", "100000000000000000000000"}},
    {0.001, 2, {"0.00", "0.00", "0.00", "0.00", "0.01", "0.01", "0.00", "0.00", "0.00"}},
    {-0.001, 2, {"-0.00", "-0.00", "-0.00", "-0.00", "-0.01", "-0.00", "-0.01", "-0.00", "-0.00"}},
    {0.5, 0, {"1", "0", "0", "0", "1", "1", "0", "1", "0"}},
    {-0.0, 1, {"-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0", "-0.0"}},
    {123.0,
     2,
     {"123.00", "123.00", "123.00", "123.00", "123.00", "123.00", "123.00", "123.00", "123.00"}},
};

TEST(AsWritten, WritesTheHandCasesByEveryRule) {
  for (const hand_case& c : hand_cases) {
    for (std::size_t m = 0; m < rule_count; ++m) {
      const rounding mode = fixfmt::rounding_rules[m];
      EXPECT_EQ(chars_of(as_written(c.value), c.decimals, mode), c.expected[m])
          << c.value << " with " << c.decimals << " decimals, rule " << m;
      EXPECT_EQ(written(fixed_field(as_written(c.value), 0, c.decimals, mode)), c.expected[m])
          << c.value << " with " << c.decimals << " decimals, rule " << m;
    }
  }
}

TEST(AsWritten, IsTheOptInAndTheRecordKeepsItsShape) {
  EXPECT_EQ(chars_of(1.005L, 2), "1.00");  // the exact default
  EXPECT_EQ(written(fixed_field(as_written(1.005), 8, 2)), "    1.01");
  EXPECT_EQ(fixfmt::to_string(fixed_field(as_written(2.675f), 0, 2)), "2.68");
  constexpr fixed_field record(as_written(1.005), 15, 3, rounding::half_even);
  static_assert(record.decimals == 3 && record.int_width == 11);
  static_assert(record.source == fixfmt::digits_from::shortest_double);
  static_assert(fixed_field(1.0, 5, 2).source == fixfmt::digits_from::exact);
  // Non-finite values, and records with nothing requested, are written as ever.
  EXPECT_EQ(chars_of(as_written(-std::numeric_limits<double>::infinity()), 2), "-inf");
  EXPECT_EQ(written(fixed_field(as_written(std::numeric_limits<double>::quiet_NaN()), 6, 1)),
            "   nan");
  EXPECT_EQ(written(fixed_field(as_written(9.9999), -1, -1)), "9.9999");
}

// The shortest decimal of a float or double as std::to_chars writes it, made plain.
template <class Float>
std::string shortest_plain(Float value) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  return fixfmt_test::plain_from_scientific(std::string(text, result.ptr));
}

// Values written with few decimals (k / 10^n), written ties (x.xx5), and random bit patterns of
// every magnitude, subnormals included, with counts of decimals up to 1200 (past the chunks in
// which long runs of decimals go out).
template <class Float, class Bits>
std::vector<std::pair<Float, int>> sample(int size, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::pair<Float, int>> cases;
  const auto sign = [&](Float v) { return rng() % 2 ? v : -v; };
  for (int i = 0; i < size; ++i) {
    const int n = 1 + static_cast<int>(rng() % 6);
    const auto k = static_cast<Float>(rng() % 1000000);
    cases.push_back({sign(k / static_cast<Float>(std::pow(10.0, n))), static_cast<int>(rng() % 8)});
    const auto tie = static_cast<Float>((rng() % 100000) * 10 + 5);
    cases.push_back({sign(tie / static_cast<Float>(std::pow(10.0, n + 1))), n});
    Bits bits = static_cast<Bits>(rng());
    Float random;
    std::memcpy(&random, &bits, sizeof random);
    if (std::isfinite(random)) {
      const int decimals =
          i % 40 == 0 ? static_cast<int>(rng() % 1201) : static_cast<int>(rng() % 25);
      cases.push_back({random, decimals});
    }
  }
  return cases;
}

template <class Float>
void expect_as_the_reference(const std::vector<std::pair<Float, int>>& cases) {
  int mismatches = 0;
  for (const auto& [value, decimals] : cases) {
    const std::string shortest = shortest_plain(value);
    const bool negative = std::signbit(value);
    for (const rounding mode : fixfmt::rounding_rules) {
      const std::string expected =
          (negative ? "-" : "") + fixfmt_test::round_exact(shortest, decimals, mode, negative);
      const std::string actual = chars_of(as_written(value), decimals, mode);
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals, rule "
                      << static_cast<int>(mode) << "\n  wrote    " << actual.substr(0, 120)
                      << "\n  expected " << expected.substr(0, 120);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Thousands grouped by commas, as a locale may ask.
struct comma_thousands : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

// A large value's shortest digits are followed by zeros up to the point; a locale's grouping runs
// over both, in every width, the field padded as for any number.
// Whole numbers past a word, whose shortest decimal is their leading digits and zeros: the exact
// engine takes them from those digits (there was an out-of-range read of the digits here, which
// Clang's bounds check reports).
TEST(AsWritten, WritesLargeWholeNumbersAsTheirShortestDigitsAndZeros) {
  const auto zeros = [](std::size_t count) { return std::string(count, '0'); };
  const struct {
    fixfmt::written_number number;
    std::string integer;
  } cases[] = {{as_written(1e30L), "1" + zeros(30)},
               {as_written(1.5e40L), "15" + zeros(39)},
               {as_written(1e300), "1" + zeros(300)},
               {as_written(-2.5e70), "-25" + zeros(69)}};
  for (const auto& c : cases) {
    for (const int decimals : {0, 2, 40}) {
      const std::string expected = c.integer + (decimals > 0 ? "." + zeros(decimals) : "");
      EXPECT_EQ(chars_of(c.number, decimals), expected) << decimals;
      EXPECT_EQ(written(fixed_field(c.number, 0, decimals)), expected) << decimals;
    }
  }
}

TEST(AsWritten, GroupsTheZerosAfterALargeValuesDigits) {
  const auto group = [](const std::string& plain) {
    const std::size_t point = std::min(plain.find('.'), plain.size());
    std::string out = plain.substr(point);
    for (std::size_t i = 0; i < point; ++i) {
      if (i != 0 && i % 3 == 0) {
        out.insert(out.begin(), ',');
      }
      out.insert(out.begin(), plain[point - 1 - i]);
    }
    return out;
  };
  for (const double value : {1e20, 1.5e21, 123456789e30, 9.999999999999999e59, 2e63, 1.7e308}) {
    for (const int decimals : {0, 2}) {
      const std::string plain = chars_of(as_written(value), decimals);
      ASSERT_FALSE(plain.empty());
      const std::string grouped = written(
          fixed_field(as_written(value), 110, decimals),
          [](std::ostream& os) { os.imbue(std::locale(os.getloc(), new comma_thousands)); });
      const std::string expected = group(plain);
      EXPECT_EQ(grouped,
                std::string(110 - std::min<std::size_t>(110, expected.size()), ' ') + expected)
          << value;
    }
  }
  EXPECT_EQ(chars_of(as_written(1.5e21), 2), "1500000000000000000000.00");
}

TEST(AsWritten, MatchesTheReferenceForDoubles) {
  expect_as_the_reference(sample<double, std::uint64_t>(1500, 1005));
}

// Around the bound below which a value is too small to show: each power of two from 2^-60 down
// to the subnormals, and its neighbours, at the counts of decimals on either side of it.
TEST(AsWritten, MatchesTheReferenceAtTheEdgeOfTooSmallToShow) {
  std::vector<std::pair<double, int>> cases;
  for (int exponent = -60; exponent >= -1074; --exponent) {
    const double power = std::ldexp(1.0, exponent);
    const int first = static_cast<int>(std::floor(-exponent * 0.30103));  // about -log10(power)
    for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 1.0)}) {
      for (int decimals = first - 2; decimals <= first + 2; ++decimals) {
        cases.push_back({value, decimals});
        cases.push_back({-value, decimals});
      }
    }
  }
  expect_as_the_reference(cases);
}

TEST(AsWritten, MatchesTheReferenceForFloats) {
  expect_as_the_reference(sample<float, std::uint32_t>(1500, 2675));
}

// Every power of two of each format and its neighbours, with decimals enough for all the shortest
// digits: at the bottom of a binade the value below lies half as far away as the one above (but
// not at the smallest normal value, whose neighbour below, a subnormal, is as near).
template <class Float>
std::vector<std::pair<Float, int>> powers_of_two() {
  using limits = std::numeric_limits<Float>;
  std::vector<std::pair<Float, int>> cases;
  for (int exponent = limits::min_exponent - limits::digits; exponent < limits::max_exponent;
       ++exponent) {
    const Float power = std::ldexp(Float(1), exponent);
    const int decimals = std::max(0, limits::max_digits10 - static_cast<int>(exponent * 0.30103));
    for (const Float value :
         {power, std::nextafter(power, Float(0)), std::nextafter(power, limits::infinity())}) {
      if (std::isfinite(value) && value != 0) {
        cases.push_back({value, decimals});
      }
    }
  }
  return cases;
}

TEST(AsWritten, MatchesTheReferenceForEveryPowerOfTwo) {
  expect_as_the_reference(powers_of_two<double>());
  expect_as_the_reference(powers_of_two<float>());
}

// Powers of two of each format at every count of decimals in one block: below such a value its
// neighbour lies half as near as above, so that a decimal just below it can lie within the
// value's last place but outside the half on that side (2^-22 as a float, 0.00000023841857 at 14
// decimals), and does not read back as it.
template <class Float>
std::vector<std::pair<Float, int>> powers_of_two_at_every_count() {
  std::vector<std::pair<Float, int>> cases;
  for (int exponent = -64; exponent < 64; ++exponent) {
    for (int decimals = 0; decimals <= 19; ++decimals) {
      const Float power = std::ldexp(Float(1), exponent);
      cases.push_back({power, decimals});
      cases.push_back({-power, decimals});
    }
  }
  return cases;
}

TEST(AsWritten, MatchesTheReferenceForPowersOfTwoAtEveryCountOfDecimals) {
  expect_as_the_reference(powers_of_two_at_every_count<double>());
  expect_as_the_reference(powers_of_two_at_every_count<float>());
}

// Values written with up to nineteen decimals (k / 10^d with up to fifteen digits, as amounts
// are), and their neighbours, at their own count of decimals and on either side of it, of both
// signs: under a rule that is not to the nearest, such a value lies next to a whole unit of its
// last decimal, above or below it, and that unit is its shortest decimal where it reads back.
TEST(AsWritten, MatchesTheReferenceNextToAWholeUnitOfTheLastDecimal) {
  std::mt19937_64 rng(1917);
  std::vector<std::pair<double, int>> cases;
  double power = 1;  // 10^places, exact up to 10^22
  for (int places = 0; places <= 19; ++places, power *= 10) {
    for (int i = 0; i < 40; ++i) {
      // Both exact, so that the quotient is the double nearest to the decimal.
      const double value = static_cast<double>(rng() % 1000000000000000 + 1) / power;
      for (const double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
        for (int decimals = std::max(0, places - 1); decimals <= places + 1; ++decimals) {
          cases.push_back({near, decimals});
          cases.push_back({-near, decimals});
        }
      }
    }
  }
  expect_as_the_reference(cases);
}

TEST(AsWritten, TheInsertionAndTheRecordFormsAgreeWithTheValueForm) {
  for (const auto& [value, decimals] : sample<double, std::uint64_t>(300, 175)) {
    for (const rounding mode : fixfmt::rounding_rules) {
      const fixed_field record(as_written(value), 0, decimals, mode);
      const std::string expected = chars_of(as_written(value), decimals, mode);
      ASSERT_EQ(written(record), expected) << std::hexfloat << value;
      ASSERT_EQ(fixfmt::to_string(record), expected) << std::hexfloat << value;
    }
  }
}

// The digits of fixfmt's shortest long double, as "d...d" and the place of the first; empty when
// there is none (a double-double whose doubles lie too far apart for any decimal to read back).
std::string shortest_long_double(long double value, int& exponent) {
  fixfmt::detail::decimal_digits digits{};
  if (!fixfmt::detail::shortest_decimal(value, fixfmt::digits_from::shortest_long_double, digits)) {
    return "";
  }
  exponent = digits.exponent;
  return std::string(digits.digits, static_cast<std::size_t>(digits.count));
}

// Whether the value fits the format's significand: every value but a double-double whose two
// doubles lie far apart.
bool fits_significand(long double value) {
  using limits = std::numeric_limits<long double>;
  if (value == 0) {
    return true;
  }
  const long double scaled = std::ldexp(value, limits::digits - 1 - std::ilogb(value));
  return std::floor(scaled) == scaled;
}

// With `powers`, the powers of two and their neighbours too.
std::vector<long double> long_double_sample(int size, bool powers = true) {
  using limits = std::numeric_limits<long double>;
  std::mt19937_64 rng(4932);
  std::uniform_int_distribution<int> exponents(limits::min_exponent - limits::digits,
                                               limits::max_exponent - 1);
  std::vector<long double> values = {
      limits::max(), limits::min(), limits::denorm_min(), 1.005L, 0.1L, 2.675L, 1e23L, 1.0L};
  // Powers of two, where the interval of decimals that read back is narrower below the value,
  // and their neighbours, over the whole range.
  for (int exponent = limits::min_exponent - limits::digits + 1;
       powers && exponent < limits::max_exponent; exponent += 331) {
    const long double power = std::ldexp(1.0L, exponent);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0L), std::nextafter(power, limits::infinity())});
  }
  for (int i = 0; i < size; ++i) {
    long double significand = 0.5L + static_cast<long double>(rng() >> 11) * 0x1p-54L;
    significand += static_cast<long double>(rng() >> 11) * 0x1p-107L;
    const int exponent = i % 2 ? exponents(rng) : static_cast<int>(rng() % 200) - 100;
    values.push_back(std::ldexp(significand, exponent));
  }
  return values;
}

#if defined(__GLIBCXX__)
// The integer `digits` rounded to its first `count` digits, ties to even (count < size).
std::string round_integer(const std::string& digits, std::size_t count) {
  std::string kept = digits.substr(0, count);
  const bool rest = digits.find_first_not_of('0', count + 1) != std::string::npos;
  const char first = digits[count];
  if (first > '5' || (first == '5' && (rest || (kept.back() - '0') % 2 != 0))) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') {
      kept[--i] = '0';
    }
    if (i == 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
    } else {
      ++kept[i - 1];
    }
  }
  return kept;
}
#endif

// Where the C++ library has an exact shortest conversion of its own long double (libstdc++ on
// x87 and binary128), fixfmt's digits are the same; but for whole numbers, where libstdc++ keeps
// the leading digits of the exact value rather than the nearest ones: there fixfmt's are the
// nearest of the same length.
TEST(AsWritten, TheShortestLongDoubleIsTheLibrarysWhereItHasOne) {
#if defined(__GLIBCXX__)
  if (std::numeric_limits<long double>::digits == 106) {
    GTEST_SKIP() << "a double-double's shortest decimal has no fixed definition";
  }
  int whole_differences = 0;
  for (const long double value : long_double_sample(3000)) {
    char text[128];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string scientific(text, result.ptr);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1) {
      digits.erase(1, 1);
    }
    int exponent = 0;
    const std::string mine = shortest_long_double(value, exponent);
    ASSERT_EQ(exponent, std::atoi(scientific.c_str() + e + 1)) << scientific;
    if (mine != digits && std::floor(value) == value && mine.size() == digits.size()) {
      char whole[5000];
      result = std::to_chars(whole, whole + sizeof whole, value, std::chars_format::fixed, 0);
      ASSERT_EQ(mine, round_integer(std::string(whole, result.ptr), mine.size())) << scientific;
      ++whole_differences;
      continue;
    }
    ASSERT_EQ(mine, digits) << scientific;
  }
  EXPECT_LT(whole_differences, 30);
#else
  GTEST_SKIP() << "only libstdc++'s long double conversion is a reference here";
#endif
}

// Long doubles far below one, whose digits stand past the first chunks of decimals, rounded by
// every rule: against fixfmt's own shortest digits (tested above), rounded by the reference.
TEST(AsWritten, RoundsTinyLongDoublesAtAnyCountOfDecimals) {
  using limits = std::numeric_limits<long double>;
  std::mt19937_64 rng(600);
  for (int i = 0; i < 60; ++i) {
    const int exponent = -(300 + static_cast<int>(rng() % 1800));
    if (exponent < limits::min_exponent - limits::digits) {
      continue;
    }
    const long double value =
        std::ldexp(0.5L + static_cast<long double>(rng() >> 11) * 0x1p-54L, exponent);
    int first = 0;
    const std::string digits = shortest_long_double(value, first);
    if (digits.empty()) {
      continue;  // no shortest decimal: a double-double rounded from its exact value
    }
    const std::string scientific =
        digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(first);
    const std::string plain = fixfmt_test::plain_from_scientific(scientific);
    for (const int decimals : {-first - 1, -first, -first + 3, -first + 40, 2100}) {
      for (const rounding mode : fixfmt::rounding_rules) {
        const std::string expected = fixfmt_test::round_exact(plain, decimals, mode, false);
        ASSERT_EQ(chars_of(as_written(value), decimals, mode), expected)
            << std::hexfloat << value << " with " << decimals << " decimals";
      }
    }
  }
}

// On every platform: the digits read back as the value, and no fewer do (the nearest decimal of
// one digit fewer does not, nor the one on the value's other side).
TEST(AsWritten, TheShortestLongDoubleReadsBackAndIsShortest) {
#ifdef __MINGW32__
  // MinGW's strtold misreads some decimals next to a power of two (3984027410175905253e1209,
  // a quarter of a half unit from 2^4078 - 2^4014, comes back as 2^4078), so it cannot be the
  // reference there; the comparison with the library's own digits above takes those values.
  const std::vector<long double> values = long_double_sample(400, false);
#else
  const std::vector<long double> values = long_double_sample(400);
#endif
  for (std::size_t i = 0; i < values.size(); ++i) {
    const long double value = values[i];
    int exponent = 0;
    const std::string digits = shortest_long_double(value, exponent);
    if (digits.empty()) {
      // The double-double case: its exact value is rounded instead, as documented.
      EXPECT_FALSE(fits_significand(value)) << std::hexfloat << value;
      continue;
    }
    const auto read = [&](const std::string& d, int place) {
      const std::string text = d + "e" + std::to_string(place - static_cast<int>(d.size()) + 1);
      return std::strtold(text.c_str(), nullptr);
    };
    ASSERT_EQ(read(digits, exponent), value) << digits << "e" << exponent;
    if (digits.size() > 1 && std::abs(std::ilogb(value)) < 120) {
      // The two decimals of one digit fewer around the value, from its exact expansion (which
      // the reference works out slowly for huge and tiny values).
      const std::string exact = fixfmt_test::exact_decimal_long(value);
      const int decimals = static_cast<int>(digits.size()) - 2 - exponent;
      if (decimals >= 0) {
        for (const rounding mode : {rounding::toward_zero, rounding::away_from_zero}) {
          const std::string shorter = fixfmt_test::round_exact(exact, decimals, mode, false);
          EXPECT_NE(std::strtold(shorter.c_str(), nullptr), value) << shorter;
        }
      }
    }
  }
}

// The sweep below: every power of ten and every binade's ends of the long double format, each
// written as written with decimals enough for its whole shortest decimal. By default every one;
// a build that runs far slower (a sanitizer, an emulator) may take every n-th power of ten and
// binade instead, each still with all its neighbours.
#ifndef FIXFMT_TEST_FLOAT_STRIDE
#define FIXFMT_TEST_FLOAT_STRIDE 1
#endif
constexpr int sweep_stride = FIXFMT_TEST_FLOAT_STRIDE;

constexpr bool double_double = std::numeric_limits<long double>::digits == 106;

// A double-double from its two doubles, high first, as it lies in memory.
long double pair_of(double high, double low) {
  const double parts[2] = {high, low};
  long double value = 0;
  std::memcpy(&value, parts, std::min(sizeof value, sizeof parts));
  return value;
}

double high_of(long double value) {
  double high = 0;
  std::memcpy(&high, &value, sizeof high);
  return high;
}

// A decimal as its significant digits and the place of the last of them: "-0.00120" is 12 at
// place -4, "1500" is 15 at place 2; zero has no digits.
struct scaled_digits {
  std::string digits;
  int place;
  bool operator==(const scaled_digits& other) const {
    return digits == other.digits && place == other.place;
  }
};

scaled_digits significant_of(const std::string& plain) {
  const std::size_t point = std::min(plain.find('.'), plain.size());
  scaled_digits out{"", point == plain.size() ? 0 : -static_cast<int>(plain.size() - point - 1)};
  for (const char c : plain) {
    if (c >= '0' && c <= '9') {
      out.digits.push_back(c);
    }
  }
  while (!out.digits.empty() && out.digits.back() == '0') {
    out.digits.pop_back();
    ++out.place;
  }
  out.digits.erase(0, std::min(out.digits.find_first_not_of('0'), out.digits.size()));
  return out;
}

// The same decimal with its trailing zeros dropped.
scaled_digits trimmed(scaled_digits number) {
  while (number.digits.size() > 1 && number.digits.back() == '0') {
    number.digits.pop_back();
    ++number.place;
  }
  return number;
}

long double read_scaled(const scaled_digits& number) {
  return std::strtold((number.digits + "e" + std::to_string(number.place)).c_str(), nullptr);
}

// The values of the sweep, in the format of long double here, all positive:
//   - every power of ten that the format holds, as strtold reads "1eK";
//   - the lowest and the highest value of every binade, subnormals included;
//   - where long double is a double or has one significand (x87, binary128), six neighbours of
//     each power of ten on either side;
//   - for a double-double, the high double of each of these, and for each such double h: the
//     pair (h, 0), its six neighbours among the doubles on either side (low part 0), and
//     h + u and h - u, where u = 2^(e-105) for 2^e <= h < 2^(e+1), the nearest pairs at its 106
//     bits (not below the smallest subnormal's bit; below a power of two, where the bits reach
//     one place lower, h - u/2 too), each kept only where the low double is under half a unit of
//     h's last place on its side, so that h is the pair's sum rounded to a double, as in every
//     pair that strtold makes. Also h + u/2, which has 107 bits: no decimal reads back as it.
std::vector<long double> sweep_values(int stride) {
  using limits = std::numeric_limits<long double>;
  std::vector<long double> values = {limits::max(), limits::min(), limits::denorm_min()};
  std::vector<double> highs;
  const auto neighbours = [&values](long double center) {
    long double below = center;
    long double above = center;
    for (int i = 0; i < 6; ++i) {
      below = std::nextafter(below, 0.0L);
      above = std::nextafter(above, limits::infinity());
      for (const long double value : {below, above}) {
        if (value != 0 && std::isfinite(value)) {
          values.push_back(value);
        }
      }
    }
  };
  // Whether the n-th power or binade is taken: at any stride, those within three of the ends.
  const auto taken = [stride](int n, int lowest, int highest) {
    return n % stride == 0 || n - lowest <= 3 || highest - n <= 3;
  };
  // From below the smallest subnormal to above the largest value: the ends read as 0 and as
  // infinity (checked by the test), so every power of ten between is taken.
  const int lowest_power = limits::min_exponent10 - limits::digits10 - 3;
  const int highest_power = limits::max_exponent10 + 1;
  for (int k = lowest_power; k <= highest_power; ++k) {
    if (!taken(k, lowest_power, highest_power)) {
      continue;
    }
    const long double power = std::strtold(("1e" + std::to_string(k)).c_str(), nullptr);
    if (power == 0 || !std::isfinite(power)) {
      continue;
    }
    values.push_back(power);
    if (double_double) {
      highs.push_back(high_of(power));
      continue;
    }
#ifdef __MINGW32__
    // 1 is a power of two: its neighbours are left out with the binades' ends, below.
    if (power == 1) {
      continue;
    }
#endif
    neighbours(power);
  }
#ifndef __MINGW32__
  // (MinGW's strtold misreads some decimals next to a power of two, as the test above notes, so
  // it cannot be the reference for the binades' ends there: its powers of ten alone are swept.)
  if (double_double) {
    using double_limits = std::numeric_limits<double>;
    const int lowest = double_limits::min_exponent - double_limits::digits;
    for (int e = lowest; e < double_limits::max_exponent; ++e) {
      if (!taken(e, lowest, double_limits::max_exponent - 1)) {
        continue;
      }
      highs.push_back(std::ldexp(1.0, e));
      highs.push_back(std::nextafter(std::ldexp(1.0, e + 1), 0.0));
    }
  } else {
    const int lowest = limits::min_exponent - limits::digits;
    for (int e = lowest; e < limits::max_exponent; ++e) {
      if (!taken(e, lowest, limits::max_exponent - 1)) {
        continue;
      }
      values.push_back(std::ldexp(1.0L, e));
      values.push_back(std::nextafter(std::ldexp(1.0L, e + 1), 0.0L));
    }
  }
#endif
  for (const double high : highs) {
    values.push_back(pair_of(high, 0));
    double below = high;
    double above = high;
    for (int i = 0; i < 6; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
      for (const double value : {below, above}) {
        if (value != 0 && std::isfinite(value)) {
          values.push_back(pair_of(value, 0));
        }
      }
    }
    const int e = std::ilogb(high);
    const bool power_of_two = std::ldexp(1.0, e) == high;
    // Half a unit of the high double's last place, above it and below it.
    const double half_above =
        (std::nextafter(high, std::numeric_limits<double>::infinity()) - high) / 2;
    const double half_below = (high - std::nextafter(high, 0.0)) / 2;
    const auto add = [&](int place, int sign) {
      if (place < std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits) {
        return;
      }
      const double low = std::ldexp(1.0, place);
      if (low < (sign > 0 ? half_above : half_below)) {
        values.push_back(pair_of(high, sign * low));
      }
    };
    add(e - 105, 1);
    add(e - 105, -1);
    if (power_of_two) {
      add(e - 106, -1);
    }
    add(e - 106, 1);  // 107 bits
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// One value of the sweep: the text as written, at the count of decimals that shows its whole
// shortest decimal, is digits and a point only, shows those digits, and reads back through
// strtold as the value; and neither decimal of one significant digit fewer around the value
// does. Returns what failed, or "" when nothing did.
std::string sweep_failure(long double value, std::string& buffer) {
  const auto text_of = [&buffer, value](int decimals) {
    buffer.resize(static_cast<std::size_t>(decimals) + 5100);
    const auto result =
        fixfmt::to_chars(&buffer[0], &buffer[0] + buffer.size(), as_written(value), decimals);
    return result.ec == std::errc()
               ? std::string(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()))
               : std::string("(too long)");
  };
  int exponent = 0;
  const std::string digits = shortest_long_double(value, exponent);
  if (digits.empty()) {
    // A double-double that no decimal reads back as: its exact value is rounded instead, as
    // documented. Its whole exact expansion, and rounded to 33 significant digits.
    if (fits_significand(value)) {
      return "no shortest decimal for a value that fits the significand";
    }
    const std::string exact = fixfmt_test::exact_decimal_long(value);
    const std::size_t point = std::min(exact.find('.'), exact.size());
    const int all_decimals = static_cast<int>(exact.size() - std::min(exact.size(), point + 1));
    const auto leading = static_cast<int>(exact.find_first_not_of("0."));
    const int first = leading < static_cast<int>(point) ? static_cast<int>(point) - 1 - leading
                                                        : static_cast<int>(point) - leading;
    for (const int decimals : {all_decimals, std::max(0, 32 - first)}) {
      const std::string expected =
          fixfmt_test::round_exact(exact, decimals, rounding::half_up, false);
      const std::string text = text_of(decimals);
      if (text != expected) {
        return "with no shortest decimal, " + std::to_string(decimals) + " decimals wrote " +
               text.substr(0, 80) + ", the exact value " + expected.substr(0, 80);
      }
    }
    return "";
  }
  const int decimals = std::max(0, static_cast<int>(digits.size()) - 1 - exponent);
  const std::string text = text_of(decimals);
  const std::size_t point = std::min(text.find('.'), text.size());
  const bool shape =
      !text.empty() && std::min(text.find_first_not_of("0123456789"), text.size()) == point &&
      (decimals == 0 ? point == text.size()
                     : text.size() - point - 1 == static_cast<std::size_t>(decimals) &&
                           text.find_first_not_of("0123456789", point + 1) == std::string::npos);
  const std::string shown = digits + "e" + std::to_string(exponent);
  if (!shape) {
    return "the text is not digits with " + std::to_string(decimals) +
           " decimals: " + text.substr(0, 80) + "..." +
           text.substr(text.size() - std::min<std::size_t>(40, text.size()));
  }
  const scaled_digits written = significant_of(text);
  if (!(written == scaled_digits{digits, exponent - static_cast<int>(digits.size()) + 1})) {
    return "the text does not show the shortest digits " + shown;
  }
  if (std::strtold(text.c_str(), nullptr) != value) {
    return "the text of " + shown + " does not read back";
  }
  if (digits.size() == 1) {
    return "";
  }
  // The decimals of one significant digit fewer around the value, d- <= value <= d+, are the
  // text truncated by one digit, t, and t plus one unit of its last place, t+; the exact
  // expansion, which the reference works out slowly for huge and tiny values, is not needed for
  // them. If d- is not t, a multiple m of that unit lies between the value (included) and the
  // text (not included: its last digit is not zero). The decimals that read back as the value
  // form an interval (strtold rounds to nearest), which holds the value and the text, so m reads
  // back; and so does t when the text lies above the value (value <= m <= t < text), or t+ when
  // below (text < t+ <= m <= value). So if neither t nor t+ reads back, they are d- and d+, and
  // no decimal of fewer digits reads back (one that did would be a multiple of the unit, with d-
  // or d+ between it and the value). This holds whatever digits the text has.
  const scaled_digits lower =
      trimmed({written.digits.substr(0, written.digits.size() - 1), written.place + 1});
  std::string raised = written.digits.substr(0, written.digits.size() - 1);
  fixfmt_test::add_one_to_digits(raised);
  const scaled_digits upper = trimmed({raised, written.place + 1});
  for (const scaled_digits& shorter : {lower, upper}) {
    if (read_scaled(shorter) == value) {
      return "the shorter " + shorter.digits + "e" + std::to_string(shorter.place) +
             " reads back as " + shown;
    }
  }
  // Where the exact expansion is quick to work out, d- and d+ from it, rounded by the reference,
  // are t and t+.
  if (std::abs(std::ilogb(value)) < 200 && decimals >= 1) {
    const std::string exact = fixfmt_test::exact_decimal_long(value);
    const scaled_digits down =
        significant_of(fixfmt_test::round_exact(exact, decimals - 1, rounding::toward_zero, false));
    const scaled_digits up = significant_of(
        fixfmt_test::round_exact(exact, decimals - 1, rounding::away_from_zero, false));
    if (!(down == lower) || !(up == upper)) {
      return "the decimals of one digit fewer, " + down.digits + "e" + std::to_string(down.place) +
             " and " + up.digits + "e" + std::to_string(up.place) +
             ", are not those from the text of " + shown;
    }
  }
  return "";
}

// No random sample reaches some bands of the formats (a first digit in the wrong place just
// above 10^-4004 was found only by hand): every power of ten and every binade's ends, with their
// neighbours, are written rounded as written, read back, and are the shortest.
TEST(AsWritten, EveryPowerOfTenAndBinadeEndIsWrittenShortestAndReadsBack) {
  using limits = std::numeric_limits<long double>;
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  const int lowest_power = limits::min_exponent10 - limits::digits10 - 3;
  ASSERT_EQ(std::strtold(("1e" + std::to_string(lowest_power)).c_str(), nullptr), 0.0L);
  ASSERT_TRUE(std::isinf(
      std::strtold(("1e" + std::to_string(limits::max_exponent10 + 1)).c_str(), nullptr)));
  const std::vector<long double> values = sweep_values(sweep_stride);
  // A few threads, each with every n-th value, and its own count of failures and the first few.
  const unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> failures(threads);
  std::vector<std::vector<std::string>> reports(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::string buffer;
      for (std::size_t i = t; i < values.size(); i += threads) {
        const long double value = values[i];
        const std::string failure = sweep_failure(value, buffer);
        if (failure.empty() || ++failures[t] > 10) {
          continue;
        }
        std::ostringstream report;
        report << std::hexfloat << value;
        if (double_double) {
          report << " (high " << high_of(value) << ", low "
                 << static_cast<double>(value - high_of(value)) << ")";
        }
        reports[t].push_back(report.str() + ": " + failure);
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  int failed = 0;
  for (unsigned t = 0; t < threads; ++t) {
    failed += failures[t];
    for (const std::string& report : reports[t]) {
      ADD_FAILURE() << report;
    }
  }
  EXPECT_EQ(failed, 0) << "of " << values.size() << " values";
}

// Just above 10^-4004 (2^-13301, where b * log10(2) comes closest to an integer from below of all
// exponents of the formats), the estimate of the first digit's place must not fall one short: the
// text is digits only, and reads back.
TEST(AsWritten, TheFirstDigitIsRightJustAboveTenToTheMinus4004) {
  if (std::numeric_limits<long double>::min_exponent10 > -4004) {
    GTEST_SKIP() << "long double does not reach 10^-4004 here";
  }
  // Read at run time: where long double does not reach it, the literal would not compile cleanly.
  const long double value = std::strtold("1.00001e-4004", nullptr);
  const std::string zeros(4003, '0');
  EXPECT_EQ(chars_of(as_written(value), 4009), "0." + zeros + "100001");
  EXPECT_EQ(chars_of(as_written(-value), 4009), "-0." + zeros + "100001");
  for (const long double value :
       {std::nextafter(std::ldexp(1.0L, -13301), 0.0L), std::ldexp(1.0L, -13301),
        std::nextafter(std::ldexp(1.0L, -13301), 1.0L)}) {
    const std::string text = chars_of(as_written(value), 4050);
    ASSERT_EQ(text.substr(0, 2), "0.");
    EXPECT_EQ(text.find_first_not_of("0123456789", 2), std::string::npos) << text.substr(3990);
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), value) << text.substr(3990);
  }
}

// Rounding as written, in the buffer forms and the insertion alike, does not follow the
// floating-point rounding mode that the caller has set, and leaves errno as it was: texts under
// each directed mode are those of the default mode. (Between the mode changes this file does no
// floating-point arithmetic of its own: every value is made before.)
TEST(AsWritten, WritesTheSameTextUnderEveryRoundingMode) {
  const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST};
  std::vector<long double> values = long_double_sample(100);
  using limits = std::numeric_limits<long double>;
  values.insert(values.end(), {limits::denorm_min(), limits::min(), limits::max(), -1.005L, 2.5L});
  std::mt19937_64 rng(77);
  std::vector<double> doubles = {1.005, 2.675, 0.125, std::numeric_limits<double>::denorm_min()};
  for (int i = 0; i < 300; ++i) {
    doubles.push_back(
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 160) - 120));
  }
  std::vector<float> floats;  // converted here, in the default mode
  for (const double value : doubles) {
    floats.push_back(static_cast<float>(value));
  }
  const auto texts = [&] {
    std::vector<std::string> out;
    for (const int decimals : {0, 2, 21}) {
      for (const rounding mode : {rounding::half_up, rounding::half_even, rounding::ceiling}) {
        for (const long double value : values) {
          out.push_back(chars_of(as_written(value), decimals, mode));
        }
        for (const double value : doubles) {
          out.push_back(chars_of(as_written(value), decimals, mode));
        }
        for (const float value : floats) {
          out.push_back(chars_of(as_written(value), decimals, mode));
        }
      }
      out.push_back(written(fixed_field(as_written(values[1]), 30, decimals)));
    }
    return out;
  };
  const int saved = std::fegetround();
  const std::vector<std::string> nearest = texts();
  for (const int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    errno = 0;
    const std::vector<std::string> under_mode = texts();
    const int error = errno;
    const std::string headline = written(fixed_field(as_written(1.005L), 8, 2));
    std::fesetround(saved);
    EXPECT_EQ(error, 0) << "mode " << mode;
    EXPECT_EQ(headline, "    1.01") << "mode " << mode;
    ASSERT_EQ(under_mode.size(), nearest.size());
    int differ = 0;
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      differ += under_mode[i] != nearest[i] ? 1 : 0;
      if (under_mode[i] != nearest[i] && differ < 4) {
        ADD_FAILURE() << under_mode[i] << " against " << nearest[i] << " at " << i;
      }
    }
    EXPECT_EQ(differ, 0) << "mode " << mode;
  }
}

// A written_number or a record whose members were set by hand: a source naming a format that the
// value is not of, or a source or rule outside its enumeration, rounds the exact value (by half_up
// for an unknown rule), in every form.
TEST(AsWritten, HandMadeMembersThatDoNotFitRoundTheExactValue) {
  const auto unknown_source = static_cast<fixfmt::digits_from>(9);
  const auto unknown_rule = static_cast<rounding>(42);
  struct hand_made {
    long double value;
    fixfmt::digits_from source;
    rounding mode;
  };
  const hand_made cases[] = {
      {1e300L, fixfmt::digits_from::shortest_float, rounding::half_up},  // no float holds it: it
                                                                         // once wrote 57.74
      {0x1.000001p-30L, fixfmt::digits_from::shortest_float, rounding::half_even},  // 25 bits
      {0x1p-150L, fixfmt::digits_from::shortest_float, rounding::ceiling},  // below every float
      {1e-320L * 0x1p-60L, fixfmt::digits_from::shortest_double, rounding::half_up},
      {1 + 0x1p-60L, fixfmt::digits_from::shortest_double, rounding::half_up},  // 61 bits
      {2.675L, unknown_source, rounding::half_up},
      {2.675L, fixfmt::digits_from::exact, unknown_rule},
      {-0.125L, unknown_source, unknown_rule}};
  for (const hand_made& c : cases) {
    const rounding rule = fixfmt::detail::is_rule(c.mode) ? c.mode : rounding::half_up;
    for (const int decimals : {0, 2, 30, 400}) {
      const std::string exact = chars_of(c.value, decimals, rule);
      ASSERT_EQ(chars_of(fixfmt::written_number{c.value, c.source}, decimals, c.mode), exact)
          << std::hexfloat << c.value << " " << decimals;
      fixed_field field(c.value, 0, decimals, c.mode);
      field.source = c.source;
      ASSERT_EQ(fixfmt::to_string(field), exact) << std::hexfloat << c.value << " " << decimals;
      ASSERT_EQ(written(field), exact);
    }
  }
}

// Fills a large part of the stack with junk, so that a read of a local never set finds a large
// count there rather than a zero.
void dirty_the_stack() {
  volatile unsigned char junk[64 * 1024];
  for (std::size_t i = 0; i < sizeof junk; ++i) {
    junk[i] = 0x7f;
  }
}
void (*volatile dirty)() = dirty_the_stack;

// Double-doubles whose two doubles lie so far apart that no decimal reads back as the pair: each
// is rounded from its exact value, with the stack full of junk before every call.
TEST(AsWritten, DoubleDoublesFarApartRoundTheirExactValue) {
  if (std::numeric_limits<long double>::digits != 106) {
    GTEST_SKIP() << "long double is not a double-double here";
  }
  std::vector<std::uint64_t> pairs = {0xC59C617AA7CF4B98u, 0x8FC6D8CB2152EF40u,
                                      0x3FF0000000000000u, 0x3BF0000000000001u,
                                      0x4340000000000000u, 0xB9A0000000000000u};
  std::mt19937_64 rng(106);
  for (int i = 0; i < 200; ++i) {
    const std::uint64_t high = (rng() & 0x800fffffffffffffu) | (600 + rng() % 800) << 52;
    const std::uint64_t apart = 60 + rng() % 400;  // places between the two exponents
    const std::uint64_t low_exponent = ((high >> 52) & 0x7ff) - apart;
    pairs.push_back(high);
    pairs.push_back((rng() & 0x800fffffffffffffu) | low_exponent << 52);
  }
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    double halves[2];
    std::memcpy(&halves[0], &pairs[i], sizeof(double));
    std::memcpy(&halves[1], &pairs[i + 1], sizeof(double));
    long double value = 0;
    std::memcpy(&value, halves, sizeof value);
    // The magnitude: both signs flipped when the high double is negative.
    const bool negative = (pairs[i] >> 63) != 0;
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t magnitude_bits[2] = {pairs[i] ^ sign, pairs[i + 1] ^ sign};
    long double magnitude = 0;
    std::memcpy(&magnitude, magnitude_bits, sizeof magnitude);
    const std::string exact = fixfmt_test::exact_decimal_long(magnitude);
    for (const int decimals : {0, 15, 40}) {
      dirty();
      const std::string text = chars_of(as_written(value), decimals);
      const std::string digits =
          fixfmt_test::round_exact(exact, decimals, rounding::half_up, negative);
      ASSERT_EQ(text, (negative ? "-" : "") + digits)
          << std::hex << pairs[i] << " " << pairs[i + 1] << std::dec << " " << decimals;
    }
  }
}

}  // namespace
