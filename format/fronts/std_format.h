// std::format support for fixfmt::fixed_field, for char and wchar_t; included by
// <format/fixed_field> when the translation unit is C++20 or later and the library has
// std::format.
#ifndef FIXFMT_FORMAT_FRONTS_STD_FORMAT_H
#define FIXFMT_FORMAT_FRONTS_STD_FORMAT_H

#include "buffer_record.h"
#include "buffer_rounded.h"
#include "exception_hooks.h"
#include "format_options.h"
#include "number_options.h"

#include <exception>
#include <format>
#include <locale>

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

  // The record's field, placed by the options, laid out straight into the output through its
  // iterator.
  template <class FormatContext>
  typename FormatContext::iterator format(const fixfmt::fixed_field& field,
                                          FormatContext& ctx) const {
    if (options_.nested == fixfmt::detail::width_argument::none) {
      return write(field, ctx, options_.placement);
    }
    fixfmt::detail::field_placement<CharT> placement = options_.placement;
    placement.width = nested_width(ctx);
    return write(field, ctx, placement);
  }

 private:
  template <class FormatContext>
  typename FormatContext::iterator write(
      const fixfmt::fixed_field& field, FormatContext& ctx,
      const fixfmt::detail::field_placement<CharT>& placement) const {
    using iterator = typename FormatContext::iterator;
    // A width of 0 places nothing: the field as it is.
    const auto* const placed = placement.width > 0 ? &placement : nullptr;
    iterator out = ctx.out();
    if (options_.locale) {
      const std::locale locale = ctx.locale();
      fixfmt::detail::append_record(field, options_.plus, placed, &locale, &out,
                                    fixfmt::detail::iterator_output<CharT, iterator>::functions);
    } else {
      fixfmt::detail::append_record(field, options_.plus, placed, nullptr, &out,
                                    fixfmt::detail::iterator_output<CharT, iterator>::functions);
    }
    return out;
  }

  // The nested width argument's value.
  template <class FormatContext>
  long long nested_width(FormatContext& ctx) const {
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

// The std::format formatter of a rounded_number, with the whole float format options, as for {fmt}
// (see <format/fmt>), but where the two libraries differ, as std::format writes a double: with
// neither a precision nor a type, a float or a double writes its shortest decimal in whichever
// notation is shorter (fixed on a tie), and '#' there adds only the point.
template <class CharT>
struct std::formatter<fixfmt::rounded_number, CharT> {
  template <class ParseContext>
  constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
    const CharT* const begin = std::to_address(ctx.begin());
    fixfmt::detail::clear_number_options(options_);
    if (fixfmt::detail::parse_precision_and_type(begin, std::to_address(ctx.end()), options_)) {
      options_.request.shortest = fixfmt::detail::shortest_choice::std_format;
      return ctx.begin() + (options_.end - begin);
    }
    fixfmt::detail::parse_number_options(begin, std::to_address(ctx.end()), options_);
    if (options_.refusal == fixfmt::detail::number_refusal::none &&
        (options_.width.kind == fixfmt::detail::width_argument::name ||
         options_.precision.kind == fixfmt::detail::width_argument::name)) {
      options_.refusal = fixfmt::detail::number_refusal::other;  // std::format names no argument
    }
    if (options_.refusal != fixfmt::detail::number_refusal::none) {
      fixfmt::detail::refuse_rounded_at_compile_time(options_.refusal);  // nothing at run time
      fixfmt::detail::refuse_format_options(fixfmt::detail::refusal_reason(options_.refusal));
    }
    take_argument(ctx, options_.width);
    take_argument(ctx, options_.precision);
    options_.request.shortest = fixfmt::detail::shortest_choice::std_format;
    return ctx.begin() + (options_.end - begin);
  }

  template <class FormatContext>
  typename FormatContext::iterator format(const fixfmt::rounded_number& number,
                                          FormatContext& ctx) const {
    using fixfmt::detail::width_argument;
    // The options as parsed, not copied, where no argument changes them: a copy would read them
    // back just after parsing stored them, which stalls.
    if (options_.width.kind == width_argument::none &&
        options_.precision.kind == width_argument::none) {
      return write(number, ctx, options_.request, options_.placement);
    }
    fixfmt::detail::field_placement<CharT> placement = options_.placement;
    fixfmt::detail::number_request request = options_.request;
    if (options_.width.kind != width_argument::none) {
      placement.width = nested_value(ctx, options_.width, true);
    }
    if (options_.precision.kind != width_argument::none) {
      request.precision = static_cast<int>(nested_value(ctx, options_.precision, false));
    }
    return write(number, ctx, request, placement);
  }

 private:
  template <class FormatContext>
  typename FormatContext::iterator write(
      const fixfmt::rounded_number& number, FormatContext& ctx,
      const fixfmt::detail::number_request& request,
      const fixfmt::detail::field_placement<CharT>& placement) const {
    using iterator = typename FormatContext::iterator;
    const auto* const placed = placement.width > 0 ? &placement : nullptr;
    iterator out = ctx.out();
    bool written = false;
    if (options_.locale) {
      const std::locale locale = ctx.locale();
      written = fixfmt::detail::rounded_to_buffer(
          number, request, placed, &locale, &out,
          fixfmt::detail::iterator_output<CharT, iterator>::functions);
    } else {
      written = fixfmt::detail::append_rounded(
          number, request, placed, nullptr, &out,
          fixfmt::detail::iterator_output<CharT, iterator>::functions);
    }
    if (!written) {
      // A decimal source that cannot be written: a bad argument.
      fixfmt::detail::refuse_format_options(fixfmt::detail::rounded_source_refused);
    }
    return out;
  }

  template <class ParseContext>
  static constexpr void take_argument(ParseContext& ctx,
                                      fixfmt::detail::nested_argument<CharT>& argument) {
    if (argument.kind == fixfmt::detail::width_argument::next) {
      argument.index = static_cast<int>(ctx.next_arg_id());
    } else if (argument.kind == fixfmt::detail::width_argument::index) {
      ctx.check_arg_id(static_cast<std::size_t>(argument.index));
    }
  }

  // A nested width's or precision's value: an integer of 0 or more.
  template <class FormatContext>
  static long long nested_value(FormatContext& ctx,
                                const fixfmt::detail::nested_argument<CharT>& argument,
                                bool width) {
    const long long count = std::visit_format_arg(
        fixfmt::detail::width_value(), ctx.arg(static_cast<std::size_t>(argument.index)));
    if (count < 0 || (!width && count > fixfmt::detail::max_precision)) {
      fixfmt::detail::refuse_format_options(
          width ? "the width of a fixfmt::rounded_number is not an integer of 0 or more"
                : "the precision of a fixfmt::rounded_number is not an integer from 0 to "
                  "INT_MAX - 32768");
    }
    return count;
  }

  fixfmt::detail::number_options<CharT> options_;
};

#endif  // FIXFMT_FORMAT_FRONTS_STD_FORMAT_H
