// The buffer and string fronts: the record's field, laid out as a fresh classic-locale stream
// lays it out, into memory.
#include <format/fixed_field>

#include <format/detail/field_layout.h>
#include <format/detail/fixed_decimal.h>
#include <format/detail/range_sink.h>
#include <format/detail/record_writer.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace fixfmt {
namespace {

// "inf", "-inf", "nan" or "-nan", as std::to_chars spells them on every platform.
std::string_view portable_spelling(const long double& value) noexcept {
  // The sign bit is read directly because a NaN compares false with everything, so value < 0 would
  // lose the minus of "-nan".
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    return negative ? "-inf" : "inf";
  }
  return negative ? "-nan" : "nan";
}

template <class Sink>
void write_number(Sink& sink, const long double& value, int decimals, long long width,
                  rounding mode, digits_from source) {
  detail::fixed_decimal number(value, detail::written_decimals(decimals), mode, source);
  detail::write_field(sink, number, detail::field_style<char>(), width);
}

// Overflow is looked at once, after all the writing, so the writers above need no error path of
// their own; on failure the end pointer is last, as with std::to_chars.
std::to_chars_result finish(const detail::range_sink& sink, char* last) noexcept {
  if (sink.failed()) {
    return {last, std::errc::value_too_large};
  }
  return {sink.next(), std::errc()};
}

std::to_chars_result value_to_chars(char* first, char* last, const long double& value, int decimals,
                                    rounding mode, digits_from source) noexcept {
  detail::range_sink sink(first, last);
  if (!std::isfinite(value)) {
    sink.put_ascii(portable_spelling(value));
  } else if (decimals >= 0 && decimals >= last - first) {
    // With 2 decimals, a range of 2 characters is refused here, while one of 3 goes on and "1.25"
    // then fails in the sink. Leaving before the number is built also keeps a huge count from
    // costing any digit work.
    return {last, std::errc::value_too_large};  // no room for a digit, the point and decimals
  } else {
    write_number(sink, value, decimals, 0, mode, source);
  }
  return finish(sink, last);
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, long double value, int decimals,
                              rounding mode) noexcept {
  return value_to_chars(first, last, value, decimals, mode, digits_from::exact);
}

std::to_chars_result to_chars(char* first, char* last, written_number number, int decimals,
                              rounding mode) noexcept {
  // The source can change the result: the double nearest 2.675 lies just below it, so two decimals
  // to the nearest give 2.67 from the exact digits but 2.68 from the shortest ones with ties away
  // from zero.
  return value_to_chars(first, last, number.value, decimals, mode, number.source);
}

std::to_chars_result to_chars(char* first, char* last, const fixed_field& field) noexcept {
  return detail::record_to_chars(first, last, field, '\0');
}

std::string to_string(const fixed_field& field) {
  return detail::record_to_string(field, '\0');
}

namespace detail {

namespace {

field_style<char> signed_style(char plus) noexcept {
  field_style<char> style;
  style.plus = plus;
  return style;
}

}  // namespace

std::to_chars_result record_to_chars(char* first, char* last, const fixed_field& field,
                                     char plus) noexcept {
  range_sink sink(first, last);
  // Infinities and NaNs skip this test because their text has no decimals, so "inf" can fit a
  // short range whatever the count.
  if (std::isfinite(field.value) && field.decimals >= 0 && field.decimals >= last - first) {
    return {last, std::errc::value_too_large};
  }
  write_record(sink, field, signed_style(plus));
  return finish(sink, last);
}

// Not noexcept, unlike the buffer form: the string grows as needed, which may throw, and there is
// no range to overflow.
std::string record_to_string(const fixed_field& field, char plus) {
  std::string out;
  string_sink sink(out);
  write_record(sink, field, signed_style(plus));
  return out;
}

}  // namespace detail
}  // namespace fixfmt
