// The buffer and string fronts of the exact decimal sources: a scaled integer's digits, or a
// decimal text's, rounded at a count of decimals (or at their own), through the one layout.
#include <format/fixed_field>

#include <format/detail/exceptions.h>
#include <format/engine/source_decimal.h>
#include <format/fronts/chars_front.h>
#include <format/fronts/source_front.h>
#include <format/layout/field_layout.h>
#include <format/layout/range_sink.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fixfmt {
namespace detail {
namespace {

// The count of decimals written: the one asked, or the source's own; -1 where its own are more
// than an int holds (too long for any output).
int places_of(const decimal_text& text, int decimals) noexcept {
  if (decimals != own_decimals_asked) {
    return decimals;
  }
  const long long own = own_decimals(text);
  return own <= INT_MAX ? static_cast<int>(own) : -1;
}

// What to_string does where it cannot give the text: throws std::invalid_argument with `reason`
// (a library built without exceptions gives an empty string).
std::string refused(const char* reason) {
#if FIXFMT_HAS_EXCEPTIONS
  throw std::invalid_argument(reason);
#else
  static_cast<void>(reason);
  return std::string();
#endif
}

constexpr char not_a_number[] = "fixfmt::decimal_string: the text is not one decimal number";
constexpr char too_long[] =
    "fixfmt: the number has more than INT_MAX digits before or after its point";

// A scaled integer that the word path does not take, from the text of its units' digits. Out of
// line, so that the word path saves no register for it.
FIXFMT_NOINLINE std::to_chars_result long_scaled_to_chars(char* first, char* last,
                                                          std::uint64_t high, std::uint64_t low,
                                                          bool negative, int scale, int decimals,
                                                          rounding rule) noexcept {
  char buffer[units_digits_room];
  return text_source_to_chars(first, last, scaled_source_text(high, low, negative, scale, buffer),
                              decimals, rule);
}

std::string source_to_string(const decimal_text& text, int decimals, rounding rule) {
  const int places = places_of(text, decimals);
  if (places < 0) {
    return refused(too_long);
  }
  std::string out;
  string_sink sink(out);
  if (!with_source_digits(text, places, rule, [&sink](auto& number) {
        write_field(sink, number, field_style<char>(), 0);
      })) {
    return refused(too_long);
  }
  return out;
}

}  // namespace

// Any source into [first, last): the word path where it takes the number, else its digits from
// the text.
FIXFMT_NOINLINE std::to_chars_result text_source_to_chars(char* first, char* last,
                                                          const decimal_text& text, int decimals,
                                                          rounding rule) noexcept {
  const int places = places_of(text, decimals);
  if (places < 0 || no_room_for_decimals(first, last, places)) {
    return {last, std::errc::value_too_large};
  }
  range_sink sink(first, last);
  if (!with_source_digits(text, places, rule, plain_number{sink})) {
    return {last, std::errc::value_too_large};
  }
  return finish(sink, last);
}

// The commonest source first, in a few words: units of one word at a scale of 0 to 19, at 0 to 19
// decimals.
std::to_chars_result scaled_to_chars(char* first, char* last, std::uint64_t high, std::uint64_t low,
                                     bool negative, int scale, int decimals,
                                     rounding rule) noexcept {
  if (high == 0 && decimals >= 0) {
    units_decimal one;
    if (round_word_units(low, negative, scale, decimals, rule, one)) {
      if (no_room_for_decimals(first, last, decimals)) {
        return {last, std::errc::value_too_large};
      }
      range_sink sink(first, last);
      plain_number{sink}(one);
      return finish(sink, last);
    }
  }
  return long_scaled_to_chars(first, last, high, low, negative, scale, decimals, rule);
}

std::to_chars_result text_to_chars(char* first, char* last, const char* text, std::size_t size,
                                   int decimals, rounding rule) noexcept {
  decimal_text number{};
  if (!read_whole_text(text, size, number)) {
    return {first, std::errc::invalid_argument};
  }
  return text_source_to_chars(first, last, number, decimals, rule);
}

std::string scaled_to_string(std::uint64_t high, std::uint64_t low, bool negative, int scale,
                             int decimals, rounding rule) {
  char buffer[units_digits_room];
  return source_to_string(scaled_source_text(high, low, negative, scale, buffer), decimals, rule);
}

std::string text_to_string(const char* text, std::size_t size, int decimals, rounding rule) {
  decimal_text number{};
  if (!read_whole_text(text, size, number)) {
    return refused(not_a_number);
  }
  return source_to_string(number, decimals, rule);
}

}  // namespace detail
}  // namespace fixfmt
