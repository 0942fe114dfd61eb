// The character-range fronts' one step: a value into [first, last) through the one layout, with
// no padding.
#ifndef FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H
#define FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H

#include <format/detail/inline.h>
#include <format/engine/digit_paths.h>
#include <format/engine/tiny_decimal.h>
#include <format/engine/word_decimal.h>
#include <format/layout/field_layout.h>
#include <format/layout/non_finite_text.h>
#include <format/layout/range_sink.h>

#include <charconv>
#include <cstdint>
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

// A finite value into [first, last), which has room for its digit, point and decimals: the short
// paths, else the slower ones.
template <class Value>
FIXFMT_INLINE std::to_chars_result finite_to_chars(char* first, char* last, value_ref<Value> value,
                                                   int decimals, rounding rule,
                                                   digits_from source) noexcept {
  range_sink sink(first, last);
  // A double as written takes its shortest digits into the one multiply's field where they fit.
  constexpr bool shortest_in_one_block = std::is_same_v<Value, double>;
  if (use_short_digits<shortest_in_one_block>(value, decimal_places(decimals), rule, source,
                                              plain_number{sink})) {
    return finish(sink, last);
  }
  // Nothing written yet. A sink of its own for the slower paths, which take its address, so that
  // the short paths' sink stays in registers.
  range_sink slow(first, last);
  use_long_digits(value, decimal_places(decimals), rule, source, plain_number{slow});
  return finish(slow, last);
}

inline bool no_room_for_decimals(const char* first, const char* last, int decimals) noexcept {
  return decimals >= 0 && decimals >= last - first;  // a digit, the point and decimals
}

// An exact double's finite paths, out of line: its front then saves no register before it knows
// which path a value takes.
FIXFMT_NOINLINE inline std::to_chars_result finite_double_to_chars(char* first, char* last,
                                                                   double value, int decimals,
                                                                   rounding rule) noexcept {
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  return finite_to_chars<double>(first, last, value, decimals, rule, digits_from::exact);
}

// Whether a double is not finite or lies below 2^-64 (an exponent field of at most 958), read
// from the exponent field in one unsigned compare. Below 2^-64 a value is zero at up to 18
// decimals under the rules that do not raise it (too_small_to_show): the commonest such values
// take the direct answer without the finite paths' state.
inline bool is_rare_double(double value) noexcept {
  constexpr std::uint64_t lowest_common = 959;  // 2^-64's exponent field, 1023 - 64
  const std::uint64_t exponent = bits_of(value) >> 52 & 0x7ff;
  return exponent - lowest_common >= 0x7ff - lowest_common;
}

// Whether the rule raises zero or a value too small to show, with the sign of `bits`, to one unit
// of the last place (the rules away from zero, toward its side): from the rule's decisions, with
// no branch on the sign. Zero itself drops nothing, which no rule raises.
inline bool raises_tiny(std::uint64_t bits, rounding rule) noexcept {
  const dropped_part dropped = (bits << 1) != 0 ? dropped_part::below_half : dropped_part::zero;
  return decide(decisions_of(rule), (bits >> 63) != 0, dropped, false);
}

// The direct answer at more decimals than a short field holds, laid out part by part. Out of
// line, so that the short field's answer holds no more than its own layout.
FIXFMT_NOINLINE inline std::to_chars_result long_tiny_to_chars(char* first, char* last,
                                                               std::uint64_t bits, int places,
                                                               rounding rule) noexcept {
  range_sink sink(first, last);
  tiny_decimal number((bits >> 63) != 0, places, raises_tiny(bits, rule));
  plain_number{sink}(number);
  return finish(sink, last);
}

// The direct answer for zero or a value too small to show at `places` decimals, with the sign of
// `bits`, into [first, last), which has room for its digit, point and decimals. Out of line, so
// that the dispatch before it saves no registers; at up to max_short_tiny_decimals, the layout
// writes the field with no branch on its length (put_short_tiny).
FIXFMT_NOINLINE inline std::to_chars_result tiny_double_to_chars(char* first, char* last,
                                                                 std::uint64_t bits, int places,
                                                                 rounding rule) noexcept {
  if (places > max_short_tiny_decimals) {
    return long_tiny_to_chars(first, last, bits, places, rule);
  }
  range_sink sink(first, last);
  tiny_decimal number((bits >> 63) != 0, places, raises_tiny(bits, rule));
  plain_number{sink}(number);
  return finish(sink, last);
}

// A double's finite paths as written (`source` not exact), out of line, as the exact ones above.
FIXFMT_NOINLINE inline std::to_chars_result finite_written_double_to_chars(
    char* first, char* last, double value, int decimals, rounding rule,
    digits_from source) noexcept {
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  return finite_to_chars<double>(first, last, value, decimals, rule, source);
}

// A double that is_rare_double takes, from the exact value or as written: an infinity or NaN,
// else the direct answer for zero or a value too small to show at its decimals (as is_tiny
// decides, from the exponent field alone; the shortest decimal of such a value is too small to
// show there too), else the finite paths.
FIXFMT_NOINLINE inline std::to_chars_result rare_double_to_chars(char* first, char* last,
                                                                 double value, int decimals,
                                                                 rounding rule,
                                                                 digits_from source) noexcept {
  const std::uint64_t bits = bits_of(value);
  const int exponent = static_cast<int>(bits >> 52 & 0x7ff);
  if (exponent == 0x7ff) {
    return non_finite_to_chars<double>(first, last, value, kind_of(value));
  }
  const int places = decimal_places(decimals);
  // |value| < 2^(exponent - 1022): a subnormal's exponent field, 0, gives its bound, 2^-1022.
  if ((bits << 1) != 0 && !below_half_unit(exponent - 1022, places)) {
    return source == digits_from::exact
               ? finite_double_to_chars(first, last, value, decimals, rule)
               : finite_written_double_to_chars(first, last, value, decimals, rule, source);
  }
  return tiny_double_to_chars(first, last, bits, places, rule);
}

// Writes a double, rounded from its exact value, into [first, last).
inline std::to_chars_result exact_double_to_chars(char* first, char* last, double value,
                                                  int decimals, rounding rule) noexcept {
  if (is_rare_double(value)) {
    return rare_double_to_chars(first, last, value, decimals, rule, digits_from::exact);
  }
  return finite_double_to_chars(first, last, value, decimals, rule);
}

// Writes a double, rounded as written (`source` names a double's or a float's shortest decimal),
// into [first, last). A value too small to show takes the direct answer as the exact front's
// does, the one that the rule raises too, without the slower paths' state: below 2^-64 a
// directed rule raises a value as often as not.
inline std::to_chars_result written_double_to_chars(char* first, char* last, double value,
                                                    int decimals, rounding rule,
                                                    digits_from source) noexcept {
  source = source_or_exact(source);
  if (is_rare_double(value)) {
    return rare_double_to_chars(first, last, value, decimals, rule, source);
  }
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  return finite_to_chars<double>(first, last, value, decimals, rule, source);
}

// Writes `value` (a long double, or a double read from its own bits) into [first, last), from
// `source`, in one function.
template <class Value>
std::to_chars_result value_to_chars(char* first, char* last, value_ref<Value> value, int decimals,
                                    rounding rule, digits_from source) noexcept {
  const value_kind kind = kind_of(value);
  if (kind != value_kind::finite) {
    return non_finite_to_chars<Value>(first, last, value, kind);
  }
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  return finite_to_chars<Value>(first, last, value, decimals, rule, source);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_CHARS_FRONT_H
