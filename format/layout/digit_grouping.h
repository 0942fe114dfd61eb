// The grouping of an integer part's digits, as a stream's own number insertion takes it from the
// stream's locale.
#ifndef FIXFMT_FORMAT_LAYOUT_DIGIT_GROUPING_H
#define FIXFMT_FORMAT_LAYOUT_DIGIT_GROUPING_H

#include <algorithm>
#include <climits>
#include <locale>
#include <string>
#include <type_traits>

namespace fixfmt {
namespace detail {

// Whether the locale has the number punctuation facet: every locale has the narrow and wide ones;
// other character types may have none.
template <class CharT>
bool has_numpunct(const std::locale& locale) {
  constexpr bool always_there = std::is_same_v<CharT, char> || std::is_same_v<CharT, wchar_t>;
  return always_there || std::has_facet<std::numpunct<CharT>>(locale);
}

template <class CharT>
struct digit_grouping {
  std::string sizes;  // from the right; the last size repeats; < 0 or CHAR_MAX ends grouping
  CharT separator{};

  explicit digit_grouping(const std::locale& locale) {
    if (has_numpunct<CharT>(locale)) {
      const auto& punct = std::use_facet<std::numpunct<CharT>>(locale);
      sizes = punct.grouping();
      // The stream's own number insertion reads a size of 0 as C's localeconv does: the size
      // before it repeats, as the last size does, so the sizes end there. libc++ reads it as the
      // end of grouping instead. A leading 0 groups nothing in either.
#ifdef _LIBCPP_VERSION
      std::replace(sizes.begin(), sizes.end(), '\0', static_cast<char>(CHAR_MAX));
#else
      sizes.erase(std::min(sizes.find('\0'), sizes.size()));
#endif
      if (!sizes.empty() && (sizes[0] <= 0 || sizes[0] == CHAR_MAX)) {
        sizes.clear();
      }
      if (!sizes.empty()) {
        separator = punct.thousands_sep();
      }
    }
  }

  // Groups of `size` digits with `mark` between them, whatever the locale: the formatters' ','
  // and '_'.
  digit_grouping(CharT mark, char size) : sizes(1, size), separator(mark) {}

  // Whether a separator stands with `right` digits to its right.
  bool separator_at(long long right) const noexcept {
    long long boundary = 0;
    for (const char size : sizes) {
      if (size <= 0 || size == CHAR_MAX) {
        return false;
      }
      boundary += size;
      if (boundary >= right) {
        return boundary == right;
      }
    }
    return !sizes.empty() && (right - boundary) % sizes.back() == 0;
  }

  long long separators(long long digits) const noexcept {
    long long count = 0;
    for (long long right = 1; right < digits && !sizes.empty(); ++right) {
      count += separator_at(right) ? 1 : 0;
    }
    return count;
  }
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_DIGIT_GROUPING_H
