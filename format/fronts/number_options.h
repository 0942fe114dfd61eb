// The format options that the {fmt} and std::format formatters of a rounded_number take, the
// float format options: [[fill]align][sign]["z"]["#"]["0"][width][grouping]["." precision]["L"]
// [type]. Fill, alignment, 0 and width are the field's placement, as for the record; the rest
// says how the number itself is written (number_request).
#ifndef FIXFMT_FORMAT_FRONTS_NUMBER_OPTIONS_H
#define FIXFMT_FORMAT_FRONTS_NUMBER_OPTIONS_H

#include "../layout/field_placement.h"
#include "format_options.h"

#include <climits>
#include <cstddef>
#include <string_view>

namespace fixfmt {
namespace detail {

// The notation a type asks for: none (no type), f/F, e/E, g/G, %.
enum class number_type : unsigned char { none, fixed, scientific, general, percent };

// Which library's choice of notation the shortest form (no type, no precision) follows: {fmt}'s
// or std::format's (see write_shortest).
enum class shortest_choice : unsigned char { fmt, std_format };

// How the number itself is written, apart from its placement.
struct number_request {
  number_type type = number_type::none;
  bool upper = false;      // F, E, G: INF, NAN and E
  char plus = '\0';        // the sign of a value that is not negative: '+', ' ' or none
  bool zero_sign = false;  // z: no minus sign on a zero after rounding
  bool alternate = false;  // #: the point always, and g's trailing zeros
  char separator = '\0';   // ',' or '_': the integer digits in groups of three
  shortest_choice shortest = shortest_choice::fmt;
  int precision = -1;  // none: -1
};

// Why options are refused; each has its words below.
enum class number_refusal : unsigned char {
  none,
  other,
  hexadecimal,
  equals_alignment,
  locale_and_separator
};

inline constexpr char rounded_options_refused[] =
    "fixfmt::rounded_number takes fill, alignment, sign, z, #, 0, width, a grouping, a precision, "
    "L and a type of f, F, e, E, g, G or %";
inline constexpr char rounded_hexadecimal_refused[] =
    "fixfmt::rounded_number has no hexadecimal type a or A: it writes decimal digits";
inline constexpr char rounded_equals_refused[] =
    "fixfmt::rounded_number has no = alignment: 0 puts zeros after the sign";
inline constexpr char rounded_locale_separator_refused[] =
    "fixfmt::rounded_number takes L or a grouping separator, not both";
inline constexpr char rounded_source_refused[] =
    "fixfmt::rounded_number: the decimal source is not one decimal number, or is too long to "
    "write";

constexpr const char* refusal_reason(number_refusal refusal) noexcept {
  switch (refusal) {
    case number_refusal::hexadecimal:
      return rounded_hexadecimal_refused;
    case number_refusal::equals_alignment:
      return rounded_equals_refused;
    case number_refusal::locale_and_separator:
      return rounded_locale_separator_refused;
    case number_refusal::none:
    case number_refusal::other:
      break;
  }
  return rounded_options_refused;
}

// Not constexpr on purpose, as for the record: reached while a format string is checked at
// compile time, each stops the compiler at its call, which holds the reason.
inline void rounded_number_takes_only_the_float_format_options(const char*) noexcept {}
inline void rounded_number_has_no_hexadecimal_type_a_or_A(const char*) noexcept {}
inline void rounded_number_has_no_equals_alignment(const char*) noexcept {}
inline void rounded_number_takes_L_or_a_grouping_separator_not_both(const char*) noexcept {}

// Refuses the options while a format string is checked at compile time; at run time it does
// nothing.
constexpr void refuse_rounded_at_compile_time(number_refusal refusal) noexcept {
  // One line each, so that the compiler's error, which shows the line of the call, shows the
  // reason.
  // clang-format off
  switch (refusal) {
    case number_refusal::none:
      return;
    case number_refusal::hexadecimal:
      rounded_number_has_no_hexadecimal_type_a_or_A("fixfmt::rounded_number has no hexadecimal type a or A: it writes decimal digits");
      return;
    case number_refusal::equals_alignment:
      rounded_number_has_no_equals_alignment("fixfmt::rounded_number has no = alignment: 0 puts zeros after the sign");
      return;
    case number_refusal::locale_and_separator:
      rounded_number_takes_L_or_a_grouping_separator_not_both("fixfmt::rounded_number takes L or a grouping separator, not both");
      return;
    case number_refusal::other:
      break;
  }
  rounded_number_takes_only_the_float_format_options("fixfmt::rounded_number takes fill, alignment, sign, z, #, 0, width, a grouping, a precision, L and a type of f, F, e, E, g, G or %");
  // clang-format on
}

static_assert(same_text(refusal_reason(number_refusal::other),
                        "fixfmt::rounded_number takes fill, alignment, sign, z, #, 0, width, a "
                        "grouping, a precision, L and a type of f, F, e, E, g, G or %") &&
                  same_text(refusal_reason(number_refusal::hexadecimal),
                            "fixfmt::rounded_number has no hexadecimal type a or A: it writes "
                            "decimal digits") &&
                  same_text(refusal_reason(number_refusal::equals_alignment),
                            "fixfmt::rounded_number has no = alignment: 0 puts zeros after the "
                            "sign") &&
                  same_text(refusal_reason(number_refusal::locale_and_separator),
                            "fixfmt::rounded_number takes L or a grouping separator, not both"),
              "the same reasons at compile time as at run time");

// The largest precision: e and g round at the decimals that leave that many digits (up to the
// precision plus a long double's smallest exponent, about 16,500), and % at two more, in an int.
inline constexpr int max_precision = INT_MAX - 16384 * 2;

// A width or precision that a nested "{...}" names. A name is its first character and its length,
// which `index` holds, since a name has no index.
template <class CharT>
struct nested_argument {
  const CharT* name_start = nullptr;  // width_argument::name
  int index = 0;  // width_argument::index, or the next one's once known; a name's length
  width_argument kind = width_argument::none;

  constexpr std::basic_string_view<CharT> name() const noexcept {
    return {name_start, static_cast<std::size_t>(index)};
  }
};

// The options of one replacement field. A formatter holds them, and {fmt} makes a formatter for
// each replacement field it formats, initialized to these defaults: in 80 bytes or fewer GCC
// stores them with a few 16-byte stores, where a larger object has it clear the whole with a
// string store first, which costs more than the rest of a short field's options (about 2.5 ns
// of the 30 of "{:.2f}" on x86-64).
template <class CharT>
struct number_options {
  field_placement<CharT> placement;
  number_request request;
  number_refusal refusal = number_refusal::other;
  bool locale = false;
  nested_argument<CharT> width;
  nested_argument<CharT> precision;
  const CharT* end = nullptr;  // the '}' that closes the replacement field
};

static_assert(sizeof(void*) > 8 || sizeof(number_options<char>) <= 80,
              "a formatter's options are initialized without a string store");

// Reads a nested "{}", "{3}" or "{name}" at `p` (just past its '{'); false if it is none of them.
template <class CharT>
constexpr bool read_nested(const CharT*& p, const CharT* end,
                           nested_argument<CharT>& out) noexcept {
  if (p != end && *p == '}') {
    out.kind = width_argument::next;
  } else if (p != end && is_digit(*p)) {
    out.kind = width_argument::index;
    if (!read_number(p, end, out.index)) {
      return false;
    }
  } else if (p != end && is_name_start(*p)) {
    const CharT* const name = p;
    while (p != end && (is_name_start(*p) || is_digit(*p))) {
      ++p;
    }
    if (p - name > INT_MAX) {
      return false;
    }
    out.kind = width_argument::name;
    out.name_start = name;
    out.index = static_cast<int>(p - name);
  }
  if (p == end || *p != '}' || out.kind == width_argument::none) {
    return false;
  }
  ++p;
  return true;
}

// A width or precision: digits (a width starts with 1 to 9, after any 0), or a nested argument.
template <class CharT>
constexpr bool read_count(const CharT*& p, const CharT* end, long long& value,
                          nested_argument<CharT>& nested, bool precision) noexcept {
  if (p != end && is_digit(*p) && (precision || *p != '0')) {
    int number = 0;
    if (!read_number(p, end, number)) {
      return false;
    }
    value = number;
    return true;
  }
  if (p != end && *p == '{') {
    ++p;
    return read_nested(p, end, nested);
  }
  return !precision;  // a precision's point must be followed by one
}

// The type at `p`, if one of the types. Its letter in lower case first (E, F and G are e, f and
// g less 32), so that one compare settles each, and the case from the letter's bit: the parse of
// "{:.2f}" runs at every call.
template <class CharT>
constexpr bool read_type(CharT c, number_request& request) noexcept {
  const bool letter = c == 'E' || c == 'F' || c == 'G';
  const CharT lower = letter ? static_cast<CharT>(c + ('a' - 'A')) : c;
  if (lower == 'f') {
    request.type = number_type::fixed;
  } else if (lower == 'e') {
    request.type = number_type::scientific;
  } else if (lower == 'g') {
    request.type = number_type::general;
  } else if (lower == '%') {
    request.type = number_type::percent;
  } else {
    return false;
  }
  request.upper = letter;
  return true;
}

// Sets `options` to no options, member by member (a copy of a default object would be stored
// through a temporary and read back at once, which stalls, as for the record's options).
template <class CharT>
constexpr void clear_number_options(number_options<CharT>& options) noexcept {
  options.refusal = number_refusal::other;
  options.placement.width = 0;
  options.placement.fill[0] = CharT(' ');
  options.placement.fill_size = 1;
  options.placement.align = alignment::none;
  options.placement.zero = false;
  options.request.type = number_type::none;
  options.request.upper = false;
  options.request.plus = '\0';
  options.request.zero_sign = false;
  options.request.alternate = false;
  options.request.separator = '\0';
  options.request.precision = -1;
  options.request.shortest = shortest_choice::fmt;
  options.locale = false;
  options.width.kind = width_argument::none;
  options.precision.kind = width_argument::none;
  options.end = nullptr;
}

// The commonest options, a precision and a type ("{:.2f}"), at once, into cleared options; false,
// having taken nothing, for any other. Small, so that a formatter's parse takes it in line.
template <class CharT>
constexpr bool parse_precision_and_type(const CharT* p, const CharT* end,
                                        number_options<CharT>& options) noexcept {
  if (end - p < 4 || p[0] != '.' || !is_digit(p[1])) {
    return false;
  }
  int precision = p[1] - '0';
  p += 2;
  if (is_digit(*p)) {
    precision = precision * 10 + (*p - '0');
    ++p;
  }
  if (end - p < 2 || p[1] != '}' || !read_type(*p, options.request)) {
    return false;
  }
  options.request.precision = precision;
  options.refusal = number_refusal::none;
  options.end = p + 1;
  return true;
}

// Reads the options that start at `begin`, up to the '}' that closes the replacement field, into
// `options`, and says why they are refused, if they are.
template <class CharT>
constexpr void parse_number_options(const CharT* begin, const CharT* end,
                                    number_options<CharT>& options) noexcept {
  clear_number_options(options);
  const CharT* p = begin;
  if (p != end && *p != '}') {
    const int units = code_point_units(p, end);
    if (end - p > units && (is_alignment(p[units]) || p[units] == '=') && *p != '{' && *p != '}') {
      for (int i = 0; i < units && i < fill_capacity; ++i) {
        options.placement.fill[i] = p[i];
      }
      options.placement.fill_size = units;
      p += units;
    }
    if (p != end && *p == '=') {
      options.refusal = number_refusal::equals_alignment;
      return;
    }
    if (p != end && is_alignment(*p)) {
      options.placement.align = *p == '<'   ? alignment::left
                                : *p == '>' ? alignment::right
                                            : alignment::center;
      ++p;
    }
  }
  number_request& request = options.request;
  if (p != end && (*p == '+' || *p == '-' || *p == ' ')) {
    request.plus = *p == '-' ? '\0' : static_cast<char>(*p);
    ++p;
  }
  if (p != end && *p == 'z') {
    request.zero_sign = true;
    ++p;
  }
  if (p != end && *p == '#') {
    request.alternate = true;
    ++p;
  }
  if (p != end && *p == '0') {
    options.placement.zero = true;
    ++p;
  }
  if (!read_count(p, end, options.placement.width, options.width, false)) {
    return;
  }
  if (p != end && (*p == ',' || *p == '_')) {
    request.separator = static_cast<char>(*p);
    ++p;
  }
  if (p != end && *p == '.') {
    ++p;
    long long precision = 0;
    if (!read_count(p, end, precision, options.precision, true) || precision > max_precision) {
      return;
    }
    request.precision = static_cast<int>(precision);
  }
  if (p != end && *p == 'L') {
    options.locale = true;
    ++p;
  }
  if (p != end && read_type(*p, request)) {
    ++p;
  } else if (p != end && (*p == 'a' || *p == 'A')) {
    options.refusal = number_refusal::hexadecimal;
    return;
  }
  // No options at all may come as an empty range, without the '}'.
  if (p == end ? p != begin : *p != '}') {
    return;
  }
  options.refusal = options.locale && request.separator != '\0'
                        ? number_refusal::locale_and_separator
                        : number_refusal::none;
  options.end = p;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_NUMBER_OPTIONS_H
