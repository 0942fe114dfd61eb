// fixfmt::rounded_number through the {fmt} and std::format formatters, narrow and wide: a table of
// format strings x values x rules whose texts tools/rounded_table.py works out with Python's
// decimal module (every rule, integers, values as written, z, ',', '_', %); under half_even, a
// double or a float writes byte for byte what the library writes for the value itself; refusals
// with their reasons.
#include <format/fixed_field>

#ifdef FIXFMT_TEST_WITH_FMT
#include <format/fmt>
#endif

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "formatter_cases.h"

namespace {

#ifdef FIXFMT_BAD_ROUNDED_OPTION
// Built only by the tests that expect this not to compile: the format string is checked then.
#if FIXFMT_BAD_ROUNDED_OPTION == 1
#define FIXFMT_BAD_OPTIONS "{:a}"
#elif FIXFMT_BAD_ROUNDED_OPTION == 2
#define FIXFMT_BAD_OPTIONS "{:=10.2f}"
#elif FIXFMT_BAD_ROUNDED_OPTION == 3
#define FIXFMT_BAD_OPTIONS "{:,.2Lf}"
#else
#define FIXFMT_BAD_OPTIONS "{:.2d}"
#endif
#ifdef FIXFMT_HAS_STD_FORMAT
const std::string rejected = std::format(FIXFMT_BAD_OPTIONS, fixfmt::rounded(1.5));
#else
const std::string rejected = fmt::format(FMT_STRING(FIXFMT_BAD_OPTIONS), fixfmt::rounded(1.5));
#endif
#endif

enum class value_kind {
  double_value,
  float_value,
  long_double_value,
  integer,
  written_double,
  written_float,
  written_long_double
};

// One value of the table: a double's or a float's bits, a long double's significand and binary
// exponent, an integer's magnitude and sign, or the decimal of a value as written.
struct value_case {
  value_kind kind;
  std::uint64_t bits;
  int exponent;
  int negative;
  const char* text;
};

double double_of(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float float_of(std::uint64_t bits) {
  const auto narrow = static_cast<std::uint32_t>(bits);
  float value = 0;
  std::memcpy(&value, &narrow, sizeof value);
  return value;
}

[[maybe_unused]] std::wstring widened(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// A cell that the {fmt} formatter writes otherwise than the table's.
struct fmt_cell {
  int value;
  int rule;
  int request;
  const char* text;
};

}  // namespace

#include "rounded_table.h"

namespace {

// A shortest decimal's text as std::to_chars writes it, to check that the table's text of a value
// as written is that value's shortest decimal.
template <class T>
std::string shortest_text(T value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A decimal text's significant digits (no leading or trailing zeros) and the place of the first
// one: "0.0005" and "5e-04" are the same decimal.
std::pair<std::string, int> decimal_of(const std::string& text) {
  std::string digits;
  int point = 0;
  bool seen_point = false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      seen_point = true;
      continue;
    }
    digits += text[i];
    point += seen_point ? 0 : 1;
  }
  const int exponent = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return {"", 0};
  }
  const std::size_t last = digits.find_last_not_of('0');
  return {digits.substr(first, last - first + 1), point - 1 - static_cast<int>(first) + exponent};
}

// Whether the processor reads subnormal doubles as zero (as a program built with -ffast-math
// starts): std::to_chars, the check of the table's decimals below, then reads them so too.
bool flushes_subnormals() {
  volatile double tiny = std::numeric_limits<double>::denorm_min();
  return tiny * 1.0 == 0;
}

// The table's decimal of a value as written is the shortest one of the value: std::to_chars's.
template <class T>
void expect_shortest(T value, const char* text) {
  if (flushes_subnormals() && std::fabs(value) < std::numeric_limits<T>::min()) {
    return;  // std::to_chars would read zero
  }
  EXPECT_EQ(decimal_of(shortest_text(value)), decimal_of(text));
}

// The table's value, made into a rounded_number with `rule`; false where this platform's long
// double is not the format the table was worked out for.
bool number_of(const value_case& value, fixfmt::rounding rule, fixfmt::rounded_number& out) {
  switch (value.kind) {
    case value_kind::double_value:
      out = fixfmt::rounded(double_of(value.bits), rule);
      return true;
    case value_kind::float_value:
      out = fixfmt::rounded(float_of(value.bits), rule);
      return true;
    case value_kind::long_double_value: {
      if (std::numeric_limits<long double>::digits != 64) {
        return false;
      }
      const long double magnitude =
          std::ldexp(static_cast<long double>(value.bits), value.exponent);
      out = fixfmt::rounded(value.negative != 0 ? -magnitude : magnitude, rule);
      return true;
    }
    case value_kind::integer:
      if (value.negative != 0) {
        // The magnitude of -2^63 too, in unsigned arithmetic.
        out = fixfmt::rounded(static_cast<long long>(0 - value.bits), rule);
      } else {
        out = fixfmt::rounded(static_cast<unsigned long long>(value.bits), rule);
      }
      return true;
    case value_kind::written_double: {
      const double x = std::strtod(value.text, nullptr);
      expect_shortest(x, value.text);
      out = fixfmt::rounded(fixfmt::as_written(x), rule);
      return true;
    }
    case value_kind::written_float: {
      const float x = std::strtof(value.text, nullptr);
      expect_shortest(x, value.text);
      out = fixfmt::rounded(fixfmt::as_written(x), rule);
      return true;
    }
    case value_kind::written_long_double: {
      if (std::numeric_limits<long double>::digits != 64) {
        return false;
      }
      const long double x = std::strtold(value.text, nullptr);
      expect_shortest(x, value.text);
      out = fixfmt::rounded(fixfmt::as_written(x), rule);
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

constexpr std::size_t table_rules = std::size(fixfmt::rounding_rules);
static_assert(std::size(rounded_table::expected[0]) == table_rules, "a column for every rule");
static_assert(std::size(rounded_table::values) == std::size(rounded_table::expected),
              "a row for every value");

// The table's text, or for {fmt} (`fmt`) its own where it differs.
std::string expected_text(std::size_t v, std::size_t r, std::size_t s, bool fmt) {
  if (fmt) {
    for (const fmt_cell& cell : rounded_table::fmt_alternate) {
      if (cell.value == static_cast<int>(v) && cell.rule == static_cast<int>(r) &&
          cell.request == static_cast<int>(s)) {
        return cell.text;
      }
    }
  }
  return rounded_table::expected[v][r][s];
}

// Calls check(request, number, expected, where) for every cell of the table.
template <class Check>
void for_each_cell(bool fmt, Check check) {
  for (std::size_t v = 0; v < std::size(rounded_table::values); ++v) {
    for (std::size_t r = 0; r < table_rules; ++r) {
      fixfmt::rounded_number number{};
      if (!number_of(rounded_table::values[v], fixfmt::rounding_rules[r], number)) {
        continue;
      }
      for (std::size_t s = 0; s < std::size(rounded_table::requests); ++s) {
        const std::string where = std::string(rounded_table::requests[s]) + " of value " +
                                  std::to_string(v) + " under rule " + std::to_string(r);
        check(std::string(rounded_table::requests[s]), number, expected_text(v, r, s, fmt), where);
      }
    }
  }
}

// Values for the differential tests: every magnitude, ties of binary fractions, the extremes,
// infinities and NaNs.
[[maybe_unused]] std::vector<double> sample_doubles() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                2.5,
                                0.125,
                                -0.375,
                                1e10,
                                1e15,
                                1e16,
                                1e17,
                                1e21,
                                1e22,
                                1e23,
                                1e-4,
                                1e-5,
                                0.0001234,
                                123456789012345680.0,
                                9.5,
                                99.5,
                                999999.5,
                                0.000099999,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                inf,
                                -inf,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  // Each power of ten near the range where the exponent is read from one comparison, and its
  // neighbours: 10^X itself, and the doubles just below and above it.
  for (int k = -25; k <= 25; ++k) {
    const double power = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    for (const double near : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300)}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  for (const double edge : {9.9999995e99, 9.99999949e99, 9.9999995e-101, 1e-100, 1e100}) {
    values.push_back(edge);  // where a carry changes the exponent's length
  }
  std::mt19937_64 rng(2027);
  std::uniform_real_distribution<double> magnitude(-30, 30);
  for (int i = 0; i < 300; ++i) {
    values.push_back(std::pow(10.0, magnitude(rng)) * (i % 3 == 0 ? -1 : 1));
  }
  for (int i = 0; i < 100; ++i) {
    // k / 2^n: ties at few decimals.
    values.push_back(
        std::ldexp(static_cast<double>(rng() % 100000), -static_cast<int>(rng() % 12)) *
        (i % 2 == 0 ? -1 : 1));
  }
  for (int i = 0; i < 100; ++i) {
    std::uint64_t bits = rng();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);  // any bits: every exponent, NaNs with payloads
  }
  return values;
}

// The requests of the differential tests: every type, and none, with the options that both
// libraries have.
[[maybe_unused]] const std::vector<std::string>& differential_requests() {
  static const std::vector<std::string> requests = {
      "{}",         "{:.0f}",     "{:.2f}",      "{:.17f}",  "{:f}",    "{:+.3f}", "{: 010.1f}",
      "{:#.0f}",    "{:*^15.2f}", "{:<12.4F}",   "{:e}",     "{:.0e}",  "{:#.0e}", "{:.3E}",
      "{:+012.5e}", "{:.20e}",    "{:g}",        "{:.0g}",   "{:.1g}",  "{:.3g}",  "{:#.3g}",
      "{:#g}",      "{:.17G}",    "{:012.6g}",   "{:.3}",    "{:#}",    "{:010}",  "{:+}",
      "{:^20}",     "{:.0}",      "{:#.5}",      "{:.30e}",  "{:.39g}", "{:.50f}", "{:F}",
      "{:E}",       "{:G}",       "{:>+25.10e}", "{:#.0g}",  "{: }",    "{:.60e}", "{:.45g}",
      "{:#.45g}",   "{:.120e}",   "{:.41}",      "{:.800e}", "{:.400g}"};
  return requests;
}

[[maybe_unused]] std::string describe(double value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

#ifdef FIXFMT_TEST_WITH_FMT

TEST(RoundedFmt, MatchesTheTableOfEveryRule) {
  for_each_cell(true, [](const std::string& request, const fixfmt::rounded_number& number,
                         const std::string& expected, const std::string& where) {
    ASSERT_EQ(fmt::format(fmt::runtime(request), number), expected) << where;
    ASSERT_EQ(fmt::format(fmt::runtime(widened(request)), number), widened(expected)) << where;
  });
}

// Under half_even, byte for byte what {fmt} writes for the double or the float itself.
TEST(RoundedFmt, WritesWhatFmtWritesForADoubleUnderHalfEven) {
  for (const double value : sample_doubles()) {
    for (const std::string& request : differential_requests()) {
      const fixfmt::rounded_number number = fixfmt::rounded(value, fixfmt::rounding::half_even);
      ASSERT_EQ(fmt::format(fmt::runtime(request), number),
                fmt::format(fmt::runtime(request), value))
          << request << " of " << describe(value);
      const auto narrow = static_cast<float>(value);
      ASSERT_EQ(
          fmt::format(fmt::runtime(request), fixfmt::rounded(narrow, fixfmt::rounding::half_even)),
          fmt::format(fmt::runtime(request), narrow))
          << request << " of the float " << describe(value);
    }
  }
}

// With neither a precision nor a type, a long double writes its own shortest decimal: it reads
// back as the value, with the digits of the standard library's shortest where it has them.
TEST(RoundedFmt, WritesALongDoublesOwnShortestDigits) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<long double> magnitude(-40, 40);
  std::vector<long double> values = {0.1L,    1.0L / 3, 1e-4000L,
                                     1e4000L, 2.5L,     std::numeric_limits<long double>::max()};
  for (int i = 0; i < 500; ++i) {
    values.push_back(std::pow(10.0L, magnitude(rng)) * (i % 2 == 0 ? -1 : 1));
  }
  for (const long double value : values) {
    const std::string text = fmt::format("{}", fixfmt::rounded(value));
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), value) << text;
#ifdef __GLIBCXX__
    // libstdc++'s std::to_chars writes a long double's own shortest digits (libc++ 16 writes a
    // double's).
    char shortest[64];
    const std::to_chars_result end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    EXPECT_EQ(decimal_of(text).first, decimal_of(std::string(shortest, end.ptr)).first) << text;
#endif
  }
}

TEST(RoundedFmt, WritesTheExamples) {
  EXPECT_EQ(fmt::format("{:>12,.2f}", fixfmt::rounded(1234.565)), "    1,234.57");
  EXPECT_EQ(fmt::format("{:z.2f}", fixfmt::rounded(-0.001)), "0.00");
  EXPECT_EQ(fmt::format("{:.2f}", fixfmt::rounded(fixfmt::as_written(1.005))), "1.01");
  EXPECT_EQ(fmt::format("{:.2f}", fixfmt::rounded(0.125, fixfmt::rounding::half_even)), "0.12");
  EXPECT_EQ(fmt::format("{:010,.2f}", fixfmt::rounded(1.5)), "000,001.50");
}

// Nested widths and precisions, by position, index and name.
TEST(RoundedFmt, TakesNestedWidthsAndPrecisions) {
  const fixfmt::rounded_number number = fixfmt::rounded(3.14159);
  EXPECT_EQ(fmt::format("{:{}.{}f}", number, 10, 3), "     3.142");
  EXPECT_EQ(fmt::format("{0:{1}.{2}f}|{0:.{2}e}", number, 12, 2), "        3.14|3.14e+00");
  EXPECT_EQ(fmt::format("{:{w}.{p}f}", number, fmt::arg("w", 8), fmt::arg("p", 1)), "     3.1");
#if FIXFMT_HAS_EXCEPTIONS
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:.{}f}"), number, -1)),
               fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:{}f}"), number, "wide")),
               fmt::format_error);
  // Past INT_MAX - 32768, the decimals that the precision asks for would not fit an int.
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:.{}%}"), number, INT_MAX - 32767)),
               fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format(fmt::runtime("{:.2147483646%}"), number)),
               fmt::format_error);
#endif
}

TEST(RoundedFmt, RefusesWithTheReason) {
  const fixfmt::rounded_number number = fixfmt::rounded(1.5);
  const std::pair<const char*, const char*> refused[] = {
      {"{:a}", "no hexadecimal type"},    {"{:A}", "no hexadecimal type"},
      {"{:=10}", "no = alignment"},       {"{:*=10}", "no = alignment"},
      {"{:,L}", "L or a grouping"},       {"{:_.2Lf}", "L or a grouping"},
      {"{:d}", "takes fill, alignment"},  {"{:.f}", "takes fill, alignment"},
      {"{:,,}", "takes fill, alignment"}, {"{:00}", "takes fill, alignment"}};
  for (const auto& [request, reason] : refused) {
#if FIXFMT_HAS_EXCEPTIONS
    try {
      static_cast<void>(fmt::format(fmt::runtime(request), number));
      ADD_FAILURE() << request << " was taken";
    } catch (const fmt::format_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
          << request << ": " << error.what();
    }
#elif defined(NDEBUG) && FMT_VERSION < 100000
    // Without exceptions {fmt} reports errors by an assertion, which its release build leaves
    // out: the options are ignored then, as for the record.
    EXPECT_EQ(fmt::format(fmt::runtime(request), number), "1.5")
        << request << " (" << reason << ")";
#else
    // Without exceptions {fmt} reports errors by an assertion, which aborts.
    EXPECT_DEATH(static_cast<void>(fmt::format(fmt::runtime(request), number)), "") << reason;
#endif
  }
}

// L takes the locale's point and grouping, as {fmt} does for a double (whose width, with L, {fmt}
// 9 counts short by the separators: std::format's test below has the widths).
TEST(RoundedFmt, TakesTheLocaleUnderL) {
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  for (const double value : {1234567.125, -0.5, 12.0, 1e20, 98765.4321}) {
    for (const char* request : {"{:L}", "{:.2Lf}", "{:.3Lf}", "{:.3Le}", "{:Lg}", "{:.10Lg}"}) {
      EXPECT_EQ(fmt::format(locale, fmt::runtime(request),
                            fixfmt::rounded(value, fixfmt::rounding::half_even)),
                fmt::format(locale, fmt::runtime(request), value))
          << request << " of " << value;
    }
  }
}

#endif  // FIXFMT_TEST_WITH_FMT

#ifdef FIXFMT_HAS_STD_FORMAT

TEST(RoundedStdFormat, MatchesTheTableOfEveryRule) {
  for_each_cell(false, [](const std::string& request, const fixfmt::rounded_number& number,
                          const std::string& expected, const std::string& where) {
    ASSERT_EQ(std::vformat(request, std::make_format_args(number)), expected) << where;
    ASSERT_EQ(std::vformat(widened(request), std::make_wformat_args(number)), widened(expected))
        << where;
  });
}

// What the standard defines "{:#.Pg}" as, printf's "%#.Pg", for a value below 1: there libc++ 16
// counts the leading zeros among the significant digits ("0.50" for 0.5 at 3). (The C library is
// no reference above 1: glibc writes "1.e+06" for 999999.5 under "%#g".)
std::string alternate_general(const std::string& request, double value) {
  const std::string printf_format =
      "%" + request.substr(2, request.size() - 3);  // "{:#.3g}": "%#.3g"
  char text[512];
  const int size = std::snprintf(text, sizeof text, printf_format.c_str(), value);
  return std::string(text, static_cast<std::size_t>(size));
}

// Under half_even, byte for byte what std::format writes for the double or the float itself.
TEST(RoundedStdFormat, WritesWhatStdFormatWritesForADoubleUnderHalfEven) {
  for (const double value : sample_doubles()) {
    for (const std::string& request : differential_requests()) {
      const bool by_printf = request.compare(0, 3, "{:#") == 0 &&
                             request[request.size() - 2] == 'g' && std::isfinite(value) &&
                             std::fabs(value) < 1;
      const fixfmt::rounded_number number = fixfmt::rounded(value, fixfmt::rounding::half_even);
      ASSERT_EQ(std::vformat(request, std::make_format_args(number)),
                by_printf ? alternate_general(request, value)
                          : std::vformat(request, std::make_format_args(value)))
          << request << " of " << describe(value);
      const auto narrow = static_cast<float>(value);
      const fixfmt::rounded_number as_float = fixfmt::rounded(narrow, fixfmt::rounding::half_even);
      ASSERT_EQ(std::vformat(request, std::make_format_args(as_float)),
                by_printf ? alternate_general(request, static_cast<double>(narrow))
                          : std::vformat(request, std::make_format_args(narrow)))
          << request << " of the float " << describe(value);
    }
  }
}

// With neither a precision nor a type, a long double's own shortest decimal, which reads back
// as the value (libc++ 16 writes a long double through a double: no reference here).
TEST(RoundedStdFormat, WritesALongDoublesOwnShortestDigits) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<long double> magnitude(-40, 40);
  std::vector<long double> values = {0.1L,    1.0L / 3, 1e-4000L,
                                     1e4000L, 2.5L,     std::numeric_limits<long double>::max()};
  for (int i = 0; i < 500; ++i) {
    values.push_back(std::pow(10.0L, magnitude(rng)) * (i % 2 == 0 ? -1 : 1));
  }
  for (const long double value : values) {
    const std::string text = std::format("{}", fixfmt::rounded(value));
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), value) << text;
  }
  if (std::numeric_limits<long double>::digits == 64) {  // x87's extended format
    EXPECT_EQ(std::format("{}", fixfmt::rounded(1.0L / 3)), "0.33333333333333333334");
  }
}

TEST(RoundedStdFormat, WritesTheExamples) {
  EXPECT_EQ(std::format("{:.2f}", fixfmt::rounded(0.125, fixfmt::rounding::half_even)), "0.12");
  EXPECT_EQ(std::format("{:>12,.2f}", fixfmt::rounded(1234.565)), "    1,234.57");
  EXPECT_EQ(std::format(L"{:z.2f}", fixfmt::rounded(-0.001)), L"0.00");
  EXPECT_EQ(
      std::format("{:{}.{}f}|{:.{}e}", fixfmt::rounded(3.14159), 10, 3, fixfmt::rounded(2.5), 0),
      "     3.142|3e+00");
  EXPECT_EQ(std::format("{0:{1}.{2}f}", fixfmt::rounded(3.14159), 8, 2), "    3.14");
#if FIXFMT_HAS_EXCEPTIONS
  EXPECT_THROW(
      static_cast<void>(std::vformat("{:.{}f}", std::make_format_args(fixfmt::rounded(1.5), -1))),
      std::format_error);
#endif
}

TEST(RoundedStdFormat, RefusesWithTheReason) {
  const fixfmt::rounded_number number = fixfmt::rounded(1.5);
  const std::pair<const char*, const char*> refused[] = {{"{:a}", "no hexadecimal type"},
                                                         {"{:=10}", "no = alignment"},
                                                         {"{:,L}", "L or a grouping"},
                                                         {"{:d}", "takes fill, alignment"}};
  for (const auto& [request, reason] : refused) {
#if FIXFMT_HAS_EXCEPTIONS
    try {
      static_cast<void>(std::vformat(request, std::make_format_args(number)));
      ADD_FAILURE() << request << " was taken";
    } catch (const std::format_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
          << request << ": " << error.what();
    }
#else
    // Without exceptions std::format aborts on a bad format string, and so does the formatter.
    EXPECT_DEATH(static_cast<void>(std::vformat(request, std::make_format_args(number))), "")
        << reason;
#endif
  }
}

// L takes the locale's point and grouping, as std::format does for a double.
TEST(RoundedStdFormat, TakesTheLocaleUnderL) {
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  for (const double value : {1234567.125, -0.5, 12.0, 1e20, 98765.4321}) {
    for (const char* request :
         {"{:L}", "{:.2Lf}", "{:12.3Lf}", "{:.3Le}", "{:Lg}", "{:.10Lg}", "{:015.2Lf}"}) {
      const fixfmt::rounded_number number = fixfmt::rounded(value, fixfmt::rounding::half_even);
      EXPECT_EQ(std::vformat(locale, request, std::make_format_args(number)),
                std::vformat(locale, request, std::make_format_args(value)))
          << request << " of " << value;
    }
  }
}

#endif  // FIXFMT_HAS_STD_FORMAT
