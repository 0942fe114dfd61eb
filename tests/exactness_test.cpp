// Differential tests: the formatter's digits against an independent exact reference, over a
// large deterministic sample of values and counts of decimals.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact_reference.h"
#include "written.h"

namespace {

using fixfmt::fixed_field;
using fixfmt_test::exact_decimal;
using fixfmt_test::exact_decimal_long;
using fixfmt_test::round_half_up;
using fixfmt_test::written;

// Checks one value at several counts of decimals against the reference, and reports only the
// first few mismatches so that a fault does not flood the log.
class differential {
 public:
  void check(double value, const std::vector<int>& decimals) {
    const std::string sign = std::signbit(value) ? "-" : "";
    const std::string exact = exact_decimal(std::fabs(value));
    for (const int d : decimals) {
      compare(value, d, sign + round_half_up(exact, d));
    }
  }

  void check_long(long double value, const std::vector<int>& decimals) {
    const std::string sign = std::signbit(value) ? "-" : "";
    const std::string exact = exact_decimal_long(std::fabs(value));
    for (const int d : decimals) {
      compare(value, d, sign + round_half_up(exact, d));
    }
  }

 private:
  void compare(long double value, int decimals, const std::string& expected) {
    const std::string actual = written(fixed_field(value, 0, decimals));
    if (actual != expected && ++mismatches_ <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals\n  wrote    "
                    << actual.substr(0, 200) << "\n  expected " << expected.substr(0, 200);
    }
  }

  int mismatches_ = 0;
};

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::vector<int> random_decimals(std::mt19937_64& rng, int count, int most) {
  std::vector<int> decimals;
  for (int i = 0; i < count; ++i) {
    decimals.push_back(static_cast<int>(rng() % static_cast<std::uint64_t>(most + 1)));
  }
  return decimals;
}

TEST(FixedFieldExactness, MatchesTheReferenceForDoublesOfEveryMagnitude) {
  std::mt19937_64 rng(20261222);
  differential diff;
  for (int i = 0; i < 12000; ++i) {
    const double value = from_bits(rng());
    if (!std::isfinite(value)) {
      continue;
    }
    std::vector<int> decimals = random_decimals(rng, 6, 60);
    if (i % 40 == 0) {
      decimals.push_back(1100);  // past the last digit of any double
    }
    diff.check(value, decimals);
  }
  // Subnormals, whose expansions run to 1074 decimals.
  for (int i = 0; i < 300; ++i) {
    const double value = from_bits(rng() & 0x800fffffffffffffu);
    diff.check(value, {0, 20, 323, 330, 1073, 1074, 1075, 1100});
  }
}

// Both ends of every binade below 2^-64, subnormals included, at the counts of decimals that show
// 1, 19, 20, 37 and 38 of their digits (one product with a power of ten gives up to 37), by every
// rule, through to_chars of the double.
TEST(FixedFieldExactness, MatchesTheReferenceForTinyDoublesAtEveryBinadeEnd) {
  int mismatches = 0;
  for (int exponent = -1074; exponent < -64; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    for (const double value : {power, std::nextafter(2 * power, 0.0)}) {
      const std::string exact = exact_decimal(value);                         // "0.000ddd"
      const int first = static_cast<int>(exact.find_first_not_of("0.")) - 1;  // its place
      for (const int shown : {1, 19, 20, 37, 38}) {
        const int decimals = first + shown - 1;
        for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
          for (const double signed_value : {value, -value}) {
            const bool negative = signed_value < 0;
            const std::string expected =
                (negative ? "-" : "") + fixfmt_test::round_exact(exact, decimals, rule, negative);
            char text[1200];
            const auto result =
                fixfmt::to_chars(text, text + sizeof text, signed_value, decimals, rule);
            const std::string actual(text, result.ptr);
            if (actual != expected && ++mismatches <= 10) {
              ADD_FAILURE() << std::hexfloat << signed_value << " with " << decimals
                            << " decimals, rule " << static_cast<int>(rule) << "\n  wrote    "
                            << actual.substr(actual.size() > 60 ? actual.size() - 60 : 0)
                            << "\n  expected "
                            << expected.substr(expected.size() > 60 ? expected.size() - 60 : 0);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Long doubles below 2^-64 whose digits end in nineteen nines at the last decimal shown, with a
// rest past it: the nearest ones to (k * 10^19 - 1/4) * 10^-d, k 1 or 2, and their neighbours.
// Rounded up, the low block of nineteen digits carries into the one above it, or makes one; a
// long double of 64 bits holds such values (a double's digits are too few to end so). Every
// rule, either sign, at d and at the counts of decimals around it.
TEST(FixedFieldExactness, CarriesANinesBlockIntoTheOneAboveBelow2ToTheMinus64) {
  int mismatches = 0;
  int carries = 0;
  for (int d = 39; d <= 120; ++d) {
    for (const char* k : {"9999999999999999999.75e-", "19999999999999999999.75e-"}) {
      const long double nearest = std::strtold((k + std::to_string(d)).c_str(), nullptr);
      long double value = std::nextafter(nearest, 0.0L);
      for (int step = 0; step < 3; ++step, value = std::nextafter(value, 1.0L)) {
        const std::string exact = exact_decimal_long(value);  // "0.000ddd"
        const std::size_t last = exact.find('.') + static_cast<std::size_t>(d);
        if (exact.size() > last + 1 && exact.compare(last - 18, 19, std::string(19, '9')) == 0 &&
            exact[last + 1] >= '5') {
          ++carries;  // a rest of one half or more past nineteen nines
        }
        for (const int decimals : {d - 1, d, d + 1, d + 19}) {
          for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
            for (const long double signed_value : {value, -value}) {
              const bool negative = signed_value < 0;
              const std::string expected =
                  (negative ? "-" : "") + fixfmt_test::round_exact(exact, decimals, rule, negative);
              const std::string actual = written(fixed_field(signed_value, 0, decimals, rule));
              if (actual != expected && ++mismatches <= 10) {
                ADD_FAILURE() << std::hexfloat << signed_value << " with " << decimals
                              << " decimals, rule " << static_cast<int>(rule) << "\n  wrote    "
                              << actual << "\n  expected " << expected;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  if (std::numeric_limits<long double>::digits >= 64) {
    EXPECT_GT(carries, 0) << "no value here ends in nineteen nines before a rest of one half";
  }
}

TEST(FixedFieldExactness, MatchesTheReferenceAtAndAroundDecimalTies) {
  std::mt19937_64 rng(5);
  differential diff;
  for (int i = 0; i < 12000; ++i) {
    const int decimals = static_cast<int>(rng() % 21);
    // A decimal tie: random digits, then a 5 just past the last place.
    std::string text = std::to_string(rng() % 1000000) + ".";
    for (int d = 0; d < decimals; ++d) {
      text += static_cast<char>('0' + rng() % 10);
    }
    text += '5';
    const double tie = std::strtod(text.c_str(), nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    const double above = std::nextafter(tie, inf);
    const double below = std::nextafter(tie, -inf);
    diff.check(tie, {decimals});
    diff.check(above, {decimals});
    diff.check(below, {decimals});
    // The doubles on either side of the nearest one lie on either side of the decimal tie, so
    // they round to different texts.
    EXPECT_NE(written(fixed_field(above, 0, decimals)), written(fixed_field(below, 0, decimals)))
        << text;
  }
}

TEST(FixedFieldExactness, RoundsExactBinaryTiesUp) {
  std::mt19937_64 rng(7);
  differential diff;
  diff.check(0.125, {0, 1, 2, 3});
  diff.check(std::ldexp(1.0, -30), {29, 30, 31});
  for (int i = 0; i < 6000; ++i) {
    // An odd multiple of 2^-bits has exactly `bits` decimals, the last a 5.
    const int bits = 1 + static_cast<int>(rng() % 1074);
    const std::uint64_t odd = (rng() >> (11 + rng() % 40)) | 1;
    const double value = std::ldexp(static_cast<double>(odd), -bits);
    if (value == 0) {
      continue;
    }
    const int tie_at = bits - 1;
    const double signed_value = i % 2 == 0 ? value : -value;
    diff.check(signed_value, {tie_at, tie_at > 0 ? tie_at - 1 : 0, tie_at + 1});
    // A tie: half up and half down part there, and all its decimals are written one place on.
    EXPECT_NE(written(fixed_field(signed_value, 0, tie_at)),
              written(fixed_field(signed_value, 0, tie_at, fixfmt::rounding::half_down)))
        << std::hexfloat << signed_value;
    const std::string whole = written(fixed_field(signed_value, 0, tie_at + 1));
    EXPECT_EQ(whole.back(), '5') << std::hexfloat << signed_value;
  }
}

TEST(FixedFieldExactness, MatchesTheReferenceForShortDecimalsOfSmallValues) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> values(0.0, 1000.0);
  differential diff;
  for (int i = 0; i < 10000; ++i) {
    diff.check(values(rng), random_decimals(rng, 2, 6));
  }
}

// Long doubles with bits that no double holds, checked against the reference.
TEST(FixedFieldExactness, MatchesTheReferenceForLongDoubles) {
  std::mt19937_64 rng(13);
  differential diff;
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
    const int exponent = static_cast<int>(rng() % 700) - 400;
    const long double value = std::ldexp(static_cast<long double>(significand), exponent);
    diff.check_long(i % 3 == 0 ? -value : value, random_decimals(rng, 3, 160));
  }
  // Exact ties beyond the decimals that are rounded in one pass.
  for (int i = 0; i < 500; ++i) {
    const std::uint64_t odd = rng() | 1;
    const int bits = 66 + static_cast<int>(rng() % 200);
    diff.check_long(std::ldexp(static_cast<long double>(odd), -bits), {bits - 1, bits - 2, bits});
  }
  const long double below_one = 1.0L - std::ldexp(1.0L, -64);
  diff.check_long(below_one, {0, 1, 18, 19, 20, 21, 63, 64, 65, 66, 100});
  diff.check_long(std::ldexp(below_one, 64), {0, 1, 5});
}

TEST(FixedFieldExactness, MatchesTheReferenceAtTheEndsOfTheLongDoubleRange) {
  using limits = std::numeric_limits<long double>;
  differential diff;
  diff.check_long(limits::max(), {0, 3});
  diff.check_long(limits::min(), {0, 4931, 4932, 16000, 16445, 16446});
  diff.check_long(limits::denorm_min(), {0, 4950, 4951, 16444, 16445, 16500});
  diff.check_long(-limits::denorm_min(), {3});
  // The largest value's integer part has max_exponent10 + 1 digits; the smallest subnormal's
  // expansion ends at its binary place, 2^(min_exponent - digits), with a 5.
  EXPECT_EQ(written(fixed_field(limits::max(), 0, 0)).size(),
            static_cast<std::size_t>(limits::max_exponent10 + 1));
  const int last_place = limits::digits - limits::min_exponent;
  const std::string smallest = written(fixed_field(limits::denorm_min(), 0, last_place));
  EXPECT_EQ(smallest.back(), '5');
  EXPECT_EQ(written(fixed_field(limits::denorm_min(), 0, last_place + 3)), smallest + "000");
}

// IBM double-double: the exact sum of two doubles, the low one of either sign and far below the
// high one, so that the value spans far more bits than its 106-bit significand.
TEST(FixedFieldExactness, MatchesTheReferenceForDoubleDoubles) {
  if (std::numeric_limits<long double>::digits != 106) {
    GTEST_SKIP() << "long double is not a double-double here";
  }
  // By hand: 0x1.80044617594adp-48 + 0x1.45568p-143, exact to 60 decimals.
  const long double example =
      static_cast<long double>(0x1.80044617594adp-48) + static_cast<long double>(0x1.45568p-143);
  EXPECT_EQ(written(fixed_field(example, 0, 60)),
            "0.000000000000005329302201025498310232241793919338188510730156");
  std::mt19937_64 rng(17);
  differential diff;
  int made = 0;
  while (made < 4000) {
    const double high =
        std::ldexp(static_cast<double>(rng() >> 11) + 0x1p53, static_cast<int>(rng() % 700) - 400);
    const int below = 100 + static_cast<int>(rng() % 201);
    const double low =
        std::ldexp(static_cast<double>(rng() >> 11) + 0x1p53, std::ilogb(high) - below - 53) *
        (rng() % 2 == 0 ? 1 : -1);
    const long double value = static_cast<long double>(high) + static_cast<long double>(low);
    if (low == 0 || static_cast<double>(value) != high ||
        static_cast<double>(value - high) != low) {
      continue;  // not the pair asked for (the low double underflowed)
    }
    ++made;
    const int span = below - std::ilogb(high) + 60;
    diff.check_long(made % 2 == 0 ? value : -value,
                    {60, span > 0 ? span : 0, static_cast<int>(rng() % 400)});
  }
}

}  // namespace
