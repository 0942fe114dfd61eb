// What the insertion takes from a stream's locale: the grouping of an integer part's digits, as
// the stream's own number insertion uses it, and the decimal point; remembered per stream.
#ifndef FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H
#define FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H

#include <format/detail/export.h>

#include <algorithm>
#include <climits>
#include <ios>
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

// What the insertion needs of a stream's locale, whether it groups digits and its decimal point,
// is remembered in a slot of the stream's iword storage, so that the locale is consulted on the
// first insertion, not on every one. Imbuing a locale forgets it; copyfmt copies it along with
// the locale.
FIXFMT_API int locale_memo_index() noexcept;
FIXFMT_API void forget_locale(std::ios_base::event event, std::ios_base& ios, int index);
constexpr long memo_registered = 1;
constexpr long memo_known = 2;
constexpr long memo_groups = 4;
constexpr int memo_point_shift = 8;  // the point's code follows the flags

template <class CharT>
constexpr bool point_fits_memo = std::is_integral_v<CharT> && sizeof(CharT) <= 4 &&
                                 sizeof(long) >= 4;

template <class CharT>
struct locale_facts {
  bool groups = false;
  CharT point = CharT('.');
};

template <class CharT>
locale_facts<CharT> read_locale(const std::locale& locale) {
  locale_facts<CharT> facts;
  if (has_numpunct<CharT>(locale)) {
    facts.groups = !digit_grouping<CharT>(locale).sizes.empty();
    facts.point = std::use_facet<std::numpunct<CharT>>(locale).decimal_point();
  }
  return facts;
}

template <class CharT, class Traits>
locale_facts<CharT> stream_locale(std::basic_ios<CharT, Traits>& ios) {
  if constexpr (!point_fits_memo<CharT>) {
    return read_locale<CharT>(ios.getloc());
  } else {
    using code = std::make_unsigned_t<CharT>;
    const int index = locale_memo_index();
    const long memo = ios.iword(index);
    if ((memo & memo_known) != 0) {
      const auto point = static_cast<code>(static_cast<unsigned long>(memo) >> memo_point_shift);
      return {(memo & memo_groups) != 0, static_cast<CharT>(point)};
    }
    if ((memo & memo_registered) == 0) {
      ios.register_callback(forget_locale, index);
    }
    const locale_facts<CharT> facts = read_locale<CharT>(ios.getloc());
    const auto point = static_cast<unsigned long>(static_cast<code>(facts.point));
    ios.iword(index) = memo_registered | memo_known | (facts.groups ? memo_groups : 0) |
                       static_cast<long>(point << memo_point_shift);
    return facts;
  }
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_DIGIT_GROUPING_H
