// The format options that the {fmt} and std::format formatters take, [[fill]align][sign][0]
// [width][L], and how they place a record's text: as those libraries place a number.
#ifndef FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H
#define FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H

#include <climits>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// What a formatter says when it refuses its options.
inline constexpr char format_options_refused[] =
    "fixfmt::fixed_field takes only fill, alignment, sign, 0, width and L";

// Not constexpr on purpose: reached while a format string is checked at compile time, it stops
// the compiler at its call, whose line, with the reason in it, the compiler's error shows.
inline void fixed_field_takes_only_fill_alignment_sign_zero_width_and_L(const char*) noexcept {}

constexpr bool same_text(const char* a, const char* b) noexcept {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Refuses the options while a format string is checked at compile time: the compiler stops at
// the call below. At run time (or with `now` false) it does nothing.
constexpr void refuse_at_compile_time(bool now) noexcept {
  static_assert(same_text("fixfmt::fixed_field takes only fill, alignment, sign, 0, width and L",
                          format_options_refused),
                "the same reason at compile time as at run time");
  if (now) {
    // One line, so that the compiler's error, which shows the line of the call, shows the reason.
    // clang-format off
    fixed_field_takes_only_fill_alignment_sign_zero_width_and_L("fixfmt::fixed_field takes only fill, alignment, sign, 0, width and L");
    // clang-format on
  }
}

constexpr bool is_alignment(int c) noexcept {
  return c == '<' || c == '>' || c == '^';
}

constexpr bool is_digit(int c) noexcept {
  return c >= '0' && c <= '9';
}

constexpr bool is_name_start(int c) noexcept {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The code units of the code point that starts at `p`: UTF-8 for char, UTF-16 surrogate pairs
// for a 16-bit wchar_t, else one.
template <class CharT>
constexpr int code_point_units(const CharT* p, const CharT* end) noexcept {
  const auto lead = static_cast<unsigned long>(*p);
  int units = 1;
  if constexpr (sizeof(CharT) == 1) {
    units = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 1;
  } else if constexpr (sizeof(CharT) == 2) {
    units = lead >= 0xd800 && lead <= 0xdbff ? 2 : 1;
  }
  return end - p > units ? units : static_cast<int>(end - p);
}

enum class placement { none, left, right, center };

// How a nested width names its argument: "{}" (the next one), "{3}" or, for {fmt}, "{name}".
enum class width_argument { none, next, index, name };

constexpr int fill_capacity = 4;  // the code units of one code point, at most

// The options of one replacement field.
template <class CharT>
struct format_options {
  bool valid = false;
  CharT fill[fill_capacity] = {CharT(' ')};  // one code point, in code units
  int fill_size = 1;
  placement align = placement::none;
  char plus = '\0';     // the sign of a value that is not negative: '+', ' ' or none
  bool zero = false;    // 0: zeros after the sign, when no alignment is given
  bool locale = false;  // L: the locale's point and digit grouping
  int width = 0;        // a width given as a number
  width_argument nested = width_argument::none;
  int width_index = 0;                 // width_argument::index
  std::basic_string_view<CharT> name;  // width_argument::name
  const CharT* end = nullptr;          // the '}' that closes the replacement field
};

// Reads a number of decimal digits at `p`, into `value`; false past INT_MAX.
template <class CharT>
constexpr bool read_number(const CharT*& p, const CharT* end, int& value) noexcept {
  long long number = 0;
  for (; p != end && is_digit(*p); ++p) {
    number = number * 10 + (*p - '0');
    if (number > INT_MAX) {
      return false;
    }
  }
  value = static_cast<int>(number);
  return true;
}

// Reads the options that start at `begin`, up to the '}' that closes the replacement field, into
// `options` (a formatter's own member: written in place, as a copy of the whole would be read
// back just after, partly through wider loads than its stores, which stalls). Any other option (a
// precision, '#', a type) makes them not valid.
template <class CharT>
constexpr void parse_options(const CharT* begin, const CharT* end,
                             format_options<CharT>& options) noexcept {
  options = format_options<CharT>();
  const CharT* p = begin;
  if (p != end && *p != '}') {
    const int units = code_point_units(p, end);
    if (end - p > units && is_alignment(p[units]) && *p != '{' && *p != '}') {
      for (int i = 0; i < units && i < fill_capacity; ++i) {  // a code point has at most four
        options.fill[i] = p[i];
      }
      options.fill_size = units;
      p += units;
    }
    if (p != end && is_alignment(*p)) {
      options.align = *p == '<'   ? placement::left
                      : *p == '>' ? placement::right
                                  : placement::center;
      ++p;
    }
  }
  if (p != end && (*p == '+' || *p == '-' || *p == ' ')) {
    options.plus = *p == '-' ? '\0' : static_cast<char>(*p);
    ++p;
  }
  if (p != end && *p == '0') {
    options.zero = true;
    ++p;
  }
  if (p != end && *p >= '1' && *p <= '9') {
    if (!read_number(p, end, options.width)) {
      return;
    }
  } else if (p != end && *p == '{') {
    ++p;
    if (p != end && *p == '}') {
      options.nested = width_argument::next;
    } else if (p != end && is_digit(*p)) {
      options.nested = width_argument::index;
      if (!read_number(p, end, options.width_index)) {
        return;
      }
    } else if (p != end && is_name_start(*p)) {
      const CharT* const name = p;
      while (p != end && (is_name_start(*p) || is_digit(*p))) {
        ++p;
      }
      options.nested = width_argument::name;
      options.name = std::basic_string_view<CharT>(name, static_cast<std::size_t>(p - name));
    }
    if (p == end || *p != '}' || options.nested == width_argument::none) {
      return;
    }
    ++p;
  }
  if (p != end && *p == 'L') {
    options.locale = true;
    ++p;
  }
  // No options at all may come as an empty range, without the '}'.
  options.valid = p == end ? p == begin : *p == '}';
  options.end = p;
  return;
}

// The '}' that closes the replacement field whose options start at `begin` (nested "{...}"
// skipped), or `end`: where parsing goes on once bad options have been reported to a library
// that, built without exceptions, goes on.
template <class Iterator>
constexpr Iterator options_end(Iterator begin, Iterator end) noexcept {
  int depth = 0;
  for (; begin != end; ++begin) {
    if (*begin == '{') {
      ++depth;
    } else if (*begin == '}' && depth-- == 0) {
      break;
    }
  }
  return begin;
}

// The width that a nested width argument gives: its value when it is a non-negative integer (not
// a bool or a character), else -1. A visitor for the libraries' format arguments.
struct width_value {
  template <class T>
  constexpr long long operator()(T value) const noexcept {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                  !std::is_same_v<T, wchar_t>) {
      if constexpr (std::is_signed_v<T>) {
        return value < 0 ? -1 : static_cast<long long>(value);
      } else {
        return value > static_cast<unsigned long long>(INT_MAX) ? -1
                                                                : static_cast<long long>(value);
      }
    } else {
      return -1;
    }
  }
};

// Writes `count` copies of the fill.
template <class CharT, class Out>
Out put_fill(Out out, const format_options<CharT>& options, long long count) {
  for (; count > 0; --count) {
    for (int i = 0; i < options.fill_size; ++i) {
      *out++ = options.fill[i];
    }
  }
  return out;
}

template <class CharT, class TextChar, class Out>
Out put_text(Out out, std::basic_string_view<TextChar> text) {
  for (const TextChar c : text) {
    *out++ = static_cast<CharT>(c);  // ASCII, or the locale's text of the output's own type
  }
  return out;
}

// Places a record's text (its own field already padded) in `width`, as the libraries place a
// number: right-aligned unless an alignment is given; with 0 and no alignment, zeros after the
// sign (a non-finite value, which has no digits, gets the fill instead), as "{:08.2f}" does.
// put(out, text) writes text and returns the iterator past it: the library's own bulk copy where
// the output takes the text's characters as they are.
template <class CharT, class TextChar, class Out, class Put>
Out place_record_text(Out out, std::basic_string_view<TextChar> text,
                      const format_options<CharT>& options, long long width, Put put) {
  const auto length = static_cast<long long>(text.size());
  const long long pad = width > length ? width - length : 0;
  if (pad == 0) {
    return put(out, text);
  }
  bool digits = false;
  for (const TextChar c : text) {
    digits = digits || is_digit(static_cast<int>(c));
  }
  if (options.zero && options.align == placement::none && digits) {
    // After the record's own padding and the sign (a space sign is one of the leading blanks).
    std::size_t split = 0;
    while (split < text.size() && text[split] == TextChar(' ')) {
      ++split;
    }
    if (split < text.size() && (text[split] == TextChar('+') || text[split] == TextChar('-'))) {
      ++split;
    }
    out = put(out, text.substr(0, split));
    for (long long i = 0; i < pad; ++i) {
      *out++ = CharT('0');
    }
    return put(out, text.substr(split));
  }
  const long long before = options.align == placement::left     ? 0
                           : options.align == placement::center ? pad / 2
                                                                : pad;
  out = put_fill(out, options, before);
  out = put(out, text);
  return put_fill(out, options, pad - before);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H
