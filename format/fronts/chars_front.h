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
#include <type_traits>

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

// How a value is handed on: a double in a register, a long double by reference (on x87, copying
// it through a fresh 80-bit store and reading its bytes back stalls the processor). Not deduced:
// value_to_chars<double> and value_to_chars<long double> name the one they take.
template <class Value>
using value_ref = std::conditional_t<std::is_same_v<Value, double>, double, const Value&>;

// An infinity or NaN, as the portable spelling has it.
template <class Value>
FIXFMT_NOINLINE std::to_chars_result non_finite_to_chars(char* first, char* last,
                                                         value_ref<Value> value,
                                                         value_kind kind) noexcept {
  range_sink sink(first, last);
  const bool infinite = kind == value_kind::infinite;
  write_non_finite(sink, portable_text(infinite, is_negative(value)), field_style<char>(), 0);
  return finish(sink, last);
}

// Writes `value` (a long double, or a double read from its own bits) into [first, last), from
// `source`: the exact value unless another is given.
template <class Value>
std::to_chars_result value_to_chars(char* first, char* last, value_ref<Value> value, int decimals,
                                    rounding rule,
                                    digits_from source = digits_from::exact) noexcept {
  const value_kind kind = kind_of(value);
  if (kind != value_kind::finite) {
    return non_finite_to_chars<Value>(first, last, value, kind);
  }
  if (decimals >= 0 && decimals >= last - first) {
    return {last, std::errc::value_too_large};  // no room for a digit, the point and decimals
  }
  range_sink sink(first, last);
  if (use_short_digits(value, decimal_places(decimals), rule, source, plain_number{sink})) {
    return finish(sink, last);
  }
  // Nothing written yet. A sink of its own for the slower paths, which take its address, so that
  // the short paths' sink stays in registers.
  range_sink slow(first, last);
  use_long_digits(value, decimal_places(decimals), rule, source, plain_number{slow});
  return finish(slow, last);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H
