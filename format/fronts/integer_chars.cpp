// The buffer front for an integer, from its own digits: its magnitude comes as two words and a
// sign, never as a floating-point value, so that it is exact where long double is a double.
#include <format/fixed_field>

#include <format/fronts/chars_front.h>

#include <cstdint>

namespace fixfmt {
namespace detail {

std::to_chars_result integer_to_chars(char* first, char* last, std::uint64_t high,
                                      std::uint64_t low, bool negative, int decimals,
                                      rounding rule) noexcept {
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  range_sink sink(first, last);
  with_integer_digits(high, low, negative, decimal_places(decimals), rule, plain_number{sink});
  return finish(sink, last);
}

}  // namespace detail
}  // namespace fixfmt
