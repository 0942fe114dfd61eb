// The buffer and string fronts: the record's field, laid out as a fresh classic-locale stream
// lays it out, into memory.
#include <format/fixed_field>

#include <format/fronts/chars_front.h>
#include <format/fronts/record_writer.h>
#include <format/layout/field_layout.h>
#include <format/layout/range_sink.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace fixfmt {
namespace {

// A float as the double of the same value, built from its bits: the conversion instruction would
// read a subnormal float as zero where the program's start-up code (that of -ffast-math, say) has
// set the processor to.
double widened(float value) noexcept {
  const std::uint32_t bits = detail::bits_of(value);
  std::uint64_t out = static_cast<std::uint64_t>(bits >> 31) << 63;
  const int exponent = static_cast<int>(bits >> 23) & 0xff;
  std::uint64_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
  if (exponent == 0xff) {
    out |= std::uint64_t{0x7ff} << 52 | fraction << 29;  // an infinity, or a NaN with its payload
  } else if (exponent != 0) {
    out |= static_cast<std::uint64_t>(exponent - 127 + 1023) << 52 | fraction << 29;
  } else if (fraction != 0) {
    // A subnormal fraction * 2^-149 is normal as a double: the top bit becomes the implicit one.
    int top = 22;
    while ((fraction >> top) == 0) {
      --top;
    }
    fraction = (fraction << (52 - top)) & ((std::uint64_t{1} << 52) - 1);
    out |= static_cast<std::uint64_t>(top - 149 + 1023) << 52 | fraction;
  }
  double wide = 0;
  std::memcpy(&wide, &out, sizeof wide);
  return wide;
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, long double value, int decimals,
                              rounding rule) noexcept {
  return detail::value_to_chars(first, last, value, decimals, rule, digits_from::exact);
}

std::to_chars_result to_chars(char* first, char* last, double value, int decimals,
                              rounding rule) noexcept {
  return detail::value_to_chars(first, last, value, decimals, rule);
}

std::to_chars_result to_chars(char* first, char* last, float value, int decimals,
                              rounding rule) noexcept {
  return detail::value_to_chars(first, last, widened(value), decimals, rule);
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
  if (detail::is_finite(field.value) && field.decimals >= 0 && field.decimals >= last - first) {
    return {last, std::errc::value_too_large};
  }
  write_record(sink, field, signed_style(plus));
  return finish(sink, last);
}

std::string record_to_string(const fixed_field& field, char plus) {
  std::string out;
  string_sink sink(out);
  write_record(sink, field, signed_style(plus));
  return out;
}

}  // namespace detail
}  // namespace fixfmt
