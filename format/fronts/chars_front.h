// The character-range fronts' one step: a value into [first, last) through the one layout, with
// no padding.
#ifndef FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H
#define FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H

#include <format/detail/inline.h>
#include <format/engine/fixed_decimal.h>
#include <format/layout/field_layout.h>
#include <format/layout/non_finite_text.h>
#include <format/layout/range_sink.h>

#include <charconv>
#include <system_error>

namespace fixfmt {
namespace detail {

// The value alone: its sign, digits and point, with no padding. Its own callable rather than a
// styled_number, so that the default style is a constant in the merged code (about 35 fewer
// instructions a value than the style read through a reference).
struct plain_number {
  range_sink& sink;
  template <class Number>
  FIXFMT_INLINE void operator()(Number& number) const {
    write_field(sink, number, field_style<char>(), 0);
  }
};

inline std::to_chars_result finish(const range_sink& sink, char* last) noexcept {
  if (sink.failed()) {
    return {last, std::errc::value_too_large};
  }
  return {sink.next(), std::errc()};
}

// Writes `value` (a long double, or a double read from its own bits) into [first, last), from
// `source` when one is given, else from the exact value.
template <class Value, class... Source>
std::to_chars_result value_to_chars(char* first, char* last, const Value& value, int decimals,
                                    rounding rule, Source... source) noexcept {
  range_sink sink(first, last);
  if (const value_kind kind = kind_of(value); kind != value_kind::finite) {
    const bool infinite = kind == value_kind::infinite;
    write_non_finite(sink, portable_text(infinite, is_negative(value)), field_style<char>(), 0);
  } else if (decimals >= 0 && decimals >= last - first) {
    return {last, std::errc::value_too_large};  // no room for a digit, the point and decimals
  } else {
    with_rounded_digits(value, decimal_places(decimals), rule, source..., plain_number{sink});
  }
  return finish(sink, last);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H
