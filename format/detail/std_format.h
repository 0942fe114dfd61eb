// std::format support for fixfmt::fixed_field, for char and wchar_t; included by
// <format/fixed_field> when the translation unit is C++20 or later and the library has
// std::format.
#ifndef FIXFMT_FORMAT_DETAIL_STD_FORMAT_H
#define FIXFMT_FORMAT_DETAIL_STD_FORMAT_H

#include "exception_hooks.h"
#include "format_options.h"
#include "locale_record_text.h"

#include <exception>
#include <format>
#include <limits>
#include <string>
#include <string_view>

namespace fixfmt {
namespace detail {

// Refuses a format option as std::format refuses one: with a std::format_error, or, without
// exceptions, by aborting, as the standard library's own formatters then do (the throw is the
// compiled library's, so that this is the same in programs built with exceptions and without).
// Either is a compile-time error where the format string is checked then.
[[noreturn]] inline void refuse_format_options() {
  throw_stored(std::make_exception_ptr(
      std::format_error("fixfmt::fixed_field takes only fill, alignment, sign, width and L")));
}

}  // namespace detail
}  // namespace fixfmt

// The format options are [[fill]align][sign][width][L], as for {fmt} (see <format/fmt>): fill,
// alignment and width place the record's text as std::format places a string; '+' and ' ' sign
// the values that are not negative inside the record's field, as std::showpos does; L writes
// what operator<< writes into a stream imbued with the format's locale. Any other option is
// refused, at compile time where the format string is checked then.
template <class CharT>
struct std::formatter<fixfmt::fixed_field, CharT> {
  template <class ParseContext>
  constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
    const CharT* const begin = std::to_address(ctx.begin());
    const auto options = fixfmt::detail::parse_options(begin, std::to_address(ctx.end()));
    std::size_t size = 0;
    if (options.valid && !options.plain()) {
      size =
          fixfmt::detail::string_options(options, begin, spec_, [&] { return ctx.next_arg_id(); });
    }
    if (!options.valid || (!options.plain() && size == 0)) {
      fixfmt::detail::refuse_format_options();
    }
    plus_ = options.plus;
    locale_ = options.locale;
    if (options.plain()) {
      return text_.parse(ctx);
    }
    // The string formatter gets the options without the sign and L; the nested width's id is
    // the outer context's, so any count of arguments is accepted here.
    std::basic_format_parse_context<CharT> string_options(
        std::basic_string_view<CharT>(spec_, size), std::numeric_limits<std::size_t>::max());
    text_.parse(string_options);
    return ctx.begin() + (options.end - begin);
  }

  template <class FormatContext>
  typename FormatContext::iterator format(const fixfmt::fixed_field& field,
                                          FormatContext& ctx) const {
    if (locale_) {
      std::basic_string<CharT> text;
      fixfmt::detail::locale_record_text(field, ctx.locale(), plus_, text);
      return text_.format(std::basic_string_view<CharT>(text), ctx);
    }
    return fixfmt::detail::with_record_text(field, plus_, [&](std::string_view text) {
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
  CharT spec_[fixfmt::detail::string_options_capacity] = {};
  char plus_ = '\0';
  bool locale_ = false;
};

#endif  // FIXFMT_FORMAT_DETAIL_STD_FORMAT_H
