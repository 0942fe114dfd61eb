// The format options that the {fmt} and std::format formatters take, [[fill]align][sign][0]
// [width][L]: the fill, alignment, 0 and width are the placement of the record's whole field,
// which the layout writes as those libraries place a number.
#ifndef FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H
#define FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H

#include "../layout/field_placement.h"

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

// How a nested width names its argument: "{}" (the next one), "{3}" or, for {fmt}, "{name}".
enum class width_argument : unsigned char { none, next, index, name };

// The options of one replacement field.
template <class CharT>
struct format_options {
  bool valid = false;
  field_placement<CharT> placement;  // fill, alignment, 0, and a width given as a number
  char plus = '\0';                  // the sign of a value that is not negative: '+', ' ' or none
  bool locale = false;               // L: the locale's point and digit grouping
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

// Sets `options` to no options, member by member: a copy of a whole default object would be
// stored through a temporary and read back at once, partly through wider loads than its stores,
// which stalls the processor.
template <class CharT>
constexpr void clear_options(format_options<CharT>& options) noexcept {
  options.valid = false;
  options.placement.width = 0;
  options.placement.fill[0] = CharT(' ');
  options.placement.fill_size = 1;
  options.placement.align = alignment::none;
  options.placement.zero = false;
  options.plus = '\0';
  options.locale = false;
  options.nested = width_argument::none;
  options.width_index = 0;
  options.name = {};
  options.end = nullptr;
}

// Reads the options that start at `begin`, up to the '}' that closes the replacement field, into
// `options` (a formatter's own member: written in place, for the same reason). Any other option
// (a precision, '#', a type) makes them not valid.
template <class CharT>
constexpr void parse_options(const CharT* begin, const CharT* end,
                             format_options<CharT>& options) noexcept {
  clear_options(options);
  const CharT* p = begin;
  if (p != end && *p != '}') {
    const int units = code_point_units(p, end);
    if (end - p > units && is_alignment(p[units]) && *p != '{' && *p != '}') {
      for (int i = 0; i < units && i < fill_capacity; ++i) {  // a code point has at most four
        options.placement.fill[i] = p[i];
      }
      options.placement.fill_size = units;
      p += units;
    }
    if (p != end && is_alignment(*p)) {
      options.placement.align = *p == '<'   ? alignment::left
                                : *p == '>' ? alignment::right
                                            : alignment::center;
      ++p;
    }
  }
  if (p != end && (*p == '+' || *p == '-' || *p == ' ')) {
    options.plus = *p == '-' ? '\0' : static_cast<char>(*p);
    ++p;
  }
  if (p != end && *p == '0') {
    options.placement.zero = true;
    ++p;
  }
  if (p != end && *p >= '1' && *p <= '9') {
    int width = 0;
    if (!read_number(p, end, width)) {
      return;
    }
    options.placement.width = width;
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

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_FORMAT_OPTIONS_H
