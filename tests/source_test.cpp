// The exact decimal sources, fixfmt::decimal_string and fixfmt::scaled: against a table that
// Python's decimal module works out (tools/source_cases.py, run at build time) under every rule,
// through to_chars (with canaries around the buffer), to_string and both formatters, for scaled
// units of every integer type that holds them; errors; and long texts against the short ones
// they equal.
#include <format/fixed_field>

#ifdef FIXFMT_TEST_WITH_FMT
#include <format/fmt>
#endif

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exact_reference.h"

namespace {

#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 int_128;
__extension__ typedef unsigned __int128 uint_128;
using widest_unsigned = uint_128;
#else
using widest_unsigned = unsigned long long;
#endif

struct source_case {
  char kind;  // 't': a decimal_string's text; 's': scaled units, their decimal digits
  const char* text;
  int scale;
  int decimals;  // -1: the source's own
  const char* results;
};

const source_case source_cases[] = {
#include "source_cases.inc"
};

struct format_case {
  const char* text;
  int rule;
  const char* request;
  const char* expected;
};

[[maybe_unused]] const format_case format_cases[] = {
#include "source_formats.inc"
};

// A million characters, with canaries on either side that no call may touch.
constexpr std::size_t buffer_size = 1000000 + 64;
constexpr std::size_t canary_size = 16;
char guarded[canary_size + buffer_size + canary_size];

bool canaries_intact(char canary) {
  for (std::size_t i = 0; i < canary_size; ++i) {
    if (guarded[i] != canary || guarded[canary_size + buffer_size + i] != canary) {
      return false;
    }
  }
  return true;
}

// What to_chars writes for `source` at `decimals` (-1: its own) by `rule` into the guarded
// buffer, or the error's mark; "canary" where it wrote outside, or into the buffer on an error.
template <class Source>
std::string chars_of(const Source& source, int decimals, fixfmt::rounding rule) {
  // The canaries, and the first characters, which an error leaves as they were.
  std::memset(guarded, '#', canary_size + canary_size);
  std::memset(guarded + canary_size + buffer_size, '#', canary_size);
  char* const first = guarded + canary_size;
  char* const last = first + buffer_size;
  const std::to_chars_result result = decimals < 0
                                          ? fixfmt::to_chars(first, last, source)
                                          : fixfmt::to_chars(first, last, source, decimals, rule);
  if (!canaries_intact('#')) {
    return "canary";
  }
  if (result.ec == std::errc::invalid_argument) {
    return result.ptr == first && first[0] == '#' ? "!invalid" : "canary";
  }
  if (result.ec == std::errc::value_too_large) {
    return result.ptr == last ? "!too_large" : "bad ptr";
  }
  if (result.ec != std::errc()) {
    return "other error";
  }
  return std::string(first, result.ptr);
}

// What to_string gives, or the reason's mark (with exceptions; without them, the empty string it
// returns then stands for every error).
template <class Source>
std::string string_of(const Source& source, int decimals, fixfmt::rounding rule) {
#if FIXFMT_HAS_EXCEPTIONS
  try {
#endif
    return decimals < 0 ? fixfmt::to_string(source) : fixfmt::to_string(source, decimals, rule);
#if FIXFMT_HAS_EXCEPTIONS
  } catch (const std::invalid_argument& error) {
    const std::string what = error.what();
    return what.find("not one decimal number") != std::string::npos ? "!invalid"
           : what.find("INT_MAX") != std::string::npos              ? "!too_large"
                                                                    : "unnamed reason";
  }
#endif
}

// Through the formatters, whose error for a bad argument is "!error" (without exceptions it would
// end the program: only the sources that they write are given to them then).
#ifdef FIXFMT_TEST_WITH_FMT
template <class Source>
std::string fmt_of(const Source& source, int decimals, fixfmt::rounding rule) {
#if FIXFMT_HAS_EXCEPTIONS
  try {
#endif
    return decimals < 0 ? fmt::format("{}", fixfmt::rounded(source, rule))
                        : fmt::format("{:.{}f}", fixfmt::rounded(source, rule), decimals);
#if FIXFMT_HAS_EXCEPTIONS
  } catch (const fmt::format_error&) {
    return "!error";
  }
#endif
}
#endif

#ifdef FIXFMT_HAS_STD_FORMAT
template <class Source>
std::string std_format_of(const Source& source, int decimals, fixfmt::rounding rule) {
#if FIXFMT_HAS_EXCEPTIONS
  try {
#endif
    return decimals < 0 ? std::format("{}", fixfmt::rounded(source, rule))
                        : std::format("{:.{}f}", fixfmt::rounded(source, rule), decimals);
#if FIXFMT_HAS_EXCEPTIONS
  } catch (const std::format_error&) {
    return "!error";
  }
#endif
}
#endif

// Collects the differences, and reports the first few.
struct difference_log {
  int count = 0;
  void check(const std::string& got, const std::string& expected, const std::string& what) {
    if (got != expected && ++count <= 20) {
      ADD_FAILURE() << what << ": got \"" << got.substr(0, 80) << "\", expected \""
                    << expected.substr(0, 80) << "\"";
    }
  }
  ~difference_log() { EXPECT_EQ(count, 0) << "differences in all"; }
};

std::string describe(const source_case& c, fixfmt::rounding rule) {
  return std::string(c.kind == 't' ? "decimal_string(\"" : "scaled(") +
         std::string(c.text).substr(0, 60) +
         (c.kind == 't' ? "\")" : ", " + std::to_string(c.scale) + ")") + " at " +
         std::to_string(c.decimals) + " decimals, rule " + std::to_string(static_cast<int>(rule));
}

// Every front for one source and rule: to_chars, to_string (not for a text longer than the
// buffer), and the formatters, whose error stands for every error.
template <class Source>
void check_fronts(difference_log& log, const Source& source, const source_case& c,
                  fixfmt::rounding rule, const std::string& expected) {
  const std::string what = describe(c, rule);
  const bool long_text = expected == "!long";
  log.check(chars_of(source, c.decimals, rule), long_text ? "!too_large" : expected,
            "to_chars of " + what);
  if (long_text) {
    return;
  }
  const bool error = expected[0] == '!';
  log.check(string_of(source, c.decimals, rule),
            error && !FIXFMT_HAS_EXCEPTIONS ? std::string() : expected, "to_string of " + what);
  if (error && !FIXFMT_HAS_EXCEPTIONS) {
    return;
  }
  const std::string formatted = error ? "!error" : expected;
#ifdef FIXFMT_TEST_WITH_FMT
  log.check(fmt_of(source, c.decimals, rule), formatted, "{fmt} of " + what);
#endif
#ifdef FIXFMT_HAS_STD_FORMAT
  log.check(std_format_of(source, c.decimals, rule), formatted, "std::format of " + what);
#endif
  static_cast<void>(formatted);
}

// Units from their decimal digits, with a sign, in the widest type: no parsing of the library's.
struct units_text {
  bool negative;
  widest_unsigned magnitude;
  bool fits;  // in the widest unsigned type
};

units_text read_units(const std::string& text) {
  units_text out{!text.empty() && text[0] == '-', 0, true};
  for (std::size_t i = out.negative ? 1 : 0; i < text.size(); ++i) {
    const widest_unsigned next = out.magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    if (next / 10 != out.magnitude) {
      out.fits = false;
    }
    out.magnitude = next;
  }
  return out;
}

// The largest magnitude of `Int`.
template <class Int>
widest_unsigned most_of() {
  if constexpr (sizeof(Int) > sizeof(unsigned long long)) {
    return Int(-1) < Int(0) ? ~widest_unsigned{0} >> 1 : ~widest_unsigned{0};
  } else {
    return static_cast<widest_unsigned>(std::numeric_limits<Int>::max());
  }
}

// The units in `Int`, when it holds them.
template <class Int>
bool units_in(const units_text& units, Int& out) {
  constexpr bool is_signed = Int(-1) < Int(0);
  const widest_unsigned most = most_of<Int>();
  if (!units.fits || (units.negative && !is_signed && units.magnitude != 0) ||
      (units.magnitude > most && !(units.negative && units.magnitude - 1 == most))) {
    return false;
  }
  out = units.negative ? static_cast<Int>(widest_unsigned{0} - units.magnitude)
                       : static_cast<Int>(units.magnitude);
  return true;
}

template <class... Types>
struct type_list {};
using every_type =
    type_list<signed char, unsigned char, short, unsigned short, int, unsigned, long, unsigned long,
              long long, unsigned long long, char, wchar_t, char16_t, char32_t
#if defined(__SIZEOF_INT128__)
              ,
              int_128, uint_128
#endif
              >;

// The units as every type that holds them, through to_chars; the widest signed or unsigned one
// through every front. Returns how many types held them.
template <class... Types>
int check_scaled(difference_log& log, const source_case& c, fixfmt::rounding rule,
                 const std::string& expected, type_list<Types...>) {
  const units_text units = read_units(c.text);
  int held = 0;
  const auto one = [&](auto zero) {
    decltype(zero) value{};
    if (!units_in(units, value)) {
      return;
    }
    ++held;
    const fixfmt::scaled_decimal source = fixfmt::scaled(value, c.scale);
    if (sizeof value == sizeof(widest_unsigned)) {
      check_fronts(log, source, c, rule, expected);
    } else {
      log.check(chars_of(source, c.decimals, rule), expected == "!long" ? "!too_large" : expected,
                "to_chars of " + describe(c, rule));
    }
  };
  (one(Types{}), ...);
  return held;
}

TEST(DecimalSources, MatchTheDecimalTableUnderEveryRuleThroughEveryFront) {
  difference_log log;
  int scaled_rows = 0;
  for (const source_case& c : source_cases) {
    const std::vector<std::string> expected = fixfmt_test::split_by_rule(c.results);
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      const std::string& want = expected[static_cast<std::size_t>(rule)];
      if (c.kind == 't') {
        check_fronts(log, fixfmt::decimal_string(c.text), c, rule, want);
      } else if (check_scaled(log, c, rule, want, every_type()) > 0) {
        ++scaled_rows;
      }
    }
  }
  EXPECT_GT(scaled_rows, 1000);  // most rows' units fit some type
}

// A text that ends in a NUL character, or holds one, is not one number; its first part alone is.
TEST(DecimalSources, TakeTheWholeTextAsTheNumber) {
  const std::string_view with_nul("1\0", 2);
  EXPECT_EQ(chars_of(fixfmt::decimal_string(with_nul), 2, fixfmt::rounding::half_up), "!invalid");
  EXPECT_EQ(chars_of(fixfmt::decimal_string(with_nul.substr(0, 1)), 2, fixfmt::rounding::half_up),
            "1.00");
  // The digits are read from the text itself, not past its end: a view into a longer string.
  const std::string longer = "12.345678";
  EXPECT_EQ(fixfmt::to_string(fixfmt::decimal_string(std::string_view(longer).substr(0, 5))),
            "12.34");
  EXPECT_EQ(fixfmt::to_string(fixfmt::decimal_string(std::string_view(longer).substr(0, 5)), 1),
            "12.3");
}

// A buffer one character short of the text takes nothing of it; one of its size takes it whole.
TEST(DecimalSources, WriteNothingIntoABufferTooShort) {
  const std::string texts[] = {"9.995", "-9.995", "0.001", std::string(300, '9') + ".5",
                               "1e-999999999999"};
  for (const std::string& text : texts) {
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      const std::string whole = fixfmt::to_string(fixfmt::decimal_string(text), 2, rule);
      std::vector<char> buffer(whole.size() + 1, '#');
      auto result = fixfmt::to_chars(buffer.data(), buffer.data() + whole.size() - 1,
                                     fixfmt::decimal_string(text), 2, rule);
      EXPECT_EQ(result.ec, std::errc::value_too_large) << text;
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(whole.size() + 1, '#'))
          << text;
      result = fixfmt::to_chars(buffer.data(), buffer.data() + whole.size(),
                                fixfmt::decimal_string(text), 2, rule);
      EXPECT_EQ(std::string(buffer.data(), result.ptr), whole);
      EXPECT_EQ(buffer[whole.size()], '#');
    }
  }
}

// A negative count of decimals writes six, as for every value form.
TEST(DecimalSources, WriteSixDecimalsForANegativeCount) {
  for (const int decimals : {-1, -2, INT_MIN}) {
    EXPECT_EQ(fixfmt::to_string(fixfmt::decimal_string("1.0000005"), decimals), "1.000001");
    EXPECT_EQ(fixfmt::to_string(fixfmt::scaled(15, 1), decimals), "1.500000");
  }
}

// Long texts round as the short ones they equal: leading zeros, trailing zeros, and an exponent
// that moves the point back, under every rule.
TEST(DecimalSources, LongTextsWriteWhatTheirShortEquivalentsWrite) {
  const std::string zeros(5000, '0');
  const struct {
    std::string long_text;
    std::string short_text;
  } pairs[] = {
      {zeros + "1.25", "1.25"},
      {"1.25" + zeros, "1.25"},
      {"-" + zeros + "." + zeros + "125e" + std::to_string(5000 + 3), "-125"},
      {"125" + zeros + "e-" + std::to_string(5000 + 2), "1.25"},
      {"0." + zeros + "5e" + std::to_string(5000), "0.5"},
      {"9.995" + zeros, "9.995"},
  };
  for (const auto& pair : pairs) {
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      for (const int decimals : {0, 1, 2, 3, 40}) {
        EXPECT_EQ(fixfmt::to_string(fixfmt::decimal_string(pair.long_text), decimals, rule),
                  fixfmt::to_string(fixfmt::decimal_string(pair.short_text), decimals, rule))
            << pair.short_text << " at " << decimals;
      }
    }
  }
}

#ifdef FIXFMT_TEST_WITH_FMT
// The formatters' other options against Python's format of the same Decimal under each rule.
TEST(DecimalSources, WriteThroughFmtWithTheFloatOptions) {
  difference_log log;
  for (const format_case& c : format_cases) {
    const auto rule = static_cast<fixfmt::rounding>(c.rule);
    log.check(
        fmt::format(fmt::runtime(c.request), fixfmt::rounded(fixfmt::decimal_string(c.text), rule)),
        c.expected, std::string(c.request) + " of " + c.text);
  }
}

// A text whose value a double holds exactly (a multiple of a power of two) writes what the double
// writes, rounded from its exact value, under every option but none at all (where a source
// writes its own digits) and every rule.
TEST(DecimalSources, WriteWhatAnExactDoubleWritesThroughFmt) {
  const char* const texts[] = {"0.125",  "-0.125", "2.5",     "-2.5",          "1234.5",
                               "0.0625", "0",      "-0",      "9.96875",       "99999.5",
                               "1e10",   "-1e15",  "1048576", "0.00048828125", "7.5e-1"};
  const char* const requests[] = {
      "{:.2f}",  "{:.0e}",   "{:.3e}",  "{:.3g}",    "{:#.3g}", "{:.1%}",  "{:,.2f}", "{:>10.1e}",
      "{:+.4g}", "{:.0g}",   "{:g}",    "{:e}",      "{:f}",    "{:%}",    "{:z.0f}", "{:#.0f}",
      "{:.1}",   "{:010.3}", "{:_.1f}", "{:^12.2g}", "{:.20e}", "{:.60g}", "{:#g}",   "{:z.1e}"};
  difference_log log;
  for (const char* text : texts) {
    const double value = std::strtod(text, nullptr);
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      for (const char* request : requests) {
        log.check(
            fmt::format(fmt::runtime(request), fixfmt::rounded(fixfmt::decimal_string(text), rule)),
            fmt::format(fmt::runtime(request), fixfmt::rounded(value, rule)),
            std::string(request) + " of " + text + " under " +
                std::to_string(static_cast<int>(rule)));
      }
    }
  }
}

TEST(DecimalSources, ThroughFmtTakeGroupingZeroSignAndTheOtherTypes) {
  using fixfmt::decimal_string;
  using fixfmt::rounded;
  EXPECT_EQ(fmt::format("{:_.1f}", rounded(decimal_string(std::string(20, '9') + ".96"))),
            "100_000_000_000_000_000_000.0");
  EXPECT_EQ(fmt::format("{:z.2f}|{:.2f}", rounded(decimal_string("-0.004")),
                        rounded(decimal_string("-0.004"))),
            "0.00|-0.00");
  EXPECT_EQ(
      fmt::format("{:z}|{}", rounded(decimal_string("-0.000")), rounded(decimal_string("-0.000"))),
      "0.000|-0.000");
  EXPECT_EQ(fmt::format("{:.3g}|{:.3g}|{:g}", rounded(decimal_string("0.00012345")),
                        rounded(decimal_string("1234567")), rounded(fixfmt::scaled(15, 1))),
            "0.000123|1.23e+06|1.5");
  EXPECT_EQ(fmt::format("{:.2e}", rounded(decimal_string("9.995"), fixfmt::rounding::half_even)),
            "1.00e+01");
  EXPECT_EQ(fmt::format(L"{:>8.1f}", rounded(fixfmt::scaled(-125, 2))), L"    -1.3");
  EXPECT_EQ(fmt::format("{:.2e}", rounded(decimal_string("1e-99999"))), "1.00e-99999");
  EXPECT_EQ(fmt::format("{:.2f}", rounded(decimal_string("1e-999999999999"))), "0.00");
#if FIXFMT_HAS_EXCEPTIONS
  for (const char* text : {"", "1e", "+1", " 1", "0x1", "inf", "1.2.3", "--1"}) {
    EXPECT_THROW(static_cast<void>(fmt::format("{:.2f}", rounded(decimal_string(text)))),
                 fmt::format_error)
        << text;
    EXPECT_THROW(static_cast<void>(fmt::format("{}", rounded(decimal_string(text)))),
                 fmt::format_error)
        << text;
  }
  // An exponent whose digits a count of decimals could not reach.
  EXPECT_THROW(static_cast<void>(fmt::format("{:.2e}", rounded(decimal_string("1e+9999999999")))),
               fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format("{:.2e}", rounded(decimal_string("1e-999999999999")))),
               fmt::format_error);
  EXPECT_THROW(static_cast<void>(fmt::format("{:.2f}", rounded(decimal_string("1e+9999999999")))),
               fmt::format_error);
#endif
}
#endif

#ifdef FIXFMT_HAS_STD_FORMAT
TEST(DecimalSources, ThroughStdFormatWithTheFloatOptions) {
  difference_log log;
  for (const format_case& c : format_cases) {
    const auto rule = static_cast<fixfmt::rounding>(c.rule);
    const fixfmt::rounded_number number = fixfmt::rounded(fixfmt::decimal_string(c.text), rule);
    log.check(std::vformat(c.request, std::make_format_args(number)), c.expected,
              std::string(c.request) + " of " + c.text);
  }
#if FIXFMT_HAS_EXCEPTIONS
  EXPECT_THROW(static_cast<void>(std::format("{}", fixfmt::rounded(fixfmt::decimal_string("1e")))),
               std::format_error);
#endif
  EXPECT_EQ(std::format("{:+.1f}", fixfmt::rounded(fixfmt::scaled(5, 2))), "+0.1");
}
#endif

}  // namespace
