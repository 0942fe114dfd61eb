// What the formatters' sign and L options are checked against: the insertion, with std::showpos,
// into a stream imbued with a locale that groups with '.' and writes ',' for its point.
#ifndef FIXFMT_TESTS_FORMATTER_CASES_H
#define FIXFMT_TESTS_FORMATTER_CASES_H

#include <format/fixed_field>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace fixfmt_test {

template <class CharT>
struct dot_grouping : std::numpunct<CharT> {
  CharT do_decimal_point() const override { return CharT(','); }
  CharT do_thousands_sep() const override { return CharT('.'); }
  std::string do_grouping() const override { return "\3"; }
};

// The classic locale, but with dot_grouping for char and wchar_t.
inline std::locale dot_grouping_locale() {
  const std::locale narrow(std::locale::classic(), new dot_grouping<char>);
  return std::locale(narrow, new dot_grouping<wchar_t>);
}

// Records with and without widths and decimals, negative, huge, non-finite and plain ones.
inline std::vector<fixfmt::fixed_field> option_records() {
  using fixfmt::fixed_field;
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<fixed_field> records = {
      fixed_field(1.5, 8, 2), fixed_field(-1.5, 8, 2), fixed_field(1234567.891, 15, 2),
      fixed_field(-1234567.891, 0, 3), fixed_field(1234567.891, 4, 0), fixed_field(999.9996, 0, 3),
      fixed_field(0.125, 0, 2), fixed_field(-0.0, 6, 1), fixed_field(1e22, 30, 1),
      fixed_field(123456.0, -1, -1), fixed_field(-1234.5, -1, -1), fixed_field(1e22, -1, -1),
      fixed_field(inf, 10, 2), fixed_field(-inf, 0, 0), fixed_field(12.5, 10, -1),
      // Fields of 127 to 129 characters, about where the formatters' text leaves the stack for a
      // string, and longer ones.
      fixed_field(1234567.891, 127, 2), fixed_field(1234567.891, 128, 2),
      fixed_field(-1234567.891, 129, 2), fixed_field(-1e300, 0, 3), fixed_field(inf, 200, 2)};
  for (int i = 0; i < 200; ++i) {
    const double value = std::pow(10.0, (i % 23) - 8) * (1 + i * 0.37) * (i % 3 == 0 ? -1 : 1);
    records.emplace_back(value, i % 19 - 2, i % 7 - 1);
  }
  return records;
}

// What the insertion writes into a fresh stream, set up by the caller's flags and locale.
template <class CharT>
std::basic_string<CharT> inserted(const fixfmt::fixed_field& field, std::ios_base::fmtflags flags,
                                  const std::locale& locale = std::locale::classic()) {
  std::basic_ostringstream<CharT> os;
  os.imbue(locale);
  os.flags(flags);
  os << field;
  return os.str();
}

// The insertion's text under showpos, with the plus sign written as a space instead.
template <class CharT>
std::basic_string<CharT> with_space_sign(std::basic_string<CharT> text) {
  const auto plus = text.find(CharT('+'));
  if (plus != std::basic_string<CharT>::npos) {
    text[plus] = CharT(' ');
  }
  return text;
}

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_FORMATTER_CASES_H
