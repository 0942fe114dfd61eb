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
      // Fields of 127 to 129 characters, about the size of a small buffer on the stack, and
      // longer ones.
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

// Records whose fields pass 128 characters, with their widths past that too.
inline std::vector<fixfmt::fixed_field> long_records() {
  using fixfmt::fixed_field;
  const double inf = std::numeric_limits<double>::infinity();
  return {fixed_field(1.0 / 3, 0, 1000),    fixed_field(-2.5, 300, 1),
          fixed_field(1234567.891, 130, 2), fixed_field(-1e300, 0, 3),
          fixed_field(inf, 200, 2),         fixed_field(-1234.5, -1, -1),
          fixed_field(std::nan(""), 0, 150)};
}

// Options in a width past the longest of those fields and about the lengths of the others: the
// options' text (for "{:...}"), and how they place a field, for placed_by_hand.
struct placement_case {
  const char* options;
  std::size_t width;
  char fill;
  char align;  // '<', '^', '>' or none
  bool zero;
  bool plus;
};
inline const placement_case placement_cases[] = {
    {"*^2000", 2000, '*', '^', false, false}, {"<1500", 1500, ' ', '<', false, false},
    {"02000", 2000, ' ', '\0', true, false},  {"+01100", 1100, ' ', '\0', true, true},
    {"_>129", 129, '_', '>', false, false},   {"^+1003", 1003, ' ', '^', false, true},
    {"0304", 304, ' ', '\0', true, false},    {"x<301", 301, 'x', '<', false, false}};

// A record's text placed in `width` by hand, as the formatters place it: with `zero` and no
// alignment, zeros after its leading blanks and its sign where it has digits; else the fill
// before it, after it (left) or on both sides (centre, the odd one after).
template <class CharT>
std::basic_string<CharT> placed_by_hand(std::basic_string<CharT> text, const placement_case& c) {
  if (text.size() >= c.width) {
    return text;
  }
  const std::size_t pad = c.width - text.size();
  const bool digits =
      text.find_first_of(std::basic_string<CharT>(
          {CharT('0'), CharT('1'), CharT('2'), CharT('3'), CharT('4'), CharT('5'), CharT('6'),
           CharT('7'), CharT('8'), CharT('9')})) != std::basic_string<CharT>::npos;
  if (c.zero && c.align == '\0' && digits) {
    std::size_t at = text.find_first_not_of(CharT(' '));
    if (text[at] == CharT('+') || text[at] == CharT('-')) {
      ++at;
    }
    return text.insert(at, pad, CharT('0'));
  }
  const std::size_t before = c.align == '<' ? 0 : c.align == '^' ? pad / 2 : pad;
  const CharT fill = static_cast<CharT>(c.fill);
  return std::basic_string<CharT>(before, fill) + text +
         std::basic_string<CharT>(pad - before, fill);
}

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_FORMATTER_CASES_H
