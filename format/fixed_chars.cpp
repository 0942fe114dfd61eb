// The buffer and string fronts: the record's field, laid out as a fresh classic-locale stream
// lays it out, into memory.
#include <format/fixed_field>

#include <format/detail/field_layout.h>
#include <format/detail/fixed_decimal.h>
#include <format/detail/range_sink.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace fixfmt {
namespace {

// "inf", "-inf", "nan" or "-nan".
std::string_view non_finite_text(const long double& value) noexcept {
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    return negative ? "-inf" : "inf";
  }
  return negative ? "-nan" : "nan";
}

template <class Sink>
void write_number(Sink& sink, const long double& value, int decimals, long long width,
                  rounding mode) {
  const int places = decimals < 0 ? 6 : decimals;
  detail::fixed_decimal number(value, places, mode);
  detail::write_field(sink, number, detail::field_style<char>(), width);
}

// What a stream with the default flags, precision 6 and the classic locale writes for a value
// that the record leaves to the stream's own conversion.
template <class Sink>
void write_as_stream(Sink& sink, const long double& value) {
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  sink.put_ascii(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// An infinity or NaN as the stream's own conversion writes it: through the C library's printf,
// whose text differs between libraries ("-nan" or "nan" for a negative NaN).
template <class Sink>
void write_non_finite_as_stream(Sink& sink, const long double& value, long long width) {
  char text[32];
  const int size = std::snprintf(text, sizeof text, "%Lg", value);
  const std::string_view written =
      size > 0 ? std::string_view(text, static_cast<std::size_t>(size)) : non_finite_text(value);
  sink.put_repeated(' ', width - static_cast<long long>(written.size()));
  sink.put_ascii(written);
}

template <class Sink>
void write_record(Sink& sink, const fixed_field& field) {
  if (!std::isfinite(field.value)) {
    write_non_finite_as_stream(sink, field.value,
                               detail::whole_field_width(field.decimals, field.int_width));
  } else if (field.decimals < 0 && field.int_width < 0) {
    write_as_stream(sink, field.value);
  } else {
    const long long width = detail::own_integer_width(field.decimals, field.int_width);
    write_number(sink, field.value, field.decimals, width, field.mode);
  }
}

std::to_chars_result finish(const detail::range_sink& sink, char* last) noexcept {
  if (sink.failed()) {
    return {last, std::errc::value_too_large};
  }
  return {sink.next(), std::errc()};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, long double value, int decimals,
                              rounding mode) noexcept {
  detail::range_sink sink(first, last);
  if (!std::isfinite(value)) {
    sink.put_ascii(non_finite_text(value));
  } else if (decimals >= 0 && decimals >= last - first) {
    return {last, std::errc::value_too_large};  // no room for a digit, the point and decimals
  } else {
    write_number(sink, value, decimals, 0, mode);
  }
  return finish(sink, last);
}

std::to_chars_result to_chars(char* first, char* last, const fixed_field& field) noexcept {
  detail::range_sink sink(first, last);
  if (std::isfinite(field.value) && field.decimals >= 0 && field.decimals >= last - first) {
    return {last, std::errc::value_too_large};
  }
  write_record(sink, field);
  return finish(sink, last);
}

std::string to_string(const fixed_field& field) {
  std::string out;
  detail::string_sink sink(out);
  write_record(sink, field);
  return out;
}

}  // namespace fixfmt
