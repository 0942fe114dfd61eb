// fixfmt::from_chars, decimal text into integer units at a scale: against a table that Python's
// decimal module works out (tools/parse_cases.py, run at build time) under every rule and for
// every integer type; against std::from_chars's reading of the same texts as doubles for where the
// number ends; and long texts and far exponents against the short texts they equal.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt_test::decimal_of;

#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 int_128;
__extension__ typedef unsigned __int128 uint_128;
using widest_signed = int_128;
#else
using widest_signed = long long;
#endif

template <class... Types>
struct type_list {};
using every_type =
    type_list<signed char, unsigned char, char, short, unsigned short, int, unsigned, long,
              unsigned long, long long, unsigned long long, wchar_t, char16_t, char32_t
#if defined(__cpp_char8_t)
              ,
              char8_t
#endif
#if defined(__SIZEOF_INT128__)
              ,
              int_128, uint_128
#endif
              >;

template <class Int>
constexpr bool is_signed_type = Int(-1) < Int(0);

template <class Int>
Int greatest() {
  if constexpr (is_signed_type<Int>) {
    constexpr Int quarter = Int(Int(1) << (8 * sizeof(Int) - 2));
    return Int(quarter - 1 + quarter);
  } else {
    return Int(~Int(0));
  }
}

template <class Int>
Int least() {
  if constexpr (is_signed_type<Int>) {
    return Int(-greatest<Int>() - 1);
  } else {
    return Int(0);
  }
}

// -1, 0 or 1 as the integer written `a` is below, equal to or above the one written `b` (both
// without leading zeros, "0" unsigned).
int compare_integers(const std::string& a, const std::string& b) {
  const bool a_negative = a[0] == '-';
  const bool b_negative = b[0] == '-';
  if (a_negative != b_negative) {
    return a_negative ? -1 : 1;
  }
  const std::string x = a_negative ? a.substr(1) : a;
  const std::string y = b_negative ? b.substr(1) : b;
  int magnitude = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
  magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
  return a_negative ? -magnitude : magnitude;
}

template <class Int>
bool in_range(const std::string& units) {
  return compare_integers(decimal_of(least<Int>()), units) <= 0 &&
         compare_integers(units, decimal_of(greatest<Int>())) <= 0;
}

struct parse_case {
  const char* text;
  int scale;
  int consumed;       // -1: no number
  const char* units;  // one integer, or one for each rule apart by spaces
};

#if defined(FIXFMT_PARSE_CASES)
const parse_case parse_cases[] = {
#include "parse_cases.inc"
};
#endif

// What one call must give: `ptr` at `consumed` characters (at the start for no number), and the
// units when `units` is in the type's range, else result_out_of_range; on any error, `units` as it
// was. Returns a description of the first difference, or "" for none.
template <class Int>
std::string check_call(const std::string& text, int scale, fixfmt::rounding rule,
                       std::ptrdiff_t consumed, const std::string& units) {
  const Int canary = Int(90);
  Int got = canary;
  const char* const first = text.data();
  const std::from_chars_result result =
      fixfmt::from_chars(first, first + text.size(), got, scale, rule);
  std::errc expected_error = std::errc();
  if (consumed < 0) {
    expected_error = std::errc::invalid_argument;
  } else if (!in_range<Int>(units)) {
    expected_error = std::errc::result_out_of_range;
  }
  const char* const expected_end = first + (consumed < 0 ? 0 : consumed);
  const bool right = result.ec == expected_error && result.ptr == expected_end &&
                     (expected_error == std::errc() ? decimal_of(got) == units : got == canary);
  if (right) {
    return "";
  }
  return "\"" + text.substr(0, 80) + "\" at scale " + std::to_string(scale) + " under rule " +
         std::to_string(static_cast<int>(rule)) + " into a type of " + std::to_string(sizeof(Int)) +
         " bytes" + (is_signed_type<Int> ? " (signed)" : "") + ": got " + decimal_of(got) +
         ", error " + std::to_string(static_cast<int>(result.ec)) + ", read " +
         std::to_string(result.ptr - first) + "; expected " + (consumed < 0 ? "no number" : units) +
         ", read " + std::to_string(consumed < 0 ? 0 : consumed);
}

std::string check_every_type(type_list<>, const std::string&, int, fixfmt::rounding, std::ptrdiff_t,
                             const std::string&) {
  return "";
}

// The first difference over the types, or "".
template <class First, class... Rest>
std::string check_every_type(type_list<First, Rest...>, const std::string& text, int scale,
                             fixfmt::rounding rule, std::ptrdiff_t consumed,
                             const std::string& units) {
  const std::string difference = check_call<First>(text, scale, rule, consumed, units);
  if (!difference.empty()) {
    return difference;
  }
  return check_every_type(type_list<Rest...>{}, text, scale, rule, consumed, units);
}

// Checks a text under every rule and for every type; at most a few differences are reported.
class difference_log {
 public:
  void check(const std::string& text, int scale, std::ptrdiff_t consumed,
             const std::vector<std::string>& units) {
    for (std::size_t rule = 0; rule < std::size(fixfmt::rounding_rules); ++rule) {
      const std::string difference = check_every_type(
          every_type{}, text, scale, fixfmt::rounding_rules[rule], consumed, units[rule]);
      if (!difference.empty() && ++count_ <= 20) {
        ADD_FAILURE() << difference;
      }
    }
  }

 private:
  int count_ = 0;
};

#if defined(FIXFMT_PARSE_CASES)
TEST(FromChars, MatchesTheDecimalTableUnderEveryRuleForEveryType) {
  difference_log log;
  for (const parse_case& c : parse_cases) {
    log.check(c.text, c.scale, c.consumed, fixfmt_test::split_by_rule(c.units));
  }
}
#endif

// Units that no type holds (10^50).
const std::string beyond_every_type = "1" + std::string(50, '0');

// A long text gives, under every rule and for every type, what the short text it equals gives
// (the table holds each short one), read into the widest type.
void expect_same_as(const std::string& long_text, const std::string& short_text, int scale) {
  std::vector<std::string> units;
  for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
    widest_signed value = 0;
    const char* const first = short_text.data();
    const auto result = fixfmt::from_chars(first, first + short_text.size(), value, scale, rule);
    ASSERT_EQ(result.ptr, first + short_text.size()) << short_text;
    if (result.ec == std::errc::result_out_of_range) {
      units.push_back(beyond_every_type);
    } else {
      ASSERT_EQ(result.ec, std::errc()) << short_text;
      units.push_back(decimal_of(value));
    }
  }
  difference_log log;
  log.check(long_text, scale, static_cast<std::ptrdiff_t>(long_text.size()), units);
}

TEST(FromChars, LongTextsGiveWhatTheShortTextsTheyEqualGive) {
  const std::string zeros(100000, '0');
  const std::string some_zeros(31, '0');  // past scale 30's first dropped place
  for (const int scale : {0, 2, 30}) {
    for (const std::string sign : {"", "-"}) {
      // Zeros between the point and the first digit, far below the last place kept.
      expect_same_as(sign + "0." + zeros + "1", sign + "0." + some_zeros + "1", scale);
      expect_same_as(sign + "0." + zeros + "5", sign + "0." + some_zeros + "5", scale);
      // Leading zeros, which do not count.
      expect_same_as(sign + zeros + "123.455", sign + "123.455", scale);
      expect_same_as(sign + zeros + "." + zeros + "1e100001", sign + "1", scale);
      // Trailing zeros past a tie, and a last non-zero digit far past it.
      expect_same_as(sign + "2.5" + zeros, sign + "2.5", scale);
      expect_same_as(sign + "2.5" + zeros + "1", sign + "2.5" + some_zeros + "1", scale);
      expect_same_as(sign + "0.125" + zeros + "e1", sign + "1.25", scale);
      // A long string of nines, which a round up carries all through.
      expect_same_as(sign + "0." + std::string(100000, '9'), sign + "0." + std::string(32, '9'),
                     scale);
      // Many digits brought back by a long exponent.
      expect_same_as(sign + "1" + zeros + "e-99990", sign + "10000000000", scale);
      expect_same_as(sign + "12345" + zeros + "e-100002", sign + "123.45", scale);
    }
  }
  // The text's end is found past 100,000 digits of an exponent too.
  expect_same_as("1.5e-" + zeros + "1", "1.5e-1", 2);
  expect_same_as("1.5e+" + zeros + "2", "150", 0);
}

// One row for each rule, in the order of rounding_rules: the outcome stated by the rules'
// definitions, with no reference to compute it from (Python's decimal module does not take these
// exponents).
struct stated_case {
  std::string text;
  int scale;
  const char* units;  // as in the table; "" where no type holds them
};

TEST(FromChars, FarExponentsAreExact) {
  const std::string far = "99999999999999999999";  // past long long's range
  const std::string very_far(400, '9');
  const stated_case cases[] = {
      // Far below the last place: a rest below half, which only the rules away from zero raise.
      {"1e-" + far, 2, "0 0 0 0 1 1 0 0 0"},
      {"-1e-" + far, 2, "0 0 0 0 -1 0 -1 0 0"},
      {"9.99e-" + very_far, 30, "0 0 0 0 1 1 0 0 0"},
      {"-5e-" + very_far, 0, "0 0 0 0 -1 0 -1 0 0"},
      {"1e-9223372036854775808", INT_MAX, "0 0 0 0 1 1 0 0 0"},
      {"0e-" + far, 2, "0"},
      {"-0.000e-" + very_far, 2, "0"},
      // Far above: zero stays zero; anything else is out of every range.
      {"0e" + far, 2, "0"},
      {"-0.0e+" + very_far, 2, "0"},
      {"0e9223372036854775807", INT_MAX, "0"},
      {"1e" + far, 0, ""},
      {"-0.0001e+" + far, 0, ""},
      {"1e9223372036854775807", 0, ""},
      {"1e9223372036854775808", 0, ""},
      {"1", INT_MAX, ""},
      // The largest scale and an exponent that meet in the middle: a tie at 12.5.
      {"1e-2147483647", INT_MAX, "1"},
      {"1.25e-2147483646", INT_MAX, "13 12 12 12 13 13 12 13 12"},
      {"-1.25e-2147483646", INT_MAX, "-13 -12 -12 -12 -13 -12 -13 -12 -13"},
  };
  difference_log log;
  for (const stated_case& c : cases) {
    std::vector<std::string> units = fixfmt_test::split_by_rule(c.units);
    if (units[0].empty()) {
      units.assign(units.size(), beyond_every_type);
    }
    log.check(c.text, c.scale, static_cast<std::ptrdiff_t>(c.text.size()), units);
  }
}

TEST(FromChars, ANegativeScaleIsRefused) {
  for (const int scale : {-1, -2, INT_MIN}) {
    long long units = 7;
    const char text[] = "12.5";
    const auto result = fixfmt::from_chars(text, text + 4, units, scale);
    EXPECT_EQ(result.ec, std::errc::invalid_argument);
    EXPECT_EQ(result.ptr, text);
    EXPECT_EQ(units, 7);
  }
}

TEST(FromChars, ARuleOutsideTheEnumerationRoundsHalfUp) {
  const auto unknown = static_cast<fixfmt::rounding>(std::size(fixfmt::rounding_rules) + 3);
  for (const char* text : {"2.5", "-2.5", "2.4", "0.05", "-3.5"}) {
    long long expected = 0;
    long long units = 0;
    const char* const last = text + std::strlen(text);
    fixfmt::from_chars(text, last, expected, 0, fixfmt::rounding::half_up);
    const auto result = fixfmt::from_chars(text, last, units, 0, unknown);
    EXPECT_EQ(result.ec, std::errc());
    EXPECT_EQ(units, expected) << text;
  }
}

// The amounts that the benchmark reads: k cents as "%.2f" texts of k / 100, which are exact at
// scale 2 under every rule.
TEST(FromChars, ReadsPrintedCentsBackExactly) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<long long> cents(-50000000, 49999999);
  for (int i = 0; i < 20000; ++i) {
    const long long k = i < 2 ? (i == 0 ? -50000000 : 49999999) : cents(rng);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(k) / 100);
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      long long units = 0;
      const auto result = fixfmt::from_chars(text, text + length, units, 2, rule);
      ASSERT_EQ(result.ec, std::errc()) << text;
      ASSERT_EQ(result.ptr, text + length) << text;
      ASSERT_EQ(units, k) << text;
    }
  }
}

// Where the number ends, and whether there is one, as std::from_chars finds for a double; except
// that this grammar has no infinity and no NaN.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
void expect_same_end_as_double(const std::string& text) {
  double value = 0;
  const char* const first = text.data();
  const char* const last = first + text.size();
  const std::from_chars_result theirs = std::from_chars(first, last, value);
  long long units = 0;
  const std::from_chars_result ours = fixfmt::from_chars(first, last, units, 2);
  if (theirs.ec == std::errc::invalid_argument) {
    EXPECT_EQ(ours.ec, std::errc::invalid_argument) << '"' << text << '"';
    EXPECT_EQ(ours.ptr, first) << '"' << text << '"';
  } else {
    EXPECT_NE(ours.ec, std::errc::invalid_argument) << '"' << text << '"';
    EXPECT_EQ(ours.ptr - first, theirs.ptr - first) << '"' << text << '"';
  }
}

TEST(FromChars, EndsWhereStdFromCharsEndsADouble) {
  for (const char* text : {"1e",
                           "1e+",
                           "1e-",
                           "1E5",
                           "1e-0",
                           ".",
                           "-",
                           "-.",
                           "-.5",
                           ".5",
                           "1.",
                           "-1.",
                           "00012",
                           "1.5e",
                           "1.5e-",
                           "1.e5",
                           "1.e",
                           "+1",
                           " 1",
                           "0x1",
                           "-0x10",
                           "",
                           "e5",
                           "-e5",
                           ".e5",
                           "1e+5x",
                           "1.2.3",
                           "--1",
                           "-+1",
                           "1e5.5",
                           "1e5e5",
                           "1ee5",
                           "12,5",
                           "1_000",
                           "5\t",
                           "0.5e+",
                           "7E-",
                           "1e400",
                           "-1e-400",
                           "123.455",
                           "0e99999999999999999999"}) {
    expect_same_end_as_double(text);
  }
  // Random texts of up to 16 characters from the grammar's and a few others, long enough to be
  // read eight at a time.
  const char alphabet[] = "0123456789..--++eeEEx ";
  std::mt19937 rng(11);
  for (int i = 0; i < 50000; ++i) {
    std::string text(rng() % 17, ' ');
    for (char& c : text) {
      c = alphabet[rng() % (sizeof alphabet - 1)];
    }
    expect_same_end_as_double(text);
  }
}
#endif

TEST(FromChars, ReadsNoInfinityNanOrLeadingPlus) {
  for (const char* text : {"inf", "-inf", "infinity", "nan", "-nan", "nan(1)", "+1", "+.5", " 1"}) {
    int units = 3;
    const auto result = fixfmt::from_chars(text, text + std::strlen(text), units, 0);
    EXPECT_EQ(result.ec, std::errc::invalid_argument) << text;
    EXPECT_EQ(result.ptr, text) << text;
    EXPECT_EQ(units, 3);
  }
}

// The types that from_chars takes: integers of any kind but bool, not const, no floating type.
template <class T, class = void>
struct takes : std::false_type {};
template <class T>
struct takes<T, std::void_t<decltype(fixfmt::from_chars(nullptr, nullptr, std::declval<T&>(), 0))>>
    : std::true_type {};
static_assert(takes<long long>::value && takes<unsigned char>::value && takes<char32_t>::value);
static_assert(!takes<bool>::value && !takes<const int>::value && !takes<double>::value);
#if defined(__SIZEOF_INT128__)
static_assert(takes<int_128>::value && takes<uint_128>::value);
#endif

}  // namespace
