// The {fmt} formatter, for char and wchar_t: the record's text, placed by fill, alignment, 0 and
// width as {fmt} places a number; the sign and L options as the insertion with showpos and an
// imbued locale writes; any other format option refused.
#include <format/fmt>

#include <fmt/xchar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <list>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "formatter_cases.h"

namespace {

using fixfmt::fixed_field;

#ifdef FIXFMT_BAD_OPTION
// Built only by the test that expects this not to compile: {fmt} checks the options at compile
// time.
const std::string rejected = fmt::format(FMT_STRING("{:.3}"), fixed_field(1, 8, 2));
#endif

std::vector<fixed_field> sample_records() {
  std::mt19937_64 rng(91);
  std::uniform_real_distribution<double> magnitude(-20, 20);
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<fixed_field> records = {fixed_field(inf, 10, 2), fixed_field(-inf, 3, 0),
                                      fixed_field(std::nan(""), 8, 1), fixed_field(0.125, -1, -1),
                                      fixed_field(-0.0, 6, 2)};
  for (int i = 0; i < 3000; ++i) {
    const double value = std::pow(10.0, magnitude(rng)) * (i % 3 == 0 ? -1 : 1);
    records.emplace_back(value, static_cast<int>(rng() % 30) - 3, static_cast<int>(rng() % 25) - 3,
                         fixfmt::rounding_rules[rng() % std::size(fixfmt::rounding_rules)]);
  }
  return records;
}

TEST(FmtFormatter, WritesTheRecordsText) {
  for (const fixed_field& f : sample_records()) {
    ASSERT_EQ(fmt::format("{}", f), fixfmt::to_string(f));
  }
  EXPECT_EQ(fmt::format("{}|{}", fixed_field(9.9999, 15, 3), fixed_field(0.125, 0, 2)),
            "         10.000|0.13");
  EXPECT_EQ(fmt::format("{}", fixed_field(1.0 / 3, 0, 500)).size(), 502u);  // past any buffer
  // Megabytes of zeros, asked of the buffer at once.
  const fixed_field longest(-2.0 / 3, 0, 3 << 20);
  EXPECT_EQ(fmt::format("{}", longest), fixfmt::to_string(longest));
}

// Short padded fields, the commonest through a formatter: up to 8 integer digits and 8 decimals
// (a value of up to 10^8, a multiple of 10^-9 or near one, either sign) in widths from none to
// 24, so that the fill, sign and integer digits before the point take from 1 to 23 characters.
// Under half even each is std::to_chars's text, padded on the left to the width.
TEST(FmtFormatter, PadsShortFieldsAsToCharsWritesThemUnderHalfEven) {
  std::mt19937_64 rng(2027);
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(rng() % 9);  // 0: below 1
    const auto scale = static_cast<std::int64_t>(std::pow(10.0, 9 + digits - 1));
    const double value = static_cast<double>(static_cast<std::int64_t>(rng() % scale)) / 1e9 *
                         (rng() % 2 == 0 ? -1 : 1);
    const int decimals = static_cast<int>(rng() % 9);
    const int width = static_cast<int>(rng() % 25);
    char expected[64];
    const auto end = std::to_chars(expected, expected + sizeof expected, value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    std::string text(expected, end);
    text.insert(0, static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))),
                ' ');
    const fixed_field f(value, width, decimals, fixfmt::rounding::half_even);
    ASSERT_EQ(fmt::format("{}", f), text) << value << " " << width << " " << decimals;
    fmt::memory_buffer buffer;
    fmt::format_to(fmt::appender(buffer), "{}", f);
    ASSERT_EQ(fmt::to_string(buffer), text);
    std::vector<char> raw(text.size() + 1, '#');
    ASSERT_EQ(std::string(raw.data(), fmt::format_to(raw.data(), "{}", f)), text);
    ASSERT_EQ(raw[text.size()], '#');  // nothing past the text
    ASSERT_EQ(fixfmt::to_string(f), text);
  }
}

// The same text into every kind of output: a string, a container behind a back inserter (which
// grows by each text's size), a raw pointer, a counted and a truncated output, and a buffer with
// less free room than the field (the text then goes the general way).
TEST(FmtFormatter, WritesTheSameTextIntoEveryOutput) {
  std::vector<fixed_field> records = sample_records();
  records.emplace_back(1.0 / 3, 0, 500);  // past any buffer's room
  records.emplace_back(-2.5, 300, 1);     // the same, by its own width
  for (const fixed_field& f : records) {
    const std::string text = fixfmt::to_string(f);
    std::string appended = "<";
    fmt::format_to(std::back_inserter(appended), "{}>{}", f, 7);
    ASSERT_EQ(appended, "<" + text + ">7");
    std::vector<char> raw(text.size() + 2, '#');
    char* const end = fmt::format_to(raw.data(), "{}", f);
    ASSERT_EQ(std::string(raw.data(), end), text);
    ASSERT_EQ(raw[text.size()], '#');  // nothing past the text
    ASSERT_EQ(fmt::formatted_size("{}", f), text.size());
    const std::size_t half = text.size() / 2;
    const auto cut = fmt::format_to_n(raw.data(), half, "{}", f);
    ASSERT_EQ(cut.size, text.size());
    ASSERT_EQ(std::string(raw.data(), cut.out), text.substr(0, half));
    std::list<char> listed;  // behind a buffer of {fmt}'s that flushes when full
    fmt::format_to(std::back_inserter(listed), "{}", f);
    ASSERT_EQ(std::string(listed.begin(), listed.end()), text);
    for (const std::size_t filled : {0, 490, 495, 499}) {  // of the 500 characters held inline
      fmt::memory_buffer buffer;
      buffer.append(std::string(filled, '-'));
      fmt::format_to(fmt::appender(buffer), "{}|{}", f, f);
      ASSERT_EQ(fmt::to_string(buffer), std::string(filled, '-') + text + "|" + text);
    }
  }
}

// Record members at the ends of int, set by hand, through {fmt}'s buffer: the same text as
// to_string where it is short; where it is about 2^31 characters, its size and its start, counted
// and cut by {fmt} (a buffer that cannot make the whole field's room takes it run by run).
TEST(FmtFormatter, WritesRecordMembersAtTheEndsOfInt) {
  constexpr int members[] = {INT_MIN, -2, -1, 0, 3, 70};
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (const double value : {1.5, -2.25, 0.0, 1e300, inf, -std::nan("")}) {
    for (const int decimals : members) {
      for (const int int_width : members) {
        fixed_field f(value, 0, 0);
        f.decimals = decimals;
        f.int_width = int_width;
        const std::string text = fixfmt::to_string(f);
        ASSERT_EQ(fmt::format("{}", f), text) << decimals << " " << int_width;
        std::string appended;
        fmt::format_to(std::back_inserter(appended), "{}", f);
        ASSERT_EQ(appended, text) << decimals << " " << int_width;
      }
    }
  }
  fixed_field most_decimals(1.5, 0, 0);
  most_decimals.decimals = INT_MAX;
  EXPECT_EQ(fmt::formatted_size("{}", most_decimals), 2 + static_cast<std::size_t>(INT_MAX));
  fixed_field widest(-2.25, 0, 2);
  widest.int_width = INT_MAX;
  char head[8];
  const auto cut = fmt::format_to_n(head, sizeof head, "{}", widest);
  EXPECT_EQ(cut.size, 3 + static_cast<std::size_t>(INT_MAX));  // padded to INT_MAX, then ".25"
  EXPECT_EQ(std::string(head, sizeof head), std::string(sizeof head, ' '));
}

// A placement's width at the end of int, around fields at the end of int too: the counts add up
// without overflow, and the start of the text is the placement's.
TEST(FmtFormatter, PlacesFieldsInAWidthAtTheEndOfInt) {
  constexpr auto most = static_cast<std::size_t>(INT_MAX);
  const fixed_field short_one(-2.25, 0, 2);
  EXPECT_EQ(fmt::formatted_size("{:2147483647}", short_one), most);
  fixed_field widest(-2.25, 0, 2);
  widest.int_width = INT_MAX;
  EXPECT_EQ(fmt::formatted_size("{:*<2147483647}", widest), 3 + most);  // wider already
  fixed_field most_decimals(1.5, 0, 0);
  most_decimals.decimals = INT_MAX;
  EXPECT_EQ(fmt::formatted_size("{:^2147483647}", most_decimals), 2 + most);
  char head[8];
  const auto zeros = fmt::format_to_n(head, sizeof head, "{:02147483647}", short_one);
  EXPECT_EQ(zeros.size, most);
  EXPECT_EQ(std::string(head, sizeof head), "-0000000");
  const auto filled = fmt::format_to_n(head, sizeof head, "{:*>{}}", short_one, INT_MAX);
  EXPECT_EQ(filled.size, most);
  EXPECT_EQ(std::string(head, sizeof head), "********");
}

#if FIXFMT_HAS_EXCEPTIONS
// An allocator that refuses more than a few dozen characters, as a full memory would.
template <class T>
struct small_allocator {
  using value_type = T;
  small_allocator() = default;
  template <class U>
  small_allocator(const small_allocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (count > 64) {
      throw std::length_error("small_allocator");
    }
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* p, std::size_t count) noexcept { std::allocator<T>().deallocate(p, count); }
  friend bool operator==(const small_allocator&, const small_allocator&) { return true; }
  friend bool operator!=(const small_allocator&, const small_allocator&) { return false; }
};

// What the output throws as it grows reaches the caller, from a buffer of {fmt}'s own or from the
// container behind one, and the text that fitted before stays whole.
TEST(FmtFormatter, PassesOnWhatTheOutputThrows) {
  const fixed_field longer(1.0 / 3, 0, 200);
  fmt::basic_memory_buffer<char, 16, small_allocator<char>> buffer;
  EXPECT_THROW(fmt::format_to(fmt::appender(buffer), "{}", longer), std::length_error);
  std::vector<char, small_allocator<char>> container;
  EXPECT_THROW(fmt::format_to(std::back_inserter(container), "{}", longer), std::length_error);
  fmt::basic_memory_buffer<char, 16, small_allocator<char>> short_one;
  fmt::format_to(fmt::appender(short_one), "{}", fixed_field(-2.5, 0, 1));
  EXPECT_EQ(std::string(short_one.data(), short_one.size()), "-2.5");
}
#endif

// The record's field placed as {fmt} places a number: against {fmt}'s own fixed conversion of
// the same double with the same options, which rounds the exact value, ties to even, as
// half_even does.
TEST(FmtFormatter, PlacesTheRecordAsANumber) {
  std::vector<double> values = {-1.25, 0.5, 1234.5678, -0.0, 1e10, 3.0, 2.5};
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> magnitude(-6, 8);
  for (int i = 0; i < 200; ++i) {
    values.push_back(std::pow(10.0, magnitude(rng)) * (i % 2 == 0 ? -1 : 1));
  }
  const std::string patterns[] = {"{:12}",  "{:<12}",  "{:>12}",  "{:^12}", "{:*^13}",
                                  "{:012}", "{:+012}", "{: 012}", "{:+}",   "{:\u00b7>14}",
                                  "{:3}",   "{:0}",    "{:01}",   "{:-09}"};
  for (const double value : values) {
    for (const int decimals : {0, 2, 5}) {
      const fixed_field record(value, 0, decimals, fixfmt::rounding::half_even);
      for (const std::string& pattern : patterns) {
        const std::string as_double =
            pattern.substr(0, pattern.size() - 1) + "." + std::to_string(decimals) + "f}";
        ASSERT_EQ(fmt::format(fmt::runtime(pattern), record),
                  fmt::format(fmt::runtime(as_double), value))
            << pattern << " " << value;
      }
    }
  }
  EXPECT_EQ(fmt::format("[{:10}]", fixed_field(1.5, 0, 2)), "[      1.50]");
  EXPECT_EQ(fmt::format("{:08}", fixed_field(-1.25, 0, 2)), "-0001.25");
  EXPECT_EQ(fmt::format("{:*<10}", fixed_field(2.5, 0, 0)), "3*********");
  // An explicit alignment wins over 0, as the standard's std::format has it ({fmt} 9 pads a
  // double with zeros on its right there).
  EXPECT_EQ(fmt::format("{:<012}", fixed_field(-1.25, 0, 2)), "-1.25       ");
  EXPECT_EQ(fmt::format("{:>08}", fixed_field(-1.25, 0, 2)), "   -1.25");
  // Infinities and NaN are right-aligned too (where {fmt} 9 aligns its own on the left), and 0
  // pads them with the fill.
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(fmt::format("[{:8}]", fixed_field(inf, 0, 2)), "[     inf]");
  EXPECT_EQ(fmt::format("[{:+08}]", fixed_field(inf, 0, 2)), "[    +inf]");
  EXPECT_EQ(fmt::format("[{:*<8}]", fixed_field(-inf, 0, 2)), "[-inf****]");
  EXPECT_EQ(fmt::format("[{:08}]", fixed_field(std::nan(""), 0, 2)), "[     nan]");
}

// The record's own field comes first, then the format's width around it.
TEST(FmtFormatter, PlacesTheRecordsOwnFieldInTheWidth) {
  EXPECT_EQ(fmt::format("[{:10}]", fixed_field(1.5, 8, 2)), "[      1.50]");
  EXPECT_EQ(fmt::format("[{:<10}]", fixed_field(1.5, 8, 2)), "[    1.50  ]");
  EXPECT_EQ(fmt::format("[{:010}]", fixed_field(-1.25, 8, 2)), "[   -001.25]");
  EXPECT_EQ(fmt::format("[{:+6}]", fixed_field(1.5, 8, 2)), "[   +1.50]");  // wider already
  EXPECT_EQ(fmt::format("[{:08}]", fixed_field(std::nan(""), 4, 1)), "[     nan]");
}

// Fields and widths past 128 characters, against the record's text placed by hand: into a
// string, {fmt}'s memory buffer, a char*, an output behind a buffer that flushes when full, wide,
// under L, and with the width as a nested argument.
TEST(FmtFormatter, PlacesLongFieldsAsTheirTextPlacedByHand) {
  using fixfmt_test::inserted;
  using fixfmt_test::placed_by_hand;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  std::vector<char> raw(4096);
  for (const fixed_field& f : fixfmt_test::long_records()) {
    for (const fixfmt_test::placement_case& c : fixfmt_test::placement_cases) {
      const std::ios_base::fmtflags sign =
          c.plus ? std::ios_base::showpos : std::ios_base::fmtflags{};
      const std::string expected = placed_by_hand(inserted<char>(f, sign), c);
      const std::string options = std::string("{:") + c.options + "}";
      ASSERT_EQ(fmt::format(fmt::runtime(options), f), expected) << c.options;
      fmt::memory_buffer buffer;
      fmt::format_to(fmt::appender(buffer), fmt::runtime(options), f);
      ASSERT_EQ(fmt::to_string(buffer), expected) << c.options;
      char* const end = fmt::format_to(raw.data(), fmt::runtime(options), f);
      ASSERT_EQ(std::string(raw.data(), end), expected) << c.options;
      std::list<char> listed;
      fmt::format_to(std::back_inserter(listed), fmt::runtime(options), f);
      ASSERT_EQ(std::string(listed.begin(), listed.end()), expected) << c.options;
      const std::wstring wide_options(options.begin(), options.end());
      ASSERT_EQ(fmt::format(fmt::runtime(wide_options), f),
                placed_by_hand(inserted<wchar_t>(f, sign), c))
          << c.options;
      const std::string localized = options.substr(0, options.size() - 1) + "L}";
      ASSERT_EQ(fmt::format(locale, fmt::runtime(localized), f),
                placed_by_hand(inserted<char>(f, sign, locale), c))
          << c.options;
      const std::string nested = options.substr(0, options.find_first_of("123456789")) + "{}}";
      ASSERT_EQ(fmt::format(fmt::runtime(nested), f, c.width), expected) << c.options;
    }
  }
}

// The formatter's path for an output that is not {fmt}'s buffer (other versions of {fmt} hand it
// their own iterator): a context over a string's back inserter, formatted into by hand, writes
// what {fmt}'s own functions write through its buffer.
TEST(FmtFormatter, WritesTheSameThroughAnyOutputIterator) {
  using context = fmt::basic_format_context<std::back_insert_iterator<std::string>, char>;
  std::vector<fixed_field> records = fixfmt_test::option_records();
  const std::vector<fixed_field> long_ones = fixfmt_test::long_records();
  records.insert(records.end(), long_ones.begin(), long_ones.end());
  for (const fixed_field& f : records) {
    for (const char* options : {"}", "*^40}", "0300}", "<+12}", " }"}) {
      fmt::formatter<fixed_field, char> formatter;
      fmt::format_parse_context parse(options);
      parse.advance_to(formatter.parse(parse));
      std::string text;
      context ctx(std::back_inserter(text), fmt::basic_format_args<context>(), {});
      formatter.format(f, ctx);
      ASSERT_EQ(text, fmt::format(fmt::runtime(std::string("{:") + options), f)) << options;
    }
  }
}

TEST(FmtFormatter, TakesANestedWidth) {
  const fixed_field record(-1.25, 0, 2);
  EXPECT_EQ(fmt::format("{:{}}", record, 9), "    -1.25");
  EXPECT_EQ(fmt::format("{:0{}}|{}", record, 8, 7), "-0001.25|7");
  EXPECT_EQ(fmt::format("{0:*^{1}}", record, 11), "***-1.25***");
  EXPECT_EQ(fmt::format("{:>{w}}", record, fmt::arg("w", 7)), "  -1.25");
  EXPECT_EQ(fmt::format(L"{:{}}", record, 9u), L"    -1.25");
#if FIXFMT_HAS_EXCEPTIONS
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:{}}"), record, -3), fmt::format_error);
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:{}}"), record, 2.5), fmt::format_error);
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:99999999999}"), record), fmt::format_error);
#endif
}

TEST(FmtFormatter, RefusesEveryOtherOption) {
  for (const char* pattern :
       {"{:.3}", "{:f}", "{:s}", "{:#}", "{:00}", "{:L+}", "{:8.2}", "{:8x}", "{:{}.{}}", "{:x<8d}",
        "{:++}", "{:8+}", "{:LL}", "{:+#}", "{:0+8}"}) {
#if FIXFMT_HAS_EXCEPTIONS
    EXPECT_THROW((void)fmt::format(fmt::runtime(pattern), fixed_field(1.5, 8, 2), 3, 4),
                 fmt::format_error)
        << pattern;
#elif defined(NDEBUG) && FMT_VERSION < 100000
    // Without exceptions {fmt} reports errors by an assertion, which its release build leaves
    // out: the options are ignored then.
    EXPECT_EQ(fmt::format(fmt::runtime(pattern), fixed_field(1.5, 8, 2), 3, 4), "    1.50")
        << pattern;
#else
    // Without exceptions {fmt} reports errors by an assertion, which aborts.
    EXPECT_DEATH((void)fmt::format(fmt::runtime(pattern), fixed_field(1.5, 8, 2), 3, 4), "")
        << pattern;
#endif
  }
}

TEST(FmtFormatter, SignsAsShowposDoesInTheInsertion) {
  using fixfmt_test::inserted;
  for (const fixed_field& f : fixfmt_test::option_records()) {
    const std::string plus = inserted<char>(f, std::ios_base::showpos);
    EXPECT_EQ(fmt::format("{:+}", f), plus);
    EXPECT_EQ(fmt::format("{: }", f), fixfmt_test::with_space_sign(plus));
    EXPECT_EQ(fmt::format("{:-}", f), fixfmt::to_string(f));
    EXPECT_EQ(fmt::format("{:*>+30}", f), fmt::format("{:*>30}", plus));
    EXPECT_EQ(fmt::format("{:^+{}}", f, 27), fmt::format("{:^27}", plus));
    EXPECT_EQ(fmt::format(L"{:+}", f), inserted<wchar_t>(f, std::ios_base::showpos));
  }
  EXPECT_EQ(fmt::format("{:+}", fixed_field(1.5L, 8, 2)), "   +1.50");
  EXPECT_EQ(fmt::format("{: }", fixed_field(1.5L, 0, 2)), " 1.50");
}

TEST(FmtFormatter, WritesTheLocalesPointAndGroupingUnderL) {
  using fixfmt_test::inserted;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  for (const fixed_field& f : fixfmt_test::option_records()) {
    const std::string text = inserted<char>(f, {}, locale);
    EXPECT_EQ(fmt::format(locale, "{:L}", f), text);
    EXPECT_EQ(fmt::format(locale, "{:>30L}", f), fmt::format("{:>30}", text));
    EXPECT_EQ(fmt::format(locale, "{:*<+{}L}", f, 31),
              fmt::format("{:*<31}", inserted<char>(f, std::ios_base::showpos, locale)));
    EXPECT_EQ(fmt::format(locale, L"{:L}", f), inserted<wchar_t>(f, {}, locale));
    EXPECT_EQ(fmt::format(locale, "{}", f), fixfmt::to_string(f));  // no L: no locale
  }
  EXPECT_EQ(fmt::format(locale, "{:L}", fixed_field(1234567.891L, 0, 2)), "1.234.567,89");
}

std::wstring widened(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

TEST(FmtFormatter, WritesWideTextAsTheNarrowWidened) {
  for (const fixed_field& f : fixfmt_test::option_records()) {
    EXPECT_EQ(fmt::format(L"{}", f), widened(fmt::format("{}", f)));
    EXPECT_EQ(fmt::format(L"{:*^20}", f), widened(fmt::format("{:*^20}", f)));
    EXPECT_EQ(fmt::format(L"{:>{}}", f, 30), widened(fmt::format("{:>{}}", f, 30)));
    EXPECT_EQ(fmt::format(L"{:<+12}", f), widened(fmt::format("{:<+12}", f)));
    EXPECT_EQ(fmt::format(L"{: }", f), widened(fmt::format("{: }", f)));
    std::wstring dotted = widened(fmt::format("{:*>20}", f));
    std::replace(dotted.begin(), dotted.begin() + static_cast<long>(dotted.find_first_not_of(L'*')),
                 L'*', L'\u00b7');
    EXPECT_EQ(fmt::format(L"{:\u00b7>20}", f), dotted);
  }
}

}  // namespace
