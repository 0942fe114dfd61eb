// The precision forms (significant digits, increments, fraction digits) against Python's decimal
// module (tools/forms_cases.py's table: doubles, floats, values as written, integers, ties and
// extremes under every rule) and node's Intl.NumberFormat, and their arguments, buffers and
// extremes against what follows from the definitions.
#include <format/fronts/form_front.h>
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt::rounding;

enum class value_kind { exact_double, written_double, exact_float, written_float, integer };

// A value of one kind (a float's in the double that holds it exactly, an integer's in one of the
// two integer columns), a form, a rule and the text.
struct form_case {
  value_kind kind;
  double value;
  long long integer;
  unsigned long long unsigned_integer;
  bool is_unsigned;
  fixfmt::precision_form form;
  rounding rule;
  const char* expected;
};

#if defined(FIXFMT_FORMS_CASES)
const form_case cases_table[] = {
#include "forms_cases.inc"
};

struct case_range {
  const form_case* begin() const { return std::begin(cases_table); }
  const form_case* end() const { return std::end(cases_table); }
  std::size_t size() const { return std::size(cases_table); }
};

case_range table() {
  return {};
}

struct intl_case {
  double value;
  fixfmt::precision_form form;
  rounding rule;
  const char* expected;
};

const std::vector<intl_case>& intl_table() {
  static const std::vector<intl_case> cases = {
#include "forms_intl.inc"
  };
  return cases;
}
#endif

std::string text_of(const form_case& c) {
  switch (c.kind) {
    case value_kind::exact_double:
      return fixfmt::to_string(c.value, c.form, c.rule);
    case value_kind::written_double:
      return fixfmt::to_string(fixfmt::as_written(c.value), c.form, c.rule);
    case value_kind::exact_float:
      return fixfmt::to_string(static_cast<float>(c.value), c.form, c.rule);
    case value_kind::written_float:
      return fixfmt::to_string(fixfmt::as_written(static_cast<float>(c.value)), c.form, c.rule);
    case value_kind::integer:
      return c.is_unsigned ? fixfmt::to_string(c.unsigned_integer, c.form, c.rule)
                           : fixfmt::to_string(c.integer, c.form, c.rule);
  }
  return {};
}

#if defined(FIXFMT_FORMS_CASES)
TEST(PrecisionForms, MatchPythonDecimalUnderEveryRule) {
  ASSERT_GT(table().size(), 10000u);
  int failures = 0;
  for (const form_case& c : table()) {
    const std::string text = text_of(c);
    if (text != c.expected && ++failures <= 20) {
      ADD_FAILURE() << "kind " << static_cast<int>(c.kind) << " value " << std::hexfloat
                    << static_cast<double>(c.value) << " integer " << c.integer << "/"
                    << c.unsigned_integer << " form " << static_cast<int>(c.form.kind) << " ("
                    << c.form.count << ", " << c.form.limit << ", " << c.form.units << ") rule "
                    << static_cast<int>(c.rule) << ": " << text << " != " << c.expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

// A long double holding each case's double (exact in every long double format) writes the
// double's text; to_chars into a buffer of exactly the text's length writes it too, and one
// character less is too small.
TEST(PrecisionForms, LongDoubleAndTightBuffersAgree) {
  for (const form_case& c : table()) {
    if (c.kind != value_kind::exact_double) {
      continue;
    }
    const std::string expected = c.expected;
    ASSERT_EQ(fixfmt::to_string(static_cast<long double>(c.value), c.form, c.rule), expected);
    std::vector<char> buffer(expected.size());
    char* const first = buffer.data();
    const std::to_chars_result fit = fixfmt::to_chars(first, first + buffer.size(),
                                                      static_cast<double>(c.value), c.form, c.rule);
    ASSERT_EQ(fit.ec, std::errc()) << expected;
    ASSERT_EQ(std::string(first, fit.ptr), expected);
    const std::to_chars_result short_by_one = fixfmt::to_chars(
        first, first + buffer.size() - 1, static_cast<double>(c.value), c.form, c.rule);
    ASSERT_EQ(short_by_one.ec, std::errc::value_too_large) << expected;
    ASSERT_EQ(short_by_one.ptr, first + buffer.size() - 1);
  }
}

TEST(PrecisionForms, MatchIntlNumberFormatAsWritten) {
  if (intl_table().empty()) {
    GTEST_SKIP() << "node was not found when the table was made";
  }
  for (const intl_case& c : intl_table()) {
    EXPECT_EQ(fixfmt::to_string(fixfmt::as_written(c.value), c.form, c.rule), c.expected)
        << std::hexfloat << c.value;
  }
}

// The decimal that a case's value stands for, as a decimal_string's text: a double's or a float's
// exact expansion, a shortest decimal as std::to_chars writes it (in either notation), an
// integer's digits.
std::string decimal_text_of(const form_case& c) {
  switch (c.kind) {
    case value_kind::exact_double:
    case value_kind::exact_float:
      return (std::signbit(c.value) ? "-" : "") + fixfmt_test::exact_decimal(std::fabs(c.value));
    case value_kind::written_double:
    case value_kind::written_float: {
      char text[64];
      const std::to_chars_result end =
          c.kind == value_kind::written_double
              ? std::to_chars(text, text + sizeof text, c.value)
              : std::to_chars(text, text + sizeof text, static_cast<float>(c.value));
      return std::string(text, end.ptr);
    }
    case value_kind::integer:
      return c.is_unsigned ? fixfmt_test::decimal_of(c.unsigned_integer)
                           : fixfmt_test::decimal_of(c.integer);
  }
  return {};
}

// A shortest decimal or an integer case as a scaled integer, where its significant digits fit
// 64 bits: from the value's shortest scientific text, the digits as the units and the scale they
// need. False for any other case.
bool scaled_of(const form_case& c, long long& units, int& scale) {
  if (c.kind == value_kind::integer) {
    units = c.integer;
    scale = 0;
    return !c.is_unsigned;
  }
  if (c.kind != value_kind::written_double && c.kind != value_kind::written_float) {
    return false;
  }
  char text[64];
  const std::to_chars_result end =
      c.kind == value_kind::written_double
          ? std::to_chars(text, text + sizeof text, c.value, std::chars_format::scientific)
          : std::to_chars(text, text + sizeof text, static_cast<float>(c.value),
                          std::chars_format::scientific);
  const std::string scientific(text, end.ptr);
  const std::size_t mark = scientific.find('e');
  std::string digits;
  for (std::size_t i = 0; i < mark; ++i) {
    if (scientific[i] != '.') {
      digits += scientific[i];
    }
  }
  const std::size_t count = digits.size() - (digits[0] == '-' ? 1 : 0);
  if (count > 18) {
    return false;
  }
  units = std::stoll(digits);
  scale = static_cast<int>(count) - 1 - std::stoi(scientific.substr(mark + 1));
  return units != 0 || digits[0] != '-';  // no integer holds -0
}

// Every case through the exact decimal sources: a decimal_string of the decimal that the case's
// value stands for writes the case's text, and so does a scaled integer of it where a shortest
// decimal's digits fit one (a shortest decimal is the value as written). Each form's digits come
// from the source's own, not from a binary value's.
TEST(PrecisionForms, DecimalSourcesMatchTheTable) {
  int failures = 0;
  int scaled_cases = 0;
  for (const form_case& c : table()) {
    const std::string decimal = decimal_text_of(c);
    const std::string text = fixfmt::to_string(fixfmt::decimal_string(decimal), c.form, c.rule);
    if (text != c.expected && ++failures <= 20) {
      ADD_FAILURE() << decimal << " form " << static_cast<int>(c.form.kind) << " (" << c.form.count
                    << ", " << c.form.limit << ", " << c.form.units << ") rule "
                    << static_cast<int>(c.rule) << ": " << text << " != " << c.expected;
    }
    long long units = 0;
    int scale = 0;
    if (scaled_of(c, units, scale)) {
      EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(units, scale)),
                fixfmt::to_string(fixfmt::decimal_string(decimal)));
      ++scaled_cases;
      const std::string scaled = fixfmt::to_string(fixfmt::scaled(units, scale), c.form, c.rule);
      if (scaled != c.expected && ++failures <= 20) {
        ADD_FAILURE() << units << "e" << -scale << ": " << scaled << " != " << c.expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(scaled_cases, 1000);
}

// The same texts under every floating-point rounding mode.
TEST(PrecisionForms, SameUnderEveryRoundingMode) {
  const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (const int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    std::size_t index = 0;
    for (const form_case& c : table()) {
      if (index++ % 7 == 0) {
        EXPECT_EQ(text_of(c), c.expected);
      }
    }
    std::fesetround(FE_TONEAREST);
  }
}
#endif

// significant(n) where the rounding carries to 10^(X + 1): rounded at one decimal fewer from the
// exact value, every rule gives the text at d0 decimals with its last zero dropped.
TEST(PrecisionForms, CarryDropsOneZeroUnderEveryRule) {
  const double values[] = {9.996,  99.96, 999.6,  0.0009996, 9.9999999, 0.99951,
                           -9.996, 9.995, 0.0995, 99.5,      0.95,      9.5};
  for (const double value : values) {
    for (const rounding rule : fixfmt::rounding_rules) {
      for (int digits = 1; digits <= 6; ++digits) {
        int exponent = 0;
        for (double magnitude = value < 0 ? -value : value; magnitude >= 10; magnitude /= 10) {
          ++exponent;
        }
        for (double magnitude = value < 0 ? -value : value; magnitude < 1; magnitude *= 10) {
          --exponent;
        }
        const int places = digits - 1 - exponent;
        if (places <= 0) {
          continue;
        }
        const std::string at = fixfmt::to_string(value, places, rule);
        const std::string fewer = fixfmt::to_string(value, places - 1, rule);
        const std::string written = fixfmt::to_string(value, fixfmt::significant(digits), rule);
        // Carried: the text at d0 has n + 1 significant digits, the last a zero.
        std::size_t first = at.find_first_of("123456789");
        std::size_t count = 0;
        for (std::size_t i = first; first != std::string::npos && i < at.size(); ++i) {
          count += at[i] != '.' ? 1 : 0;
        }
        if (count == static_cast<std::size_t>(digits) + 1) {
          std::string dropped = at.substr(0, at.size() - 1);
          if (dropped.back() == '.') {
            dropped.pop_back();
          }
          EXPECT_EQ(at.back(), '0') << at;
          EXPECT_EQ(fewer, dropped) << value << " " << digits;
          EXPECT_EQ(written, fewer) << value << " " << digits;
        } else {
          EXPECT_EQ(written, at) << value << " " << digits;
        }
      }
    }
  }
}

TEST(PrecisionForms, ExamplesOfEachForm) {
  EXPECT_EQ(fixfmt::to_string(123456.0, fixfmt::significant(3)), "123000");
  EXPECT_EQ(fixfmt::to_string(0.000123456, fixfmt::significant(3)), "0.000123");
  EXPECT_EQ(fixfmt::to_string(999.6, fixfmt::significant(3)), "1000");
  EXPECT_EQ(fixfmt::to_string(0.0, fixfmt::significant(3)), "0.00");
  EXPECT_EQ(fixfmt::to_string(-0.0, fixfmt::significant(3)), "-0.00");
  EXPECT_EQ(fixfmt::to_string(1.234, fixfmt::increment(5, 2)), "1.25");
  EXPECT_EQ(
      fixfmt::to_string(fixfmt::as_written(1.225), fixfmt::increment(5, 2), rounding::half_even),
      "1.20");
  EXPECT_EQ(fixfmt::to_string(1.225, fixfmt::increment(5, 2), rounding::half_even), "1.25");
  EXPECT_EQ(fixfmt::to_string(1.13, fixfmt::increment(25, 2)), "1.25");
  EXPECT_EQ(fixfmt::to_string(1224.0, fixfmt::increment(50, 0)), "1200");
  EXPECT_EQ(fixfmt::to_string(-0.001, fixfmt::increment(5, 2)), "-0.00");
  EXPECT_EQ(fixfmt::to_string(2.0, fixfmt::fraction_digits(0, 3)), "2");
  EXPECT_EQ(fixfmt::to_string(1.5, fixfmt::fraction_digits(0, 3)), "1.5");
  EXPECT_EQ(fixfmt::to_string(1.23456, fixfmt::fraction_digits(2, 4)), "1.2346");
  EXPECT_EQ(fixfmt::to_string(std::numeric_limits<double>::infinity(), fixfmt::significant(3)),
            "inf");
  EXPECT_EQ(fixfmt::to_string(-std::numeric_limits<double>::infinity(), fixfmt::increment(5, 2)),
            "-inf");
  EXPECT_EQ(
      fixfmt::to_string(std::numeric_limits<double>::quiet_NaN(), fixfmt::fraction_digits(0, 2)),
      "nan");
}

// An increment's result from the integer arithmetic itself: N and f of base + k/8 exactly, q and
// the rule's decision from 2r + 2f against units in 128-bit integers, for units near 2^64, carries
// into a new digit and borrows.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 wide_unsigned;

std::string decimal_of(wide_unsigned n) {
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return text;
}

TEST(PrecisionForms, IncrementAgainstIntegerArithmetic) {
  const std::uint64_t units[] = {1,
                                 2,
                                 3,
                                 8,
                                 1000,
                                 999999999999999999u,
                                 std::uint64_t{1} << 63,
                                 (std::uint64_t{1} << 63) + 1,
                                 ~std::uint64_t{0} - 1,
                                 ~std::uint64_t{0}};
  const std::uint64_t bases[] = {0,
                                 1,
                                 999,
                                 1000,
                                 1001,
                                 123456789,
                                 9999999999999999u,
                                 std::uint64_t{1} << 62,
                                 ~std::uint64_t{0}};
  for (const std::uint64_t unit : units) {
    for (const std::uint64_t base : bases) {
      for (unsigned eighths = 0; eighths < 8; ++eighths) {
        const bool exact_double =
            eighths == 0 ? base <= (std::uint64_t{1} << 53) || base == (std::uint64_t{1} << 62)
                         : base < (std::uint64_t{1} << 49);
        if (eighths != 0 && !exact_double) {
          continue;
        }
        const std::uint64_t q = base / unit;
        const std::uint64_t r = base % unit;
        // 2r + 2f against units, in eighths: 16r + 2 * eighths against 8 * units.
        const wide_unsigned twice = wide_unsigned{r} * 16 + 2 * eighths;
        const wide_unsigned whole = wide_unsigned{unit} * 8;
        const bool zero = r == 0 && eighths == 0;
        const bool above = twice > whole;
        const bool half = twice == whole;
        for (const rounding rule : fixfmt::rounding_rules) {
          bool up = false;
          switch (rule) {
            case rounding::half_up:
            case rounding::half_ceiling:
              up = above || half;
              break;
            case rounding::half_even:
              up = above || (half && q % 2 == 1);
              break;
            case rounding::half_down:
            case rounding::half_floor:
              up = above;
              break;
            case rounding::toward_zero:
            case rounding::floor:
              up = false;
              break;
            case rounding::away_from_zero:
            case rounding::ceiling:
              up = !zero;
              break;
          }
          const std::string expected = decimal_of(wide_unsigned{q} * unit + (up ? unit : 0));
          if (eighths == 0) {
            EXPECT_EQ(fixfmt::to_string(base, fixfmt::increment(unit, 0), rule), expected)
                << base << " " << unit << " rule " << static_cast<int>(rule);
          }
          if (exact_double) {
            const double value = static_cast<double>(base) + eighths / 8.0;
            EXPECT_EQ(fixfmt::to_string(value, fixfmt::increment(unit, 0), rule), expected)
                << base << "+" << eighths << "/8 " << unit << " rule " << static_cast<int>(rule);
            // The same at 3 decimals, units * 1000 of 10^-3 where that fits a word.
            if (unit <= ~std::uint64_t{0} / 1000) {
              EXPECT_EQ(fixfmt::to_string(value, fixfmt::increment(unit * 1000, 3), rule),
                        expected + ".000");
            }
          }
        }
      }
    }
  }
}

// The quotient's class that the one-word roads decide on, r + rest / 2^64 against units / 2, from
// 128-bit integers: for units of every size, r at both ends and where units - 2r is 0, 1 or 2,
// and rests at and next to one half.
TEST(PrecisionForms, QuotientClassAgainstWideIntegers) {
  using fixfmt::detail::dropped_part;
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const std::uint64_t units[] = {
      1, 2, 3, 4, 5, 7, 1000, half - 1, half, half + 1, ~std::uint64_t{0} - 1, ~std::uint64_t{0}};
  const std::uint64_t rests[] = {0, 1, half - 1, half, half + 1, ~std::uint64_t{0}};
  for (const std::uint64_t unit : units) {
    const std::uint64_t rs[] = {
        0, 1, unit / 2 - (unit >= 2 ? 1 : 0), unit / 2, (unit - 1) / 2, unit - 1};
    for (const std::uint64_t r : rs) {
      if (r >= unit) {
        continue;
      }
      for (const std::uint64_t rest : rests) {
        // r * 2^64 + rest against what it leaves of units * 2^64 (both below 2^128).
        const wide_unsigned part = (wide_unsigned{r} << 64) + rest;
        const wide_unsigned left = (wide_unsigned{unit} << 64) - part;
        const dropped_part expected = part == 0      ? dropped_part::zero
                                      : part < left  ? dropped_part::below_half
                                      : part == left ? dropped_part::half
                                                     : dropped_part::above_half;
        EXPECT_EQ(fixfmt::detail::quotient_dropped(r, unit, rest), expected)
            << r << " " << unit << " " << rest;
      }
    }
  }
}
#endif

// Rounding to multiples of 10^k units of 10^-d is rounding at d - k decimals, then k zeros: at
// decimals past the tail that is read as a number (64 digits), the long path's edits.
TEST(PrecisionForms, IncrementOfPowersOfTenIsRoundingAtFewerDecimals) {
  const double values[] = {1.0 - 0x1p-53,     1.0 + 0x1p-52, 0.1,  0x1p-30, 123.456,
                           99.99999999999999, -2.675,        1e22, 1e23,    0x1p-70};
  const int decimals[] = {20, 45, 64, 70, 90};
  const int powers[] = {1, 7, 19};
  for (const double value : values) {
    for (const int d : decimals) {
      for (const int k : powers) {
        std::uint64_t unit = 1;
        for (int i = 0; i < k; ++i) {
          unit *= 10;
        }
        for (const rounding rule : fixfmt::rounding_rules) {
          std::string expected = fixfmt::to_string(value, d - k, rule);
          if (d == k) {
            expected += ".";
          }
          expected += std::string(static_cast<std::size_t>(k), '0');
          EXPECT_EQ(fixfmt::to_string(value, fixfmt::increment(unit, d), rule), expected)
              << std::hexfloat << value << " " << d << " " << k << " " << static_cast<int>(rule);
        }
      }
    }
  }
}

// Past tail digits of a long N: carries through runs of nines and borrows through zeros that the
// front rewrites as they pass, checked against the same value at fewer decimals.
TEST(PrecisionForms, IncrementOverLongDigitRuns) {
  // 1 + 2^-60 at 70 decimals, 10^9 units of 10^-70: N = 10^70 + 2^-60 * 10^70 (the digits of
  // 2^-60 from the 19th decimal), and its multiples of 10^9 follow from the value at 61 decimals.
  const double value = 1.0 + 0x1p-60;
  for (const rounding rule : fixfmt::rounding_rules) {
    const std::string coarse = fixfmt::to_string(value, 61, rule);
    EXPECT_EQ(fixfmt::to_string(value, fixfmt::increment(1000000000, 70), rule),
              coarse + "000000000");
  }
  // A borrow through 400 zeros: 10^400-ish values are not doubles, but 1 at 400 decimals with
  // units 3: N = 10^400, r = 1 (10 = 1 mod 3), so N - r = 0.999...9 (400 nines) toward zero.
  const std::string nines = "0." + std::string(400, '9');
  EXPECT_EQ(fixfmt::to_string(1.0, fixfmt::increment(3, 400), rounding::toward_zero), nines);
  EXPECT_EQ(fixfmt::to_string(1.0, fixfmt::increment(3, 400), rounding::half_up), nines);
  // and up by 3 - r = 2: 1.000...0001 (the last of 400 decimals 1)
  EXPECT_EQ(fixfmt::to_string(1.0, fixfmt::increment(3, 400), rounding::ceiling),
            "1." + std::string(399, '0') + "2");
  EXPECT_EQ(fixfmt::to_string(-1.0, fixfmt::increment(3, 400), rounding::floor),
            "-1." + std::string(399, '0') + "2");
  // 10 at 100 decimals, units 7: N = 10^101, which borrows its first digit away: 9.99...
  const std::string ten = fixfmt::to_string(10.0, fixfmt::increment(7, 100), rounding::toward_zero);
  EXPECT_EQ(ten.substr(0, 10), "9.99999999");
  EXPECT_EQ(ten.size(), 102u);
  // 99.999... carries into a new digit at 80 decimals: 100.000...
  const double near_hundred = 99.99999999999999;  // below 100 by about 1.4e-14
  EXPECT_EQ(fixfmt::to_string(near_hundred, fixfmt::increment(1, 80), rounding::toward_zero),
            fixfmt::to_string(near_hundred, 80, rounding::toward_zero));
  EXPECT_EQ(fixfmt::to_string(near_hundred, fixfmt::increment(5, 13), rounding::ceiling),
            "100.0000000000000");
  EXPECT_EQ(
      fixfmt::to_string(near_hundred, fixfmt::increment(~std::uint64_t{0}, 13), rounding::ceiling),
      "1844674.4073709551615");
}

TEST(PrecisionForms, InvalidArguments) {
  const fixfmt::precision_form invalid[] = {
      fixfmt::significant(0),        fixfmt::significant(INT_MIN),
      fixfmt::increment(0, 2),       fixfmt::increment(-5, 2),
      fixfmt::increment(5, -1),      fixfmt::fraction_digits(-1, 2),
      fixfmt::fraction_digits(3, 2), fixfmt::fraction_digits(INT_MIN, INT_MIN)};
  char buffer[64];
  for (const fixfmt::precision_form& form : invalid) {
    buffer[0] = 'x';
    const std::to_chars_result result = fixfmt::to_chars(buffer, buffer + sizeof buffer, 1.5, form);
    EXPECT_EQ(result.ec, std::errc::invalid_argument);
    EXPECT_EQ(result.ptr, buffer);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(fixfmt::to_chars(buffer, buffer + sizeof buffer, 7, form).ec,
              std::errc::invalid_argument);
#if FIXFMT_HAS_EXCEPTIONS
    EXPECT_THROW(fixfmt::to_string(1.5, form), std::invalid_argument);
    EXPECT_THROW(fixfmt::to_string(fixfmt::as_written(1.5f), form), std::invalid_argument);
#else
    EXPECT_EQ(fixfmt::to_string(1.5, form), "");  // built without exceptions: an empty string
    EXPECT_EQ(fixfmt::to_string(fixfmt::as_written(1.5f), form), "");
#endif
  }
  static_assert(fixfmt::significant(0).error() == fixfmt::form_error::digits_below_one);
  static_assert(fixfmt::increment(0u, 1).error() == fixfmt::form_error::units_below_one);
  static_assert(fixfmt::fraction_digits(2, 1).error() == fixfmt::form_error::least_above_greatest);
  static_assert(fixfmt::increment(~0ull, INT_MAX).error() == fixfmt::form_error::none);
}

// The exact decimal sources through the forms: a text that is not one number, the forms' own
// errors, far exponents and the extremes of the units and scales.
TEST(PrecisionForms, DecimalSourcesAtTheirExtremes) {
  char buffer[64];
  char* const last = buffer + sizeof buffer;
  const auto text = [&](std::to_chars_result result) {
    return result.ec == std::errc()
               ? std::string(buffer, result.ptr)
               : std::string(result.ec == std::errc::invalid_argument ? "invalid" : "too large");
  };
  for (const char* bad : {"", "-", ".", "1e", "+1", " 1", "1.2.3", "inf", "0x1"}) {
    buffer[0] = 'x';
    const std::to_chars_result result =
        fixfmt::to_chars(buffer, last, fixfmt::decimal_string(bad), fixfmt::significant(3));
    EXPECT_EQ(result.ec, std::errc::invalid_argument) << bad;
    EXPECT_EQ(result.ptr, buffer);
    EXPECT_EQ(buffer[0], 'x');
#if FIXFMT_HAS_EXCEPTIONS
    EXPECT_THROW(fixfmt::to_string(fixfmt::decimal_string(bad), fixfmt::fraction_digits(0, 2)),
                 std::invalid_argument);
#else
    EXPECT_EQ(fixfmt::to_string(fixfmt::decimal_string(bad), fixfmt::fraction_digits(0, 2)), "");
#endif
  }
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, fixfmt::scaled(5, 1), fixfmt::increment(0, 2))),
            "invalid");
  struct extreme {
    fixfmt::string_decimal number;
    fixfmt::precision_form form;
    rounding rule;
    const char* expected;
  };
  using fixfmt::decimal_string;
  using fixfmt::fraction_digits;
  using fixfmt::increment;
  using fixfmt::significant;
  const extreme cases[] = {
      {decimal_string("1e-999999999999"), fraction_digits(0, 2), rounding::half_up, "0"},
      {decimal_string("1e-999999999999"), increment(5, 2), rounding::ceiling, "0.05"},
      {decimal_string("-1e-999999999999"), increment(5, 2), rounding::half_even, "-0.00"},
      {decimal_string("1e-999999999999"), significant(3), rounding::half_up, "too large"},
      {decimal_string("1e+99999999999999999999"), significant(3), rounding::half_up, "too large"},
      {decimal_string("1e+99999999999999999999"), increment(5, 0), rounding::half_up, "too large"},
      {decimal_string("-0"), significant(3), rounding::half_up, "-0.00"},
      {decimal_string("0.000"), fraction_digits(1, 5), rounding::half_up, "0.0"},
      {decimal_string("9.995"), significant(3), rounding::half_up, "10.0"},
      {decimal_string("9.995"), significant(3), rounding::half_down, "9.99"},
      {decimal_string("1.225"), increment(5, 2), rounding::half_even, "1.20"},
      {decimal_string("1.175"), increment(5, 2), rounding::half_even, "1.20"},
      {decimal_string("1.2250000000000000000000000000000001"), increment(5, 2), rounding::half_even,
       "1.25"},
      {decimal_string("123456e-3"), significant(2), rounding::half_up, "120"},
      {decimal_string("1.5e1"), fraction_digits(0, 3), rounding::half_up, "15"},
      {decimal_string("99999999999999999999.5"), increment(1, 0), rounding::half_up,
       "100000000000000000000"},
  };
  for (const extreme& c : cases) {
    EXPECT_EQ(text(fixfmt::to_chars(buffer, last, c.number, c.form, c.rule)), c.expected)
        << c.number.text;
  }
  // Units at their ends and scales at an int's.
  EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(INT64_MIN, 18), significant(3)), "-9.22");
  EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(UINT64_MAX, 0), increment(1000, 0)),
            "18446744073709552000");
  EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(1, INT_MAX), fraction_digits(0, 3)), "0");
  EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(-1, INT_MAX), increment(1, 3), rounding::floor),
            "-0.001");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, fixfmt::scaled(1, INT_MIN), significant(3))),
            "too large");
  EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(12345, 2), significant(2)), "120");
}

// Extremes of the arguments: counts of INT_MAX against small buffers, and texts that fit once the
// form drops what the count would have written.
TEST(PrecisionForms, ExtremeCounts) {
  char buffer[32];
  char* const last = buffer + sizeof buffer;
  const auto text = [&](std::to_chars_result result) {
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("error");
  };
  EXPECT_EQ(fixfmt::to_chars(buffer, last, 1.0, fixfmt::significant(INT_MAX)).ec,
            std::errc::value_too_large);
  EXPECT_EQ(fixfmt::to_chars(buffer, last, 1e-300, fixfmt::significant(INT_MAX)).ec,
            std::errc::value_too_large);
  EXPECT_EQ(fixfmt::to_chars(buffer, last, 7, fixfmt::significant(INT_MAX)).ec,
            std::errc::value_too_large);
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 2.0, fixfmt::fraction_digits(0, INT_MAX))), "2");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 2.5, fixfmt::fraction_digits(0, INT_MAX))), "2.5");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 2.5, fixfmt::fraction_digits(3, INT_MAX))),
            "2.500");
  EXPECT_EQ(fixfmt::to_chars(buffer, last, 2.5, fixfmt::increment(5, INT_MAX)).ec,
            std::errc::value_too_large);
  EXPECT_EQ(fixfmt::to_chars(buffer, last, 1e300, fixfmt::significant(2)).ec,
            std::errc::value_too_large);  // 301 digits
  EXPECT_EQ(text(fixfmt::to_chars(buffer, buffer + 4, 99.96, fixfmt::significant(3))), "100");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, buffer + 2, 99.96, fixfmt::significant(3))), "error");
  EXPECT_EQ(fixfmt::to_string(1e300, fixfmt::significant(2)), "1" + std::string(300, '0'));
  EXPECT_EQ(fixfmt::to_string(9.5e300, fixfmt::significant(1)), "1" + std::string(301, '0'));
  EXPECT_EQ(fixfmt::to_string(std::numeric_limits<double>::denorm_min(), fixfmt::significant(1)),
            "0." + std::string(323, '0') + "5");
  EXPECT_EQ(fixfmt::to_string(INT64_MIN, fixfmt::significant(1)), "-9000000000000000000");
  EXPECT_EQ(fixfmt::to_string(~std::uint64_t{0}, fixfmt::significant(1)), "20000000000000000000");
}

// A value from decimal text, through the forms' value interface (form_front.h), as an exact
// decimal source plugs in: its digits at a count of decimals toward zero, and whether it ends by
// a decimal. Runs of nines as long as a decimal text may hold take the increments' carries
// through the digits read ahead of the tail, which no binary value has.
namespace text_source {

struct text_number {
  std::string digits;  // integer digits, then the decimals
  int integer;
  int places;
  bool minus;

  bool negative() const noexcept { return minus; }
  int integer_size() const noexcept { return integer; }
  int decimals() const noexcept { return places; }
};

template <class Sink, class CharT>
void put_integer(Sink& sink, const text_number& number, const fixfmt::detail::field_style<CharT>&) {
  sink.put_ascii(
      std::string_view(number.digits).substr(0, static_cast<std::size_t>(number.integer)));
}

template <class Sink, class CharT>
void put_decimals(Sink& sink, const text_number& number, CharT) {
  sink.put_ascii(std::string_view(number.digits).substr(static_cast<std::size_t>(number.integer)));
}

struct text_value {
  std::string integer;
  std::string fraction;
  bool minus = false;

  bool finite() const noexcept { return true; }
  bool negative() const noexcept { return minus; }
  bool zero() const noexcept { return false; }
  std::to_chars_result to_chars_at(char* first, char*, int, rounding) const noexcept {
    return {first, std::errc::not_supported};  // not taken by an increment of a finite value
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    EXPECT_EQ(rule, rounding::toward_zero);
    std::string cut = fraction.substr(0, static_cast<std::size_t>(decimals));
    cut.resize(static_cast<std::size_t>(decimals), '0');
    text_number number{integer + cut, static_cast<int>(integer.size()), decimals, minus};
    use(number);
  }
  int exponent() const noexcept { return 0; }
  bool ends_by(int decimals) const {
    return fraction.size() <= static_cast<std::size_t>(decimals) ||
           fraction.find_first_not_of('0', static_cast<std::size_t>(decimals)) == std::string::npos;
  }
  bool unrounded_at(int, fixfmt::detail::unrounded_decimal&) const noexcept { return false; }
};

std::string increment_text(const text_value& value, std::uint64_t units, int decimals,
                           rounding rule) {
  std::string text(512, '\0');
  const std::to_chars_result result = fixfmt::detail::increment_to_chars(
      &text[0], &text[0] + text.size(), value, units, decimals, rule);
  EXPECT_EQ(result.ec, std::errc());
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

TEST(PrecisionForms, IncrementCarriesThroughLongRunsOfNines) {
  const std::string nines(100, '9');
  // 9.99...9 (100 nines) and a 5: up by one unit at 100 decimals carries into a new digit.
  const text_value nine{"9", nines + "5"};
  EXPECT_EQ(increment_text(nine, 1, 100, rounding::half_up), "10." + std::string(100, '0'));
  EXPECT_EQ(increment_text(nine, 1, 100, rounding::half_down), "9." + nines);
  EXPECT_EQ(increment_text(nine, 1, 100, rounding::half_even), "10." + std::string(100, '0'));
  // Units of 7 * 10^-100: N = 10^101 - 1, whose remainder by 7 is 10^101 mod 7 (= 5) less 1.
  EXPECT_EQ(increment_text(nine, 7, 100, rounding::toward_zero), "9." + nines.substr(4) + "9995");
  EXPECT_EQ(increment_text(nine, 7, 100, rounding::ceiling), "10." + std::string(99, '0') + "2");
  const text_value negative_nine{"9", nines + "5", true};
  EXPECT_EQ(increment_text(negative_nine, 7, 100, rounding::floor),
            "-10." + std::string(99, '0') + "2");
  // 0.99...9: the carry reaches the integer's 0.
  const text_value below_one{"0", nines};
  EXPECT_EQ(increment_text(below_one, 1000, 100, rounding::away_from_zero),
            "1." + std::string(100, '0'));
  // 19 nines before the point, 80 after: the carry runs through the integer part too.
  const text_value long_whole{std::string(19, '9'), std::string(80, '9') + "7"};
  const std::string power = "1" + std::string(19, '0') + "." + std::string(80, '0');
  EXPECT_EQ(increment_text(long_whole, 1, 80, rounding::half_up), power);
  EXPECT_EQ(increment_text(long_whole, 2, 80, rounding::ceiling), power);    // N odd: r = 1
  EXPECT_EQ(increment_text(long_whole, 2, 80, rounding::half_even), power);  // 2r + 2f = 3.4 > 2
  EXPECT_EQ(increment_text(long_whole, 2, 80, rounding::toward_zero),
            std::string(19, '9') + "." + std::string(79, '9') + "8");
}

}  // namespace text_source

}  // namespace
