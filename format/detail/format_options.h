// The format options that the {fmt} and std::format formatters take: fill, alignment and width.
#ifndef FIXFMT_FORMAT_DETAIL_FORMAT_OPTIONS_H
#define FIXFMT_FORMAT_DETAIL_FORMAT_OPTIONS_H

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

// Checks that [begin, end) starts with format options of at most [[fill]align][width], where
// width is a number or a nested "{}" / "{id}", followed by the '}' that closes the replacement
// field.
// Returns false for any other option (precision, sign, '#', '0', a type, locale).
template <class CharT>
constexpr bool valid_options(const CharT* begin, const CharT* end) noexcept {
  const CharT* p = begin;
  if (p == end || *p == '}') {
    return true;
  }
  const int fill = code_point_units(p, end);
  if (end - p > fill && is_alignment(p[fill]) && *p != '{' && *p != '}') {
    p += fill + 1;
  } else if (is_alignment(*p)) {
    ++p;
  }
  if (p != end && *p >= '1' && *p <= '9') {
    while (p != end && is_digit(*p)) {
      ++p;
    }
  } else if (p != end && *p == '{') {
    ++p;
    while (p != end && is_name_char(*p)) {
      ++p;
    }
    if (p == end || *p != '}') {
      return false;
    }
    ++p;
  }
  return p != end && *p == '}';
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
