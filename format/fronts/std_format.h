// std::format support for fixfmt::fixed_field, for char and wchar_t; included by
// <format/fixed_field> when the translation unit is C++20 or later and the library has
// std::format.
#ifndef FIXFMT_FORMAT_FRONTS_STD_FORMAT_H
#define FIXFMT_FORMAT_FRONTS_STD_FORMAT_H

#include "exception_hooks.h"
#include "format_options.h"
#include "locale_record_text.h"

#include <exception>
#include <format>
#include <string>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// Refuses a format option as std::format refuses one: with a std::format_error, or, without
// exceptions, by aborting, as the standard library's own formatters then do (the throw is the
// compiled library's, so that this is the same in programs built with exceptions and without).
[[noreturn]] inline void refuse_format_options(const char* reason) {
  throw_stored(std::make_exception_ptr(std::format_error(reason)));
}

}  // namespace detail
}  // namespace fixfmt

// The format options are [[fill]align][sign][0][width][L], as for {fmt} (see <format/fmt>): the
// record's own field first, then fill, alignment and width place it as std::format places a
// number (right-aligned unless said otherwise; 0 pads with zeros after the sign); '+' and ' ' sign
// the values that are not negative inside the record's field, as std::showpos does; L writes what
// operator<< writes into a stream imbued with the format's locale. Any other option is refused,
// at compile time where the format string is checked then (the compiler's error shows the reason).
template <class CharT>
struct std::formatter<fixfmt::fixed_field, CharT> {
  template <class ParseContext>
  constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
    const CharT* const begin = std::to_address(ctx.begin());
    fixfmt::detail::parse_options(begin, std::to_address(ctx.end()), options_);
    if (!options_.valid || options_.nested == fixfmt::detail::width_argument::name) {
      fixfmt::detail::refuse_at_compile_time(true);  // nothing at run time
      fixfmt::detail::refuse_format_options(fixfmt::detail::format_options_refused);
    }
    if (options_.nested == fixfmt::detail::width_argument::next) {
      options_.width_index = static_cast<int>(ctx.next_arg_id());
    } else if (options_.nested == fixfmt::detail::width_argument::index) {
      ctx.check_arg_id(static_cast<std::size_t>(options_.width_index));
    }
    return ctx.begin() + (options_.end - begin);
  }

  template <class FormatContext>
  typename FormatContext::iterator format(const fixfmt::fixed_field& field,
                                          FormatContext& ctx) const {
    const long long width = width_of(ctx);
    // Text of the output's own characters goes out through the library's string formatter,
    // which copies it in bulk; ASCII text into a wide output is widened on the way.
    const auto put = [&ctx](auto out, auto text) {
      using text_char = typename decltype(text)::value_type;
      if constexpr (std::is_same_v<text_char, CharT>) {
        ctx.advance_to(out);
        return std::formatter<std::basic_string_view<CharT>, CharT>().format(text, ctx);
      } else {
        return fixfmt::detail::put_text<CharT>(out, text);
      }
    };
    if (options_.locale) {
      auto place = [&](std::basic_string_view<CharT> text) {
        ctx.advance_to(fixfmt::detail::place_record_text(ctx.out(), text, options_, width, put));
      };
      fixfmt::detail::with_locale_record_text<CharT>(field, ctx.locale(), options_.plus, place);
      return ctx.out();
    }
    return fixfmt::detail::with_record_text(field, options_.plus, [&](std::string_view text) {
      return fixfmt::detail::place_record_text(ctx.out(), text, options_, width, put);
    });
  }

 private:
  // The width: the options' own, or the nested width argument's value.
  template <class FormatContext>
  long long width_of(FormatContext& ctx) const {
    if (options_.nested == fixfmt::detail::width_argument::none) {
      return options_.width;
    }
    const long long width = std::visit_format_arg(
        fixfmt::detail::width_value(), ctx.arg(static_cast<std::size_t>(options_.width_index)));
    if (width < 0) {
      fixfmt::detail::refuse_format_options(
          "the width of a fixfmt::fixed_field is not an integer of 0 or more");
    }
    return width;
  }

  fixfmt::detail::format_options<CharT> options_;
};

#endif  // FIXFMT_FORMAT_FRONTS_STD_FORMAT_H
