// What the insertion writes: worked examples, rounding and carry, widths, flags, negative and
// non-finite values.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "written.h"

namespace {

using fixfmt::fixed_field;
using fixfmt_test::written;

// One row of a table: the arguments of the record's constructor in their order, and the whole text
// expected, padding included. The value is a long double, so a literal without an L suffix is
// first rounded to double and then widened; adding the suffix can change the value and with it the
// expected digits.
struct example {
  long double value;
  int width;
  int decimals;
  const char* expected;
};

// Takes a pointer range so that constexpr tables and arrays built inside a test share one check.
// It uses EXPECT, so a failing row does not hide the rows after it.
void expect_all(const example* begin, const example* end) {
  for (const example* e = begin; e != end; ++e) {
    EXPECT_EQ(written(fixed_field(e->value, e->width, e->decimals)), e->expected)
        << static_cast<double>(e->value) << " width " << e->width << " decimals " << e->decimals;
  }
}

// Values are the doubles nearest the literals, widened, as a program passes them.
constexpr example worked_examples[] = {
    {9.9999, 15, 3, "         10.000"}, {9.9999, 15, 5, "        9.99990"},
    {3.004, 15, 2, "           3.00"},  {1.00009999, 15, 4, "         1.0001"},
    {0.0, 15, 2, "           0.00"},    {2.5, 5, 0, "    3"},
    {0.125, 8, 2, "    0.13"},          {0.9996, 10, 3, "     1.000"},
    {9.9999, 4, 3, "10.000"},           {123.456, 4, 2, "123.46"},
    {1.05, 10, -1, "1.050000"},         {0.9999996, 10, -1, "1.000000"},
};

// With decimals above zero, the integer part gets width - decimals - 1 columns. For 9.9999 with 15
// and 3 that is 11: the value rounds to 10.000, "10" takes nine spaces before it, and ".000"
// brings the field to 15.
TEST(FixedFieldInsertion, WritesTheWorkedExamples) {
  expect_all(std::begin(worked_examples), std::end(worked_examples));
}

constexpr example rounding_and_carry[] = {
    {99.996, 8, 2, "  100.00"},  // carry into a longer integer part
    {0.5, 3, 0, "  1"},
    {2.5, 0, 0, "3"},
    {1.5, 0, 0, "2"},                 // exact halves go up
    {0.4999999999999999, 0, 0, "0"},  // just below a half
    {7.001, 0, 3, "7.001"},
    {1.05, 0, 2, "1.05"},
    {0.15, 0, 1, "0.1"},  // 0.15 lies below
    {0.35, 0, 1, "0.3"},
    {0.45, 0, 1, "0.5"},  // the doubles lie below, above the tie
    {999999.9999996, 0, 6, "1000000.000000"},
    {123456789.0, 6, 2, "123456789.00"},  // a longer integer part is written whole
    {9.9999, 3, 3, "10.000"},             // no width at all
    {5e-7, 0, 6, "0.000000"},             // the double lies just below 5e-7
    {5.000000000000001e-7, 0, 6, "0.000001"},
};

TEST(FixedFieldInsertion, RoundsHalfUpAndCarries) {
  expect_all(std::begin(rounding_and_carry), std::end(rounding_and_carry));
}

// The mended faults of a plain long double computation beyond four decimals.
constexpr example exact_at_every_count[] = {
    {105.696585915, 0, 8, "105.69658591"},  // the exact value is 105.696585914999...
    {0.1, 0, 18, "0.100000000000000006"},
    {0.5, 0, 40, "0.5000000000000000000000000000000000000000"},
    {1e22, 0, 1, "10000000000000000000000.0"},
    {1e-20, 0, 25, "0.0000000000000000000100000"},
};

TEST(FixedFieldInsertion, IsExactAtEveryCountOfDecimals) {
  expect_all(std::begin(exact_at_every_count), std::end(exact_at_every_count));
  // Just below 1: 1 - 2^-64 (0.999999999999999999945...) where the format holds it (x87,
  // binary128, double-double); a binary64 long double's own value just below 1 is 1 - epsilon/2,
  // 1 - 2^-53 (0.999999999999999888977697537...). Each rounds down, rounds up, and carries to 1.
  const long double below_one_64 = 1.0L - std::ldexp(1.0L, -64);
  if (below_one_64 != 1.0L) {
    EXPECT_EQ(written(fixed_field(below_one_64, 0, 19)), "0.9999999999999999999");
    EXPECT_EQ(written(fixed_field(below_one_64, 0, 20)), "0.99999999999999999995");
    EXPECT_EQ(written(fixed_field(below_one_64, 5, 18)), "1.000000000000000000");
  } else if (std::numeric_limits<long double>::digits == 53) {
    const long double below_one = 1.0L - std::numeric_limits<long double>::epsilon() / 2;
    ASSERT_LT(below_one, 1.0L);
    EXPECT_EQ(written(fixed_field(below_one, 0, 25)), "0.9999999999999998889776975");
    EXPECT_EQ(written(fixed_field(below_one, 0, 16)), "0.9999999999999999");
    EXPECT_EQ(written(fixed_field(below_one, 5, 15)), "1.000000000000000");
  } else {
    GTEST_SKIP() << "no value just below 1 is written out here for a long double of "
                 << std::numeric_limits<long double>::digits << " bits";
  }
}

// Integer parts around 2^64, where one machine word stops being enough. The largest integer below
// 2^64 is 2^64 - 1 where the format holds it (a significand of 64 bits or more, or a
// double-double), else 2^64 less the format's unit in the last place (a binary64 long double:
// 2^64 - 2^11); its text is the same unsigned long long's.
TEST(FixedFieldInsertion, WritesIntegerPartsAroundTwoToThe64) {
  constexpr int digits = std::numeric_limits<long double>::digits;
  constexpr unsigned long long largest_below =
      ULLONG_MAX - (digits < 64 ? (1ULL << (64 - digits)) - 1 : 0);
  const std::string largest_below_text = std::to_string(largest_below) + ".0";
  const example cases[] = {
      {std::ldexp(1.0L, 63), 0, 3, "9223372036854775808.000"},
      {static_cast<long double>(largest_below), 0, 1, largest_below_text.c_str()},
      {std::ldexp(1.0L, 64), 0, 2, "18446744073709551616.00"},
      {-0xf.f8003460409a8p+61L, 0, 11, "-36821437751881846784.00000000000"},
  };
  expect_all(std::begin(cases), std::end(cases));
  if (digits >= 64) {
    EXPECT_EQ(written(fixed_field(std::ldexp(1.0L, 64) - 1, 0, 1)), "18446744073709551615.0");
  }
  // A half next to 2^63 and one next to 2^62, which take a significand of 64 bits.
  const struct {
    const char* name;
    example half;
  } halves[] = {
      {"2^63 - 0.5", {std::ldexp(1.0L, 63) - 0.5L, 0, 0, "9223372036854775808"}},
      {"2^62 + 0.5", {std::ldexp(1.0L, 62) + 0.5L, 0, 1, "4611686018427387904.5"}},
  };
  for (const auto& h : halves) {
    if (digits < 64) {
      std::cout << "skipped: " << h.name << ": a long double of " << digits
                << " bits holds no half above 2^" << digits - 1 << "\n";
      continue;
    }
    expect_all(&h.half, &h.half + 1);
  }
}

// The sign takes a column of the integer part: -9.9999 with 15 and 3 has 11 columns for "-10",
// hence eight spaces. The sign also stays when the digits round to zero, as -0.001 does at two
// decimals.
constexpr example negatives[] = {
    {-9.9999, 15, 3, "        -10.000"},
    {-1.25, 8, 2, "   -1.25"},
    {-0.0, 8, 2, "   -0.00"},
    {-0.001, 0, 2, "-0.00"},
    {-2.5, 0, 0, "-3"},
    {-0.125, 6, 2, " -0.13"},
    {-123.456, 4, 2, "-123.46"},
    {-1.05, 10, -1, "-1.050000"},
};

// The magnitude is rounded half up and the sign put before it, so negative ties move away from
// zero: -2.5 becomes -3, not -2.
TEST(FixedFieldInsertion, WritesNegativesAsSignAndMagnitude) {
  expect_all(std::begin(negatives), std::end(negatives));
}

TEST(FixedFieldInsertion, WritesNonFiniteValuesInTheWholeField) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // The text fills the columns of the point and decimals too. With width 4 and 3 decimals no
  // column is left for an integer part, yet "inf" is still padded to 4. Without a count of
  // decimals the record's width is not applied.
  const example cases[] = {
      {inf, 15, 3, "            inf"},
      {-inf, 15, 3, "           -inf"},
      {nan, 15, 3, "            nan"},
      {inf, 5, 0, "  inf"},
      {inf, 4, 3, " inf"},
      {inf, 3, 3, "inf"},
      {inf, 10, -1, "inf"},
      {-inf, -1, -1, "-inf"},
  };
  expect_all(std::begin(cases), std::end(cases));
  EXPECT_EQ(written(fixed_field(inf, 8, 2), [](std::ostream& os) { os << std::uppercase; }),
            "     INF");
}

// Padded by fixfmt itself, in bounded memory: the stream's own number output builds such padding
// on the stack, and a field of ten million overflows it.
TEST(FixedFieldInsertion, PadsNonFiniteValuesInAHugeFieldWithoutTheStream) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const std::string padded = written(fixed_field(nan, 10000000, 2));
  EXPECT_EQ(padded.size(), 10000000u);
  // Finding the first other character three places from the end shows that everything before "nan"
  // is a space, without building a second string of that size to compare with.
  EXPECT_EQ(padded.find_first_not_of(' '), padded.size() - 3);
  EXPECT_EQ(padded.substr(padded.size() - 3), "nan");
  const std::string upper =
      written(fixed_field(-inf, 10000000, 0), [](std::ostream& os) { os << std::uppercase; });
  // Five characters are compared, one more than the text has, so that the last space is seen to
  // stand directly before the sign.
  EXPECT_EQ(upper.substr(upper.size() - 5), " -INF");
  // The record's own integer width is negative here (0 - 2 - 1), so the caller's ten million pads
  // the integer part, and the point and two decimals add three.
  EXPECT_EQ(
      written(fixed_field(inf, 0, 2), [](std::ostream& os) { os << std::setw(10000000); }).size(),
      10000003u);
  EXPECT_EQ(fixfmt::to_string(fixed_field(inf, 10000000, 2)).size(), 10000000u);
}

// Wherever a finite value's integer part is padded to a width, by the record or by the caller's
// setw, a non-finite value of the same record fills that width with the point and the decimals,
// so that a column mixing them lines up; under every adjustment, the sign kept with the text.
TEST(FixedFieldInsertion, AlignsNonFiniteValuesWithTheFiniteOnesOfTheRecord) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  const auto setw_10 = [](std::ostream& os) { os << std::setw(10); };
  // This record leaves no width for its integer part (3 - 2 - 1 = 0), so setw(10) takes its place.
  // The point and two decimals make 13 columns, which "inf" fills alone.
  EXPECT_EQ(written(fixed_field(inf, 3, 2), setw_10), "          inf");
  EXPECT_EQ(written(fixed_field(1.5, 3, 2), setw_10), "         1.50");
  EXPECT_EQ(written(fixed_field(-inf, 0, 2), setw_10), "         -inf");
  EXPECT_EQ(written(fixed_field(inf, 0, 0), setw_10), "       inf");
  // With the decimals left open a finite value gets six of them, so the field is 10 + 1 + 6 = 17
  // columns.
  EXPECT_EQ(written(fixed_field(inf, 10, -1), setw_10), "              inf");
  EXPECT_EQ(written(fixed_field(-inf, 8, 2),
                    [](std::ostream& os) { os << std::internal << std::setfill('*'); }),
            "-****inf");
  EXPECT_EQ(written(fixed_field(inf, 8, 2), [](std::ostream& os) { os << std::showpos; }),
            "    +inf");

  using std::ios_base;
  const ios_base::fmtflags adjustments[] = {ios_base::right, ios_base::left, ios_base::internal};
  for (const int width : {-1, 0, 2, 3, 4, 9, 20}) {
    for (const int decimals : {-1, 0, 1, 2, 7}) {
      for (const int caller : {0, 6, 12}) {
        for (const ios_base::fmtflags adjust : adjustments) {
          const auto set_up = [&](std::ostream& os) {
            os.setf(adjust, ios_base::adjustfield);
            os.width(caller);
          };
          const fixed_field finite(-1.5, width, decimals);
          const fixed_field infinite(-inf, width, decimals);
          // The width that pads a finite value's integer part: the record's own if it has decimals
          // set and a positive integer width, otherwise the caller's. Width 9 with 2 decimals
          // gives 6, and both texts are then 9 characters long whatever the caller's width.
          const long long pads =
              finite.decimals >= 0 && finite.int_width > 0 ? finite.int_width : caller;
          // For example, width 3 with no decimals makes "-2" three columns wide, while "-inf"
          // needs four.
          if (pads < 4) {
            continue;  // no width, or one that "-inf" overflows: each is as long as its text
          }
          EXPECT_EQ(written(infinite, set_up).size(), written(finite, set_up).size())
              << "width " << width << " decimals " << decimals << " setw " << caller;
        }
      }
    }
  }
}

// With both counts negative the stream's own notation, precision and flags decide the text. How
// far below zero they lie makes no difference, and setw then covers the whole number instead of
// its integer part alone.
TEST(FixedFieldInsertion, WithNothingRequestedWritesAsTheStreamWould) {
  EXPECT_EQ(written(fixed_field(9.9999, -1, -1)), "9.9999");
  EXPECT_EQ(written(fixed_field(1e22, -1, -1)), "1e+22");
  const auto set_up = [](std::ostream& os) { os << std::fixed << std::setprecision(2); };
  EXPECT_EQ(written(fixed_field(2.345, -1, -1), set_up), "2.35");
  EXPECT_EQ(written(fixed_field(2.5, -4, -2), [](std::ostream& os) { os << std::setw(6); }),
            "   2.5");
}

// A record's integer width counts only when it is positive. At 0 or -1 the caller's 8 pads "10"
// and ".000" follows, 12 characters in all; at 6 the record's width is used even though the
// caller's is larger.
TEST(FixedFieldInsertion, ACallersWidthPadsTheIntegerPartUnlessTheRecordHasOne) {
  const auto width_8 = [](std::ostream& os) { os << std::setw(8); };
  EXPECT_EQ(written(fixed_field(9.9999, 4, 3), width_8), "      10.000");  // int_width 0
  EXPECT_EQ(written(fixed_field(9.9999, 3, 3), width_8), "      10.000");  // int_width -1
  EXPECT_EQ(written(fixed_field(1.05, 10, -1), width_8), "       1.050000");
  EXPECT_EQ(written(fixed_field(9.9999, 10, 3), width_8), "    10.000");  // int_width 6 wins
  EXPECT_EQ(written(fixed_field(0.0, 0, 0), width_8), "       0");
  EXPECT_EQ(written(fixed_field(2.5, 5, 0), width_8), "    3");
}

// The decimals are always plain digits; the integer part follows the caller's flags.
struct flagged {
  std::ios_base::fmtflags flags;
  long double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(FixedFieldInsertion, WritesDecimalsAsPlainDigitsWhateverTheFlags) {
  EXPECT_EQ(written(fixed_field(-1.25, 8, 2),
                    [](std::ostream& os) { os << std::internal << std::setfill('0'); }),
            "-0001.25");
  EXPECT_EQ(written(fixed_field(1.0001, 0, 4),
                    [](std::ostream& os) { os << std::left << std::setw(10); }),
            "1.0001         ");  // the same padding as the integer part would get
  using std::ios_base;
  const flagged cases[] = {
      {ios_base::left, 1.0001, 10, 4, "1.0001    "},  // padding after the whole number
      {ios_base::left, -1.5, 8, 2, "-1.50   "},
      {ios_base::left | ios_base::showpoint, 2.5, 5, 0, "3.   "},
      {ios_base::showpos, 1.0001, 10, 4, "   +1.0001"},
      {ios_base::showpos, 0.0, 0, 2, "+0.00"},
      {ios_base::showpos, -0.5, 0, 0, "-1"},
      {ios_base::showpoint, 9.9999, 15, 3, "         10.000"},
      {ios_base::showpoint, 2.5, 5, 0, "   3."},
      {ios_base::showpoint, 2.5, 0, 0, "3."},  // a short field with its point and no decimals
      {ios_base::showpoint | ios_base::showpos, 999.75, 0, 0, "+1000."},
      {ios_base::showpos, 1234567.125, 0, 2, "+1234567.13"},
      {ios_base::internal | ios_base::showpos, 1.25, 8, 2, "+   1.25"},
      {ios_base::internal, -1.25, 8, 2, "-   1.25"},
      {ios_base::right, -1.25, 8, 2, "   -1.25"},
      {ios_base::hex | ios_base::showbase | ios_base::uppercase, 255.5, 8, 1, "   255.5"},
      {ios_base::oct, 8.125, 0, 3, "8.125"},
      {ios_base::scientific, 1234.5, 0, 1, "1234.5"},
      {ios_base::fixed | ios_base::scientific, 0.75, 0, 2, "0.75"},
  };
  for (const flagged& c : cases) {
    EXPECT_EQ(written(fixed_field(c.value, c.width, c.decimals),
                      [&](std::ostream& os) { os.flags(c.flags); }),
              c.expected)
        << "flags " << c.flags;
  }
  EXPECT_EQ(written(fixed_field(1.0001, 10, 4), [](std::ostream& os) { os << std::setfill('*'); }),
            "****1.0001");
}

// A locale whose numbers use a comma for the point and group thousands with apostrophes.
struct grouping_punct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '\''; }
  // Sizes count from the right and the last one repeats: three digits, then groups of two, so
  // 12345678 becomes 1'23'45'678.
  std::string do_grouping() const override { return "\3\2"; }
};

TEST(FixedFieldInsertion, GroupsTheIntegerPartAndWritesThePointByTheLocale) {
  const auto imbue = [](std::ostream& os) {
    // The new locale owns the facet and deletes it with its last reference. Every other facet
    // comes from the stream's present locale.
    os.imbue(std::locale(os.getloc(), new grouping_punct));
  };
  // Separators count towards the width: the integer part has 15 - 4 - 1 = 10 columns and
  // "12'34'567" takes nine, leaving one space.
  EXPECT_EQ(written(fixed_field(1234567.891, 15, 4), imbue), " 12'34'567,8910");
  // Grouping must follow rounding: 999.9996 has no separator until the carry makes it 1000.
  EXPECT_EQ(written(fixed_field(-999.9996, 0, 3), imbue), "-1'000,000");
  EXPECT_EQ(written(fixed_field(123.0, 0, 2), imbue), "123,00");
  EXPECT_EQ(written(fixed_field(12345678.0, 0, 0), imbue), "1'23'45'678");
  EXPECT_EQ(written(fixed_field(3.0, 0, 0),
                    [&](std::ostream& os) {
                      imbue(os);
                      os << std::showpoint;
                    }),
            "3,");
}

// A locale with a comma for the point that does not group: the short fields, composed in words,
// take its point too.
struct comma_punct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(FixedFieldInsertion, WritesTheLocalesPointInShortFields) {
  const auto imbue = [](std::ostream& os) { os.imbue(std::locale(os.getloc(), new comma_punct)); };
  EXPECT_EQ(written(fixed_field(-12.5, 0, 3), imbue), "-12,500");
  EXPECT_EQ(written(fixed_field(1234567.875, 0, 2), imbue), "1234567,88");
  EXPECT_EQ(written(fixed_field(0.0625, 0, 4), imbue), "0,0625");
}

// A locale that groups with the point, as many European ones do: the point must stay readable.
struct dot_grouping_punct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FixedFieldInsertion, WritesWhatTheStreamsOwnFixedConversionWritesUnderAGroupingLocale) {
  const auto imbue = [](std::ostream& os) {
    os.imbue(std::locale(os.getloc(), new dot_grouping_punct));
  };
  EXPECT_EQ(written(fixed_field(1234567.891, 15, 2), imbue), "   1.234.567,89");
  // No value here is a tie at two decimals. One such as 0.125 would not do: the record rounds it
  // up to 0.13, while the stream's conversion commonly rounds ties to even and gives 0.12.
  for (const double value : {1234567.891, 0.5, 999.25, 1e15 + 0.25}) {
    std::ostringstream stream;
    imbue(stream);
    stream << std::fixed << std::setprecision(2) << std::setw(20) << value;
    EXPECT_EQ(written(fixed_field(value, 20, 2), imbue), stream.str());
  }
}

// A locale with any grouping string.
struct any_grouping_punct : std::numpunct<char> {
  explicit any_grouping_punct(std::string sizes) : sizes_(std::move(sizes)) {}
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return sizes_; }
  std::string sizes_;
};

TEST(FixedFieldInsertion, GroupsAsTheStreamsOwnIntegerInsertionDoes) {
  using namespace std::string_literals;
  const std::string groupings[] = {
      "\3"s,   "\3\2"s,   "\3\0"s, "\1\0\2"s, "\3\2\0"s, "\0"s,         "\0\3"s,     "\1"s,
      "\x14"s, "\3\x7f"s, "\x7f"s, "\xfd\3"s, "\3\xff"s, "\1\2\3\4\5"s, "\2\3\0\1"s, ""s};
  // The longest run of nines that a long long and the format both hold: 999999999999999999 (18
  // nines), or 15 in a binary64 long double.
  long long nines = 0;
  for (int i = 0; i < std::min(std::numeric_limits<long double>::digits10,
                               std::numeric_limits<long long>::digits10);
       ++i) {
    nines = nines * 10 + 9;
  }
  const long long integers[] = {0, 7, 12, 123, 1234, 12345, 1234567, 1234567890123, nines};
  for (const std::string& sizes : groupings) {
    for (const long long integer : integers) {
      const auto imbue = [&](std::ostream& os) {
        os.imbue(std::locale(os.getloc(), new any_grouping_punct(sizes)));
      };
      std::ostringstream stream;
      imbue(stream);
      stream << integer;
      EXPECT_EQ(written(fixed_field(static_cast<long double>(integer), 0, 0), imbue), stream.str())
          << "grouping of " << sizes.size() << " sizes, first " << (sizes.empty() ? 0 : +sizes[0]);
      EXPECT_EQ(written(fixed_field(static_cast<long double>(integer), 0, 1), imbue),
                stream.str() + ".0");
    }
  }
}

TEST(FixedFieldInsertion, FollowsALocaleImbuedOrCopiedAfterTheFirstInsertion) {
  std::ostringstream os;
  os << fixed_field(1234.5, 0, 1) << ' ';
  os.imbue(std::locale(os.getloc(), new grouping_punct));
  os << fixed_field(1234.5, 0, 1) << ' ';
  std::ostringstream plain;
  plain << fixed_field(0, 0, 0);
  // copyfmt replaces the locale along with the flags, so the last number must lose both its
  // grouping and its comma. An insertion that kept using the locale it first met would fail at the
  // second number or the third.
  os.copyfmt(plain);
  os << fixed_field(1234.5, 0, 1);
  EXPECT_EQ(os.str(), "1234.5 1'234,5 1234.5");
}

}  // namespace
