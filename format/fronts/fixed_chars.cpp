// The buffer and string fronts: a long double's digits, and the record's field, laid out as a
// fresh classic-locale stream lays it out, into memory.
#include <format/fixed_field>

#include <format/fronts/chars_front.h>
#include <format/fronts/record_writer.h>
#include <format/layout/field_layout.h>
#include <format/layout/range_sink.h>

#include <charconv>
#include <string_view>
#include <system_error>

namespace fixfmt {

std::to_chars_result to_chars(char* first, char* last, long double value, int decimals,
                              rounding rule) noexcept {
  return detail::value_to_chars<long double>(first, last, value, decimals, rule,
                                             digits_from::exact);
}

std::to_chars_result to_chars(char* first, char* last, const fixed_field& field) noexcept {
  return detail::record_to_chars(first, last, field, '\0');
}

std::string to_string(const fixed_field& field) {
  return detail::record_to_string(field, '\0');
}

namespace detail {

std::to_chars_result record_to_chars(char* first, char* last, const fixed_field& field,
                                     char plus) noexcept {
  const record_form form = form_of(field);
  if (form != record_form::fixed) {
    range_sink sink(first, last);
    write_other_form(sink, field, signed_style(plus), form);
    return finish(sink, last);
  }
  if (no_room_for_decimals(first, last, field.decimals)) {
    return {last, std::errc::value_too_large};
  }
  range_sink sink(first, last);
  if (write_fixed_short(sink, field, signed_style(plus))) {
    return finish(sink, last);
  }
  // Nothing written yet. A sink of its own for the slower paths, which take its address, so that
  // the short paths' sink stays in registers.
  range_sink slow(first, last);
  write_fixed_long(slow, field, signed_style(plus));
  return finish(slow, last);
}

std::string record_to_string(const fixed_field& field, char plus) {
  std::string out;
  string_sink sink(out);
  write_record(sink, field, signed_style(plus));
  return out;
}

}  // namespace detail
}  // namespace fixfmt
