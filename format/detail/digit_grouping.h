// The locale's grouping of an integer part's digits, as the stream's own number insertion uses it.
#ifndef FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H
#define FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H

#include <climits>
#include <ios>
#include <locale>
#include <string>
#include <type_traits>

namespace fixfmt {
namespace detail {

template <class CharT>
struct digit_grouping {
  std::string sizes;  // from the right; the last size repeats; <= 0 or CHAR_MAX ends grouping
  CharT separator{};

  explicit digit_grouping(const std::locale& locale) {
    // Every locale has the narrow and wide facets; other character types may have none.
    constexpr bool always_there = std::is_same_v<CharT, char> || std::is_same_v<CharT, wchar_t>;
    if (always_there || std::has_facet<std::numpunct<CharT>>(locale)) {
      const auto& punct = std::use_facet<std::numpunct<CharT>>(locale);
      sizes = punct.grouping();
      if (!sizes.empty()) {
        separator = punct.thousands_sep();
      }
    }
  }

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

// Whether a stream's locale groups digits is remembered in a slot of the stream's iword storage,
// so that the locale is consulted on the first insertion, not on every one. Imbuing a locale
// forgets the answer; copyfmt copies it along with the locale.
int grouping_memo_index() noexcept;
void forget_grouping(std::ios_base::event event, std::ios_base& ios, int index);
constexpr long memo_registered = 1;
constexpr long memo_known = 2;
constexpr long memo_groups = 4;

template <class CharT, class Traits>
bool locale_groups(std::basic_ios<CharT, Traits>& ios) {
  const int index = grouping_memo_index();
  const long memo = ios.iword(index);
  if ((memo & memo_known) != 0) {
    return (memo & memo_groups) != 0;
  }
  if ((memo & memo_registered) == 0) {
    ios.register_callback(forget_grouping, index);
  }
  const bool groups = !digit_grouping<CharT>(ios.getloc()).sizes.empty();
  ios.iword(index) = memo_registered | memo_known | (groups ? memo_groups : 0);
  return groups;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H
