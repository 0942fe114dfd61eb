// Differential tests of long expansions: long doubles whose exact decimals run to thousands,
// under every rule, at counts of decimals around the expansion's length and around each run of
// 9s in it (where a round up carries through the run), against std::to_chars's exact expansion
// (where that is not exact, the tests' own expansion from doubles) rounded by the tests' own
// reference rounding (exact_reference.h).
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "exact_reference.h"

namespace {

using limits = std::numeric_limits<long double>;

// Past the lowest bit that any long double has (the smallest subnormal's, or for a double-double
// its low double's): std::to_chars at this precision rounds nothing away.
constexpr int exact_places =
    limits::digits == 106 ? 1074 + 10 : limits::digits - limits::min_exponent + 10;

// A double-double's std::to_chars is not exact where its two doubles lie far apart (it rounds
// the sum to fewer bits), and libc++ writes a long double through a double; there the reference
// is the tests' expansion made from doubles.
#ifdef _LIBCPP_VERSION
constexpr bool to_chars_is_exact = limits::digits == std::numeric_limits<double>::digits;
#else
constexpr bool to_chars_is_exact = limits::digits != 106;
#endif

// The exact "digits.digits" of a non-negative value, its trailing zeros dropped.
std::string exact_expansion(long double value) {
  std::string text;
  if (to_chars_is_exact) {
    text.resize(static_cast<std::size_t>(exact_places + limits::max_exponent10 + 10));
    const auto result = std::to_chars(&text[0], &text[0] + text.size(), value,
                                      std::chars_format::fixed, exact_places);
    EXPECT_EQ(result.ec, std::errc());
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  } else {
    text = fixfmt_test::exact_decimal_long(value);
  }
  while (text.find('.') != std::string::npos && text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

// The counts of decimals that matter for an expansion: its length and one either side, and at
// each run of four or more 9s its start, one past it, its middle, its end and one either side of
// that (where rounding keeps the whole run and the digit after it decides).
std::vector<int> decimals_to_check(const std::string& exact) {
  const std::size_t point = exact.find('.');
  if (point == std::string::npos) {
    return {0, 1};
  }
  const std::string decimals = exact.substr(point + 1);
  const int length = static_cast<int>(decimals.size());
  std::vector<int> out = {length - 1, length, length + 1};
  for (int i = 0; i < length;) {
    int end = i;
    while (end < length && decimals[static_cast<std::size_t>(end)] == '9') {
      ++end;
    }
    if (end - i >= 4) {
      for (const int d : {i, i + 1, (i + end) / 2, end - 1, end, end + 1}) {
        out.push_back(d);
      }
    }
    i = end > i ? end : i + 1;
  }
  return out;
}

class long_differential {
 public:
  // `value` and -value, every rule, at `decimals` and at those that decimals_to_check finds.
  void check(long double value, std::vector<int> decimals) {
    const std::string exact = exact_expansion(std::fabs(value));
    for (const int d : decimals_to_check(exact)) {
      decimals.push_back(d);
    }
    for (const long double signed_value : {value, -value}) {
      const bool negative = std::signbit(signed_value);
      for (const int d : decimals) {
        for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
          const std::string expected =
              (negative ? "-" : "") + fixfmt_test::round_exact(exact, d, rule, negative);
          const auto result =
              fixfmt::to_chars(&text_[0], &text_[0] + text_.size(), signed_value, d, rule);
          const std::string actual =
              result.ec == std::errc()
                  ? std::string(text_.data(), static_cast<std::size_t>(result.ptr - text_.data()))
                  : "(error)";
          if (actual != expected && ++mismatches_ <= 10) {
            const std::size_t at = first_difference(actual, expected);
            ADD_FAILURE() << std::hexfloat << signed_value << " with " << d << " decimals, rule "
                          << static_cast<int>(rule) << ", from character " << at << "\n  wrote    "
                          << actual.substr(at, 80) << "\n  expected " << expected.substr(at, 80);
          }
        }
      }
    }
  }

 private:
  static std::size_t first_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
      ++i;
    }
    return i > 20 ? i - 20 : 0;
  }

  std::string text_ = std::string(static_cast<std::size_t>(exact_places) * 2 + 20000, '\0');
  int mismatches_ = 0;
};

// A binary exponent far down the range: -10000 where long double reaches 2^-16000 and more, the
// same share of the range elsewhere.
constexpr int far_exponent = limits::min_exponent < -16000 ? -10000 : limits::min_exponent * 5 / 8;

// The reference itself against the tests' other exact expansion, made by halving decimal
// strings, on values of both long ends.
TEST(LongExpansion, TheReferenceIsTheExactExpansion) {
  if (!to_chars_is_exact) {
    GTEST_SKIP() << "the reference is that other expansion here";
  }
  for (const long double value :
       {limits::denorm_min(), limits::min(), std::ldexp(1.4142135623730950488L, far_exponent)}) {
    std::string other = fixfmt_test::exact_decimal_long(value);
    while (other.find('.') != std::string::npos && other.back() == '0') {
      other.pop_back();
    }
    EXPECT_EQ(exact_expansion(value), other);
  }
}

TEST(LongExpansion, MatchesTheReferenceForTheLongestExpansions) {
  long_differential diff;
  diff.check(limits::denorm_min(), {2000, 4000, 8000});
  diff.check(limits::min(), {65, 2000, 8000});
  diff.check(std::ldexp(1.4142135623730950488L, far_exponent), {3000, 5000});
  // Random significands at exponents in the lower five eighths of the range (below -6000 where
  // it reaches -16381), at random counts of decimals past those rounded on construction.
  std::mt19937_64 rng(41);
  for (int i = 0; i < 6; ++i) {
    const long double significand =
        static_cast<long double>(rng() | std::uint64_t{1} << 63) / 0x1p64L;
    const int exponent =
        limits::min_exponent + static_cast<int>(rng() % (-limits::min_exponent * 5 / 8));
    diff.check(std::ldexp(significand, exponent),
               {65 + static_cast<int>(rng() % exact_places), 65 + static_cast<int>(rng() % 1000)});
  }
}

// The long doubles next to a power of ten (below it, its expansion has a run of 9s as long as the
// significand's precision, whose round up carries through the whole run into a 0 that becomes a
// 1) and next to three times one (the carry ends in a 2 that becomes a 3), at places past the
// decimals that are rounded on construction.
TEST(LongExpansion, CarriesThroughRunsOfNines) {
  long_differential diff;
  for (const char* text : {"1e-70", "1e-100", "3e-100", "1e-1000", "3e-1234", "1e-3000", "1e-4900",
                           "3e-4931", "1e-4940"}) {
    const long double near = std::strtold(text, nullptr);
    for (const long double value : {near, std::nextafter(near, 0.0L), std::nextafter(near, 1.0L)}) {
      if (value != 0) {
        diff.check(value, {});
      }
    }
  }
  // Just below 1 and 8, with every bit of the significand set: the fraction's top limb all
  // ones, whose 9s the engine weighs against a carry into the integer part, at every count of
  // decimals from those rounded on construction to the expansion's end.
  for (const long double whole : {1.0L, 8.0L}) {
    const long double value = whole - std::ldexp(whole, -limits::digits);
    std::vector<int> decimals;
    for (int d = 65; d <= limits::digits + 4; ++d) {
      decimals.push_back(d);
    }
    diff.check(value, decimals);
  }
}

// A double-double below a whole number by a low part far below it: its decimals are 9s for
// hundreds of places, and every one of them a 9 at a count of decimals within the run, where a
// round up carries into the integer part and lengthens the field.
TEST(LongExpansion, CarriesIntoTheIntegerPartOfADoubleDouble) {
  if (limits::digits != 106) {
    GTEST_SKIP() << "long double is not a double-double here";
  }
  long_differential diff;
  for (const double whole : {1.0, 9.0, 1024.0}) {
    for (const int k : {250, 400, 1000}) {
      const long double value =
          static_cast<long double>(whole) - static_cast<long double>(std::ldexp(1.0, -k));
      ASSERT_LT(value, static_cast<long double>(whole));
      diff.check(value, {65, 100, 200});
    }
  }
}

}  // namespace
