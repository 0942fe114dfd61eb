// The buffer and string forms: to_chars of a value and of a record, and to_string.
#include <format/layout/range_sink.h>
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <iterator>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "exact_reference.h"
#include "value_sample.h"
#include "written.h"

namespace {

using fixfmt::fixed_field;

// What to_chars writes for a value into a buffer of `size` characters, or "(too large)".
std::string chars_of(long double value, int decimals, std::size_t size = 20000) {
  std::string buffer(size, '\0');
  const auto result = fixfmt::to_chars(&buffer[0], &buffer[0] + size, value, decimals);
  if (result.ec == std::errc::value_too_large) {
    // On refusal the returned pointer is the end of the range, as with std::to_chars, so it says
    // nothing about how much room was needed.
    EXPECT_EQ(result.ptr, &buffer[0] + size);
    return "(too large)";
  }
  EXPECT_EQ(result.ec, std::errc());
  // The returned pointer is one past the last character written, so the distance to it is the
  // length and the unused zero bytes are cut off.
  return buffer.substr(0, static_cast<std::size_t>(result.ptr - buffer.data()));
}

TEST(ToChars, WritesTheValueAloneRoundedHalfUp) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  struct example {
    long double value;
    int decimals;
    const char* expected;
  };
  // 0.125, 2.5 and -1.25 are exact in binary and therefore true ties; half up raises their
  // magnitude, so -1.25 gives -1.3 and not -1.2. 9.9999 carries into a new leading digit, -1
  // decimals gives six, and zeros, infinities and NaNs keep their sign.
  const example examples[] = {
      {9.9999, 3, "10.000"},
      {0.125, 2, "0.13"},
      {2.5, 0, "3"},
      {-1.25, 1, "-1.3"},
      {-0.0, 2, "-0.00"},
      {1.05, -1, "1.050000"},
      {1e22, 0, "10000000000000000000000"},
      {inf, 3, "inf"},
      {-inf, 0, "-inf"},
      {nan, 2, "nan"},
      {-nan, 2, "-nan"},
  };
  for (const example& e : examples) {
    EXPECT_EQ(chars_of(e.value, e.decimals), e.expected) << static_cast<double>(e.value);
  }
}

TEST(ToChars, MatchesTheExactReferenceOverTheWideSample) {
  int mismatches = 0;
  for (const fixfmt_test::sample_case& c : fixfmt_test::value_sample(10000)) {
    // The reference gets the magnitude only, so the sign is put back from signbit, which also
    // finds it on a negative zero, where value < 0 would not.
    const std::string expected =
        (std::signbit(c.value) ? "-" : "") +
        fixfmt_test::round_half_up(fixfmt_test::exact_decimal_long(std::fabs(c.value)), c.decimals);
    const std::string actual = chars_of(c.value, c.decimals);
    // Every mismatch is counted, but only the first ten are printed, to keep a broad failure
    // readable.
    if (actual != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << c.value << " with " << c.decimals << " decimals\n  wrote "
                    << actual.substr(0, 150) << "\n  expected " << expected.substr(0, 150);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// An exact-size buffer succeeds; one byte short, or empty, is refused with nothing written past
// its end.
TEST(ToChars, RefusesAShortBufferWithoutWritingPastIt) {
  const fixed_field records[] = {fixed_field(9.9999, 15, 3),
                                 fixed_field(-1.25, 8, 2),
                                 fixed_field(123456789.5, 0, 0),
                                 fixed_field(0.1, 0, 300),
                                 fixed_field(std::numeric_limits<double>::infinity(), 10, 2),
                                 fixed_field(9.9999, -1, -1),
                                 fixed_field(std::ldexp(1.0L, 200), 0, 70)};
  for (const fixed_field& record : records) {
    const std::string text = fixfmt_test::written(record);
    // One character to spare, an exact fit, one short, and nothing at all.
    for (const std::size_t size : {text.size() + 1, text.size(), text.size() - 1, std::size_t{0}}) {
      // Four guard characters follow the text's length, so a write past the range given lands in
      // memory the test owns and shows as a changed '#'.
      std::string buffer(text.size() + 4, '#');
      char* const first = &buffer[0];
      const auto result = fixfmt::to_chars(first, first + size, record);
      if (size >= text.size()) {
        EXPECT_EQ(result.ec, std::errc());
        EXPECT_EQ(result.ptr, first + text.size());
        EXPECT_EQ(buffer.substr(0, text.size()), text);
      } else {
        EXPECT_EQ(result.ec, std::errc::value_too_large) << text << " into " << size;
        EXPECT_EQ(result.ptr, first + size);
      }
      // After a success the guard starts at the end of the text, even with a character to spare;
      // after a refusal it starts at the end of the range, and what lies inside the range is left
      // unspecified.
      EXPECT_EQ(buffer.find_first_not_of('#', std::min(size, text.size())), std::string::npos)
          << "wrote past the end: " << text << " into " << size;
    }
  }
  char none[1] = {'#'};
  EXPECT_EQ(fixfmt::to_chars(none, none, 1.0L, 0).ec, std::errc::value_too_large);
  EXPECT_EQ(fixfmt::to_chars(none, none + 1, 1.0L, 1).ec, std::errc::value_too_large);
  // 1e10 has 11 digits, so with the point and the decimals this asks for 2000000012 characters,
  // close to the largest int.
  EXPECT_EQ(fixfmt::to_chars(none, none + 1, 1e10L, 2000000000).ec, std::errc::value_too_large);
  // Two of the calls above had room for one character, and even that must stay untouched when a
  // plain value is refused.
  EXPECT_EQ(none[0], '#');
}

// Writes `value` at `decimals` by `rule` into exactly the room of its text (the exact reference's)
// and into one character less, with guards on either side: the text, whole, or the refusal, with
// nothing written outside the text. Counts what is wrong in `mismatches`, naming the first few.
void check_in_own_room(double value, int decimals, fixfmt::rounding rule, int& mismatches) {
  const bool negative = std::signbit(value);
  const std::string text =
      (negative ? "-" : "") + fixfmt_test::round_exact(fixfmt_test::exact_decimal(std::fabs(value)),
                                                       decimals, rule, negative);
  constexpr std::size_t guard = 40;
  for (const std::size_t size : {text.size(), text.size() - 1}) {
    std::string memory(guard + size + guard, '#');
    char* const first = &memory[guard];
    const auto result = fixfmt::to_chars(first, first + size, value, decimals, rule);
    const bool fits = size == text.size();
    const std::string written(first, fits ? text.size() : 0);
    const bool right =
        fits ? result.ec == std::errc() && result.ptr == first + size && written == text
             : result.ec == std::errc::value_too_large && result.ptr == first + size &&
                   memory == std::string(memory.size(), '#');
    const bool guarded = memory.substr(0, guard) == std::string(guard, '#') &&
                         memory.substr(guard + size) == std::string(guard, '#');
    if ((!right || !guarded) && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " at " << decimals << " decimals, rule "
                    << static_cast<int>(rule) << ", room " << size << ": wrote " << memory
                    << ", expected " << text;
    }
  }
}

// Zero and values too small to show, of either sign, under every rule, at each count of decimals
// from none to past the short field's bound, in their own room. (The short field is laid out with
// stores worked out from its length; a store past the text would show in the guard after it.)
TEST(ToChars, WritesValuesTooSmallToShowExactlyInTheirOwnRoom) {
  const double values[] = {0.0, std::numeric_limits<double>::denorm_min(), std::ldexp(1.0, -70),
                           std::ldexp(1.5, -200), std::ldexp(1.0, -1022)};
  int mismatches = 0;
  for (const double magnitude : values) {
    for (const double value : {magnitude, -magnitude}) {
      for (int decimals = 0; decimals <= 40; ++decimals) {
        for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
          check_in_own_room(value, decimals, rule, mismatches);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Values with a fraction of one word, 1 to 16 integer digits and up to 19 decimals (the one
// multiply's field, written whole into a text of its own and copied out by its length), of either
// sign, under every rule, in their own room; carries into a new integer digit among them.
TEST(ToChars, WritesOneBlockFieldsExactlyInTheirOwnRoom) {
  std::vector<double> values = {0.3, 0.96, 9.996, 999.9996, std::ldexp(1.0, 52) - 0.5};
  for (int digits = 1; digits <= 16; ++digits) {
    values.push_back(1.2345678901234567 * std::pow(10.0, digits - 1));
  }
  int mismatches = 0;
  for (const double magnitude : values) {
    for (const double value : {magnitude, -magnitude}) {
      for (int decimals = 0; decimals <= 19; ++decimals) {
        for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
          check_in_own_room(value, decimals, rule, mismatches);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The record's forms write byte for byte what the insertion writes into a fresh stream.
// A range sink of either character type takes a run that fits and drops whole, from then on,
// one that does not, at any count up to the largest, and writes nothing for a count below one.
template <class CharT>
void check_range_sink() {
  // INT_MAX + 1LL would turn negative if narrowed to int, and LLONG_MAX would overflow if added to
  // a position before being compared with the room left.
  constexpr long long counts[] = {LLONG_MAX, LLONG_MAX - 1, INT_MAX + 1LL, INT_MAX, 9, 0,
                                  -1,        INT_MIN,       LLONG_MIN};
  for (const long long count : counts) {
    // The sink gets eight of the ten zeroed elements; the last two are there to catch an overrun.
    std::array<CharT, 10> out{};
    fixfmt::detail::basic_range_sink<CharT> sink(out.data(), out.data() + 8);
    sink.put(CharT('a'));
    sink.put_repeated(CharT('b'), count);
    // The 'a' has taken one of the eight places, so seven are left. Zero and negative counts also
    // fit: they write nothing and do not fail the sink.
    const bool fits = count <= 7;
    EXPECT_EQ(sink.failed(), !fits) << count;
    EXPECT_EQ(sink.next() - out.data(), 1 + (fits && count > 0 ? count : 0)) << count;
    sink.put_ascii("cd");
    EXPECT_EQ(out[8], CharT()) << count;       // never past the range
    EXPECT_EQ(sink.failed(), !fits) << count;  // once failed, failed from then on
    CharT* const next = sink.next();
    const long long room = out.data() + 8 - next;
    // Unlike put_repeated, claim refuses a negative count. For count 0 the sink holds "acd", so
    // five places are left and claim returns the current position; for -1 it returns null.
    const bool refused = sink.failed() || count < 0 || count > room;
    EXPECT_EQ(sink.claim(count), refused ? nullptr : next) << count;
  }
}

TEST(RangeSink, DropsWholeWhatDoesNotFitAtEveryCount) {
  check_range_sink<char>();
  check_range_sink<wchar_t>();
}

TEST(ToChars, RecordFormsMatchTheStreamOnARandomSample) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> magnitude(-30, 30);
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {inf, -inf, std::nan(""), -std::nan(""), 0.0, -0.0, 0.5, 2.5};
  for (int i = 0; i < 20000; ++i) {
    // Every fiftieth value is a special one, so each of the eight comes up 50 times in the 20000
    // rounds.
    const double value = i % 50 == 0 ? specials[(i / 50) % 8]
                                     : std::pow(10.0, magnitude(rng)) * (rng() % 2 ? 1 : -1);
    // Widths run from -5 to 34 and decimals from -5 to 24, so negative arguments are covered too.
    const int width = static_cast<int>(rng() % 40) - 5;
    const int decimals = static_cast<int>(rng() % 30) - 5;
    const auto mode = fixfmt::rounding_rules[rng() % std::size(fixfmt::rounding_rules)];
    const fixed_field record(value, width, decimals, mode);
    const std::string expected = fixfmt_test::written(record);
    // Values stay below about 1e30, so the longest text is a sign, 31 digits, a point and 24
    // decimals, 57 characters, and a refusal here is a real failure.
    char buffer[128];
    const auto result = fixfmt::to_chars(buffer, buffer + sizeof buffer, record);
    ASSERT_EQ(result.ec, std::errc());
    ASSERT_EQ(std::string(buffer, result.ptr), expected)
        << value << " width " << width << " decimals " << decimals;
    ASSERT_EQ(fixfmt::to_string(record), expected);
  }
}

TEST(ToString, WritesLongFieldsWhole) {
  EXPECT_EQ(fixfmt::to_string(fixed_field(1.5, 100000, 2)).size(), 100000u);
  const std::string many = fixfmt::to_string(fixed_field(1.0 / 3, 0, 100000));
  // The digit 0, the point and 100000 decimals.
  EXPECT_EQ(many.size(), 100002u);
  EXPECT_EQ(many.substr(0, 20), "0.333333333333333314");
  // The double nearest 1/3 is a multiple of 2^-54, so its expansion ends after 54 decimals, at
  // index 55; from index 60 on there can only be zeros.
  EXPECT_EQ(many.find_first_not_of('0', 60), std::string::npos);
}

}  // namespace
