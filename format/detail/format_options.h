// The format options that the {fmt} and std::format formatters take: fill, alignment, sign, width
// and L, in that order.
#ifndef FIXFMT_FORMAT_DETAIL_FORMAT_OPTIONS_H
#define FIXFMT_FORMAT_DETAIL_FORMAT_OPTIONS_H

#include <cstddef>

namespace fixfmt {
namespace detail {

constexpr bool is_alignment(int c) noexcept {
  return c == '<' || c == '>' || c == '^';
}

constexpr bool is_digit(int c) noexcept {
  return c >= '0' && c <= '9';
}

constexpr bool is_name_char(int c) noexcept {
  return is_digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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

// The options of one replacement field, [[fill]align][sign][width][L], where the sign is '+',
// '-' or ' ', and the width a number or a nested "{}" / "{id}".
template <class CharT>
struct format_options {
  bool valid = false;
  char plus = '\0';                  // the sign of a value that is not negative: '+', ' ' or none
  bool locale = false;               // L: the locale's point and digit grouping
  const CharT* sign = nullptr;       // where the sign option stands, if there is one
  const CharT* nested = nullptr;     // where a nested width "{...}" starts, if there is one
  const CharT* locale_at = nullptr;  // where L stands, if it does
  const CharT* end = nullptr;        // the '}' that closes the replacement field

  // Whether the library's string formatter can take the options as they are.
  constexpr bool plain() const noexcept { return sign == nullptr && locale_at == nullptr; }
};

// Reads the options that start at `begin`, up to the '}' that closes the replacement field.
// Any other option (precision, '#', '0', a type) makes them not valid.
template <class CharT>
constexpr format_options<CharT> parse_options(const CharT* begin, const CharT* end) noexcept {
  format_options<CharT> options;
  const CharT* p = begin;
  if (p != end && *p != '}') {
    const int fill = code_point_units(p, end);
    if (end - p > fill && is_alignment(p[fill]) && *p != '{' && *p != '}') {
      p += fill + 1;
    } else if (is_alignment(*p)) {
      ++p;
    }
  }
  if (p != end && (*p == '+' || *p == '-' || *p == ' ')) {
    options.sign = p;
    options.plus = *p == '-' ? '\0' : static_cast<char>(*p);
    ++p;
  }
  if (p != end && *p >= '1' && *p <= '9') {
    while (p != end && is_digit(*p)) {
      ++p;
    }
  } else if (p != end && *p == '{') {
    options.nested = p++;
    while (p != end && is_name_char(*p)) {
      ++p;
    }
    if (p == end || *p != '}') {
      return options;
    }
    ++p;
  }
  if (p != end && *p == 'L') {
    options.locale_at = p;
    options.locale = true;
    ++p;
  }
  // No options at all may come as an empty range, without the '}'.
  options.valid = p == end ? p == begin : *p == '}';
  options.end = p;
  return options;
}

// Room for the options handed to the library's string formatter.
constexpr std::size_t string_options_capacity = 64;

// The options without the sign and L, for the library's string formatter, written to `out`, '}'
// included; returns their length, or 0 when they do not fit. An automatic nested width "{}"
// becomes "{id}", with the id that `next_id` takes from the replacement field's context, so that
// the context counts it as its own.
template <class CharT, class NextId>
constexpr std::size_t string_options(const format_options<CharT>& options, const CharT* begin,
                                     CharT (&out)[string_options_capacity], NextId next_id) {
  std::size_t size = 0;
  for (const CharT* p = begin; p <= options.end; ++p) {
    if (p == options.sign || p == options.locale_at) {
      continue;
    }
    if (size + 24 > string_options_capacity) {
      return 0;
    }
    out[size++] = *p;
    if (p == options.nested && p[1] == '}') {
      char digits[24] = {};
      int count = 0;
      for (auto id = static_cast<unsigned long long>(next_id()); id != 0 || count == 0; id /= 10) {
        digits[count++] = static_cast<char>('0' + id % 10);
      }
      while (count > 0) {
        out[size++] = static_cast<CharT>(digits[--count]);
      }
    }
  }
  return size;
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

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_FORMAT_OPTIONS_H
