// std::format support for fixfmt::fixed_field, for char and wchar_t; included by
// <format/fixed_field> when the translation unit is C++20 or later and the library has
// std::format.
#ifndef FIXFMT_FORMAT_DETAIL_STD_FORMAT_H
#define FIXFMT_FORMAT_DETAIL_STD_FORMAT_H

#include <format/detail/exceptions.h>
#include <format/detail/format_options.h>

#include <cstdlib>
#include <format>
#include <string>
#include <string_view>

namespace fixfmt {
namespace detail {

// Refuses a format option as std::format refuses one: with a std::format_error, or, built
// without exceptions, by aborting, as the standard library's own formatters then do. Either
// is a compile-time error where the format string is checked then.
[[noreturn]] inline void refuse_format_options() {
#if FIXFMT_HAS_EXCEPTIONS
  throw std::format_error("fixfmt::fixed_field takes only fill, alignment and width");
#else
  std::abort();
#endif
}

}  // namespace detail
}  // namespace fixfmt

// The format options are fill, alignment and width (a nested "{}" width too); the record's text
// is placed in them as std::format places a string; any other option is refused, at compile time
// where the format string is checked then.
template <class CharT>
struct std::formatter<fixfmt::fixed_field, CharT> {
  template <class ParseContext>
  constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
    if (!fixfmt::detail::valid_options(std::to_address(ctx.begin()), std::to_address(ctx.end()))) {
      fixfmt::detail::refuse_format_options();
    }
    return text_.parse(ctx);
  }

  template <class FormatContext>
  typename FormatContext::iterator format(const fixfmt::fixed_field& field,
                                          FormatContext& ctx) const {
    return fixfmt::detail::with_record_text(field, [&](std::string_view text) {
      if constexpr (std::is_same_v<CharT, char>) {
        return text_.format(text, ctx);
      } else {
        const std::basic_string<CharT> wide(text.begin(), text.end());  // ASCII, widened
        return text_.format(std::basic_string_view<CharT>(wide), ctx);
      }
    });
  }

 private:
  std::formatter<std::basic_string_view<CharT>, CharT> text_;
};

#endif  // FIXFMT_FORMAT_DETAIL_STD_FORMAT_H
