// The std::format formatter, for char and wchar_t: the record's text, placed by fill, alignment,
// 0 and width as std::format places a number; the sign and L options as the insertion with showpos
// and an imbued locale writes; any other format option refused.
#include <format/fixed_field>

#if defined(FIXFMT_EXPECT_STD_FORMAT) && !defined(FIXFMT_HAS_STD_FORMAT)
#error "std::format was expected here, but <format/fixed_field> did not provide its formatter"
#endif

#include <gtest/gtest.h>

#include <iterator>

#include "formatter_cases.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

#ifdef FIXFMT_HAS_STD_FORMAT

using fixfmt::fixed_field;

#ifdef FIXFMT_BAD_OPTION
// Built only by the test that expects this not to compile: the format string is checked then.
const std::string rejected = std::format("{:.3}", fixed_field(1, 8, 2));
#endif

// Widens each char by value, which is right only for ASCII; the patterns and texts compared here
// hold nothing else.
std::wstring widened(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

TEST(StdFormatter, WritesTheRecordsText) {
  std::mt19937_64 rng(93);
  std::uniform_real_distribution<double> magnitude(-20, 20);
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The cases a random draw would not give: both infinities, a NaN, and a record whose width and
  // decimals are both -1.
  std::vector<fixed_field> records = {fixed_field(inf, 10, 2), fixed_field(-inf, 3, 0),
                                      fixed_field(std::nan(""), 8, 1), fixed_field(0.125, -1, -1)};
  for (int i = 0; i < 3000; ++i) {
    // Magnitudes run from 1e-20 to 1e20, every third one negative, with widths from -3 to 26 and
    // decimals from -3 to 21. The remainder is cast to int before the 3 is taken off, since rng()
    // is unsigned and 0 - 3 would wrap.
    records.emplace_back(std::pow(10.0, magnitude(rng)) * (i % 3 == 0 ? -1 : 1),
                         static_cast<int>(rng() % 30) - 3, static_cast<int>(rng() % 25) - 3,
                         fixfmt::rounding_rules[rng() % std::size(fixfmt::rounding_rules)]);
  }
  for (const fixed_field& f : records) {
    const std::string text = fixfmt::to_string(f);
    ASSERT_EQ(std::format("{}", f), text);
    ASSERT_EQ(std::format(L"{}", f), widened(text));
  }
  // A zero, the point and 500 decimals make 502 characters; width 0 adds no padding.
  EXPECT_EQ(std::format("{}", fixed_field(1.0 / 3, 0, 500)).size(), 502u);
}

// The record's field placed as std::format places a number: against its own fixed conversion of
// the same double with the same options, which rounds the exact value, ties to even, as
// half_even does; infinities and NaN too.
TEST(StdFormatter, PlacesTheRecordAsANumber) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // 0.5 and 2.5 are ties at 0 decimals, where half_even gives 0 and 2; -0.0 must keep its sign.
  std::vector<double> values = {
      -1.25, 0.5, 1234.5678, -0.0, 1e10,
      3.0,   2.5, inf,       -inf, std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 rng(19);
  std::uniform_real_distribution<double> magnitude(-6, 8);
  for (int i = 0; i < 200; ++i) {
    values.push_back(std::pow(10.0, magnitude(rng)) * (i % 2 == 0 ? -1 : 1));
  }
  // An explicit alignment switches the 0 option off, as in {:<012}; {:0} has the option but no
  // width; {:3} and {:01} are narrower than many of the texts, which must then come out whole. For
  // infinity and NaN std::format pads with spaces even under 0.
  const std::string patterns[] = {"{:12}",  "{:<12}",  "{:>12}",  "{:^12}", "{:*^13}",
                                  "{:012}", "{:+012}", "{: 012}", "{:+}",   "{:<012}",
                                  "{:3}",   "{:0}",    "{:01}",   "{:-09}"};
  for (const double value : values) {
    for (const int decimals : {0, 2, 5}) {
      // Width 0 leaves all the padding to the format string, as it is for the plain double.
      const fixed_field record(value, 0, decimals, fixfmt::rounding::half_even);
      for (const std::string& pattern : patterns) {
        // Puts the precision before the closing brace: with 2 decimals, {:+012} becomes
        // {:+012.2f}.
        const std::string as_double =
            pattern.substr(0, pattern.size() - 1) + "." + std::to_string(decimals) + "f}";
        // The patterns are built at run time, so this needs vformat; std::format takes only a
        // string checked at compile time.
        ASSERT_EQ(std::vformat(pattern, std::make_format_args(record)),
                  std::vformat(as_double, std::make_format_args(value)))
            << pattern << " " << value;
        ASSERT_EQ(std::vformat(widened(pattern), std::make_wformat_args(record)),
                  widened(std::vformat(as_double, std::make_format_args(value))));
      }
    }
  }
  EXPECT_EQ(std::format("[{:10}]", fixed_field(1.5, 0, 2)), "[      1.50]");
  EXPECT_EQ(std::format("{:08}", fixed_field(-1.25, 0, 2)), "-0001.25");
  // The default rounding takes the tie 2.5 to 3, where half_even above gives 2.
  EXPECT_EQ(std::format("{:*<10}", fixed_field(2.5, 0, 0)), "3*********");
}

// The record's own field comes first, then the format's width around it; a nested width too.
TEST(StdFormatter, PlacesTheRecordsOwnFieldInTheWidth) {
  EXPECT_EQ(std::format("[{:10}]", fixed_field(1.5, 8, 2)), "[      1.50]");
  EXPECT_EQ(std::format("[{:<10}]", fixed_field(1.5, 8, 2)), "[    1.50  ]");
  // The record's field is three spaces and -1.25, 8 characters; the two zeros that bring it to 10
  // go after the sign, not before the spaces.
  EXPECT_EQ(std::format("[{:010}]", fixed_field(-1.25, 8, 2)), "[   -001.25]");
  const fixed_field record(-1.25, 0, 2);
  EXPECT_EQ(std::format("{:{}}", record, 9), "    -1.25");
  // The nested braces take the next argument, 8, as the width, so the last pair gets 7.
  EXPECT_EQ(std::format("{:0{}}|{}", record, 8, 7), "-0001.25|7");
  // Five characters in a width of 11 leave six asterisks, three on each side.
  EXPECT_EQ(std::format("{0:*^{1}}", record, 11), "***-1.25***");
  EXPECT_EQ(std::format(L"{:{}}", record, 9u), L"    -1.25");
#if FIXFMT_HAS_EXCEPTIONS
  // A width argument must be an integer and not negative; vformat leaves both checks to run time,
  // where they throw.
  int negative = -3;
  double fraction = 2.5;
  EXPECT_THROW((void)std::vformat("{:{}}", std::make_format_args(record, negative)),
               std::format_error);
  EXPECT_THROW((void)std::vformat("{:{}}", std::make_format_args(record, fraction)),
               std::format_error);
#endif
}

// Fields and widths past 128 characters, against the record's text placed by hand: into a
// string, a char array, wide, under L, and with the width as a nested argument.
TEST(StdFormatter, PlacesLongFieldsAsTheirTextPlacedByHand) {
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
      ASSERT_EQ(std::vformat(options, std::make_format_args(f)), expected) << c.options;
      char* const end = std::vformat_to(raw.data(), options, std::make_format_args(f));
      ASSERT_EQ(std::string(raw.data(), end), expected) << c.options;
      const std::wstring wide_options(options.begin(), options.end());
      ASSERT_EQ(std::vformat(wide_options, std::make_wformat_args(f)),
                placed_by_hand(inserted<wchar_t>(f, sign), c))
          << c.options;
      const std::string localized = options.substr(0, options.size() - 1) + "L}";
      ASSERT_EQ(std::vformat(locale, localized, std::make_format_args(f)),
                placed_by_hand(inserted<char>(f, sign, locale), c))
          << c.options;
      const std::string nested = options.substr(0, options.find_first_of("123456789")) + "{}}";
      const std::size_t width = c.width;
      ASSERT_EQ(std::vformat(nested, std::make_format_args(f, width)), expected) << c.options;
    }
  }
}

TEST(StdFormatter, RefusesEveryOtherOption) {
  const fixed_field f(1.5, 8, 2);
  int three = 3;
  // Precisions, types and # are refused, and so are options that are repeated or out of order: the
  // sign comes before 0 and the width, and L after them. In {:00} the second 0 would have to start
  // a width, which cannot begin with 0. The spare argument `three` is there so that a nested width
  // is not refused merely for want of one.
  for (const char* pattern : {"{:.3}", "{:f}", "{:s}", "{:#}", "{:00}", "{:L+}", "{:8.2}", "{:8x}",
                              "{:x<8d}", "{:++}", "{:8+}", "{:LL}", "{:+#}", "{:0+8}", "{:{w}}"}) {
#if FIXFMT_HAS_EXCEPTIONS
    EXPECT_THROW((void)std::vformat(pattern, std::make_format_args(f, three)), std::format_error)
        << pattern;
#else
    // Without exceptions std::format aborts on a bad format string, and so does the formatter.
    EXPECT_DEATH((void)std::vformat(pattern, std::make_format_args(f, three)), "") << pattern;
#endif
  }
#if FIXFMT_HAS_EXCEPTIONS
  EXPECT_THROW((void)std::vformat(L"{:.3}", std::make_wformat_args(f)), std::format_error);
#endif
}

TEST(StdFormatter, SignsAsShowposDoesInTheInsertion) {
  using fixfmt_test::inserted;
  for (const fixed_field& f : fixfmt_test::option_records()) {
    // The insertion under showpos supplies the expected text, so the two interfaces are held to
    // the same signs.
    const std::string plus = inserted<char>(f, std::ios_base::showpos);
    EXPECT_EQ(std::format("{:+}", f), plus);
    EXPECT_EQ(std::format("{: }", f), fixfmt_test::with_space_sign(plus));
    EXPECT_EQ(std::format("{:-}", f), fixfmt::to_string(f));
    // The expected side pads a string that already has its sign; strings align left by default, so
    // the alignment is spelled out.
    EXPECT_EQ(std::format("{:*>+30}", f), std::format("{:*>30}", plus));
    EXPECT_EQ(std::format("{:^+{}}", f, 27), std::format("{:^27}", plus));
    EXPECT_EQ(std::format(L"{:+}", f), inserted<wchar_t>(f, std::ios_base::showpos));
    EXPECT_EQ(std::format(L"{:<+12}", f), widened(std::format("{:<+12}", f)));
  }
  // The sign counts towards the record's own width: three spaces and +1.50 fill the 8.
  EXPECT_EQ(std::format("{:+}", fixed_field(1.5L, 8, 2)), "   +1.50");
}

TEST(StdFormatter, WritesTheLocalesPointAndGroupingUnderL) {
  using fixfmt_test::inserted;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  for (const fixed_field& f : fixfmt_test::option_records()) {
    const std::string text = inserted<char>(f, {}, locale);
    EXPECT_EQ(std::format(locale, "{:L}", f), text);
    EXPECT_EQ(std::format(locale, "{:>30L}", f), std::format("{:>30}", text));
    // Sign, nested width and L together, in the order the format grammar asks for.
    EXPECT_EQ(std::format(locale, "{:*<+{}L}", f, 31),
              std::format("{:*<31}", inserted<char>(f, std::ios_base::showpos, locale)));
    EXPECT_EQ(std::format(locale, L"{:L}", f), inserted<wchar_t>(f, {}, locale));
    EXPECT_EQ(std::format(locale, "{}", f), fixfmt::to_string(f));  // no L: no locale
  }
  // The locale groups the integer part in threes with dots and writes a comma as the point; .891
  // rounds to 89.
  EXPECT_EQ(std::format(locale, "{:L}", fixed_field(1234567.891L, 0, 2)), "1.234.567,89");
}

#else

// Keeps the suite visible as skipped where the formatter is not provided, instead of leaving it
// out silently.
TEST(StdFormatter, NeedsCxx20AndALibraryWithStdFormat) {
  GTEST_SKIP() << "std::format is not available in this build";
}

#endif

}  // namespace
