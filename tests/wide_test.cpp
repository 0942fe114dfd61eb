// The insertion on wide streams, and on other character types: the same output as on a narrow
// stream, widened, with the same guarantees for the stream's state.
#include <format/fixed_field>

// The stream writer for character types other than char and wchar_t.
#include <format/fronts/fixed_writer.h>

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "written.h"

namespace {

using fixfmt::fixed_field;

std::wstring widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::wstring written_wide(const fixed_field& field, std::ios_base::fmtflags flags = {}) {
  std::wostringstream out;
  out.flags(flags);
  out << field;
  return out.str();
}

TEST(FixedFieldWide, WritesTheWorkedExamplesWidened) {
  EXPECT_EQ(written_wide(fixed_field(9.9999, 15, 3)), L"         10.000");
  EXPECT_EQ(written_wide(fixed_field(1.00009999, 15, 4)), L"         1.0001");
  EXPECT_EQ(written_wide(fixed_field(2.5, 5, 0)), L"    3");
  EXPECT_EQ(written_wide(fixed_field(0.125, 8, 2)), L"    0.13");
  EXPECT_EQ(written_wide(fixed_field(1.05, 10, -1)), L"1.050000");
  EXPECT_EQ(written_wide(fixed_field(9.9999, -1, -1)), L"9.9999");
  EXPECT_EQ(written_wide(fixed_field(-1.25, 8, 2)), L"   -1.25");
  EXPECT_EQ(written_wide(fixed_field(-0.0, 8, 2)), L"   -0.00");
  EXPECT_EQ(written_wide(fixed_field(std::numeric_limits<long double>::infinity(), 15, 3)),
            L"            inf");
  EXPECT_EQ(written_wide(fixed_field(-std::numeric_limits<long double>::infinity(), 6, 0),
                         std::ios_base::uppercase),
            L"  -INF");
}

TEST(FixedFieldWide, MatchesTheNarrowStreamForAnyRecordAndFlags) {
  using std::ios_base;
  const ios_base::fmtflags flag_sets[] = {
      ios_base::fmtflags(), ios_base::left, ios_base::internal | ios_base::showpos,
      ios_base::showpoint | ios_base::uppercase, ios_base::scientific};
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> values(-2000.0, 2000.0);
  for (int i = 0; i < 3000; ++i) {
    const fixed_field field(values(rng), static_cast<int>(rng() % 24) - 2,
                            static_cast<int>(rng() % 90) - 2);
    const ios_base::fmtflags flags = flag_sets[rng() % 5];
    const std::string narrow =
        fixfmt_test::written(field, [&](std::ostream& os) { os.flags(flags); });
    ASSERT_EQ(written_wide(field, flags), widen(narrow))
        << field.decimals << " " << field.int_width;
  }
}

TEST(FixedFieldWide, TakesTheCallersWideFillOnlyForPadding) {
  std::wostringstream out;
  out << std::setfill(L'\u00b7') << fixed_field(1.0001, 10, 4) << L'|' << std::setw(6)
      << fixed_field(7.5, 0, 1);
  EXPECT_EQ(out.str(), L"\u00b7\u00b7\u00b7\u00b71.0001|\u00b7\u00b7\u00b7\u00b7\u00b77.5");
}

// Wide grouping: the locale's wide separator between groups of the integer part only.
struct wide_grouping : std::numpunct<wchar_t> {
  wchar_t do_thousands_sep() const override { return L'\u2009'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FixedFieldWide, GroupsTheIntegerPartByTheWideLocale) {
  std::wostringstream out;
  out.imbue(std::locale(out.getloc(), new wide_grouping));
  out << fixed_field(-1234567.25, 0, 2);
  EXPECT_EQ(out.str(), L"-1\u2009234\u2009567.25");
}

// A wide locale whose decimal point is not ASCII: the point is the locale's, whatever its code.
struct wide_point : std::numpunct<wchar_t> {
  wchar_t do_decimal_point() const override { return L'\u066b'; }  // Arabic decimal separator
};

TEST(FixedFieldWide, WritesTheWideLocalesPoint) {
  std::wostringstream out;
  out.imbue(std::locale(out.getloc(), new wide_point));
  out << fixed_field(-2.5, 8, 2) << L' ' << fixed_field(3, 0, 0) << L' '
      << fixed_field(0.125, 0, 2);
  EXPECT_EQ(out.str(), L"   -2\u066b50 3 0\u066b13");
  std::wostringstream stream;
  stream.imbue(std::locale(stream.getloc(), new wide_point));
  stream << std::fixed << std::setprecision(2) << std::setw(8) << -2.5;
  EXPECT_EQ(stream.str(), L"   -2\u066b50");  // as the stream's own conversion writes it
}

TEST(FixedFieldWide, LeavesTheStreamStateAsItWas) {
  for (const fixed_field& field :
       {fixed_field(9.9999, 15, 3), fixed_field(2.5, 5, 0), fixed_field(1.05, 10, -1),
        fixed_field(9.9999, -1, -1),
        fixed_field(std::numeric_limits<long double>::quiet_NaN(), 8, 2)}) {
    std::wostringstream out;
    out << std::scientific << std::showpos << std::setprecision(3) << std::setfill(L'*');
    const std::ios_base::fmtflags flags = out.flags();
    out << std::setw(12) << field;
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
    EXPECT_EQ(out.fill(), L'*');
    EXPECT_EQ(out.width(), 0);

    std::wostringstream failed;
    failed.setstate(std::ios_base::badbit);
    failed << field;
    EXPECT_EQ(failed.str(), L"");
  }
}

// A character type with no facets in the standard locale: the record still writes its digits,
// since it needs none, and pads with a space, the only fill such a stream can have.
// Some standard libraries (libc++) have no locale facets for char16_t, so that such a stream
// cannot be written to at all; there is nothing to test there.
#ifndef _LIBCPP_VERSION
TEST(FixedFieldWide, WritesToStreamsOfOtherCharacterTypes) {
  std::basic_ostringstream<char16_t> out;
  out << fixed_field(-9.9999, 3, 3) << fixed_field(0.125, 0, 2);
  EXPECT_EQ(out.str(), u"-10.0000.13");
  EXPECT_TRUE(out.good());
}

TEST(FixedFieldWide, PadsStreamsOfOtherCharacterTypesWithSpaces) {
  std::basic_ostringstream<char16_t> narrow;
  narrow << fixed_field(-1.25, 8, 2)
         << fixed_field(std::numeric_limits<long double>::infinity(), 6, 1);
  EXPECT_EQ(narrow.str(), u"   -1.25   inf");
  EXPECT_TRUE(narrow.good());
  std::basic_ostringstream<char32_t> wide;
  wide.setf(std::ios_base::left, std::ios_base::adjustfield);
  wide << fixed_field(2.5, 5, 0) << fixed_field(0.125, 8, 2);
  EXPECT_EQ(wide.str(), U"3    0.13    ");
  EXPECT_TRUE(wide.good());
}
#endif

}  // namespace
