// The buffer fronts with no count of decimals: a value's shortest decimal in fixed notation,
// written by the value forms with decimals. A value with a fraction is its shortest decimal
// rounded as written at that decimal's own count of decimals, which changes no digit; a whole
// number is its exact digits at 0 decimals. (A whole number's shortest decimal, padded with
// zeros, has as many digits or one more, as 1e23 does; its exact digits are the nearest text of
// that length. The formats' places are powers of two, so a value with a fraction has no whole
// number among the decimals that read back as it.)
#include <format/fixed_field>

#include <format/detail/float_bits.h>
#include <format/engine/binary_parts.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_decimal.h>
#include <format/engine/shortest_digits.h>

#include <algorithm>
#include <cstdint>

namespace fixfmt {
namespace {

// The count of decimals that a shortest decimal's digits reach past the point: 0 for a whole
// number (zero included).
int places_of(const detail::shortest_integer& number) noexcept {
  return number.significand != 0 && number.exponent < 0 ? -number.exponent : 0;
}
int places_of(const detail::decimal_digits& number) noexcept {
  return std::max(0, number.count - 1 - number.exponent);
}

// The places below the point of one term's lowest set bit, 0 for a whole or zero term.
int term_places(const detail::limb* significand, int scale) noexcept {
  for (int i = 0; i < detail::significand_limbs; ++i) {
    if (significand[i] != 0) {
      const int lowest =
          scale + i * detail::limb_bits + detail::trailing_zero_count(significand[i]);
      return std::max(0, -lowest);
    }
  }
  return 0;
}

// The count of decimals of a value's exact expansion: as many as the binary places of its lowest
// set bit, since 2^-k has k decimals.
int exact_places(const long double& value) noexcept {
  const detail::binary_parts parts = detail::binary_parts_of(value);
  return std::max(term_places(parts.significand, parts.scale),
                  term_places(parts.low_significand, parts.low_scale));
}

// The count of decimals of a float's or a double's shortest decimal: from its bits, else (no
// value is known to need it) by the exact search, from the value widened exactly.
int shortest_places(bool found, const detail::shortest_integer& number, double value,
                    digits_from format) noexcept {
  if (found) {
    return places_of(number);
  }
  detail::decimal_digits digits{};
  const long double widened = value;
  detail::shortest_decimal(widened, format, digits);  // every finite float and double has one
  return places_of(digits);
}
int shortest_places(float value) noexcept {
  detail::shortest_integer number{};
  const bool found = detail::shortest_of_float_bits(detail::bits_of(value), number);
  return shortest_places(found, number, detail::double_of_float_bits(value),
                         digits_from::shortest_float);
}
int shortest_places(double value) noexcept {
  detail::shortest_integer number{};
  const bool found = detail::shortest_of_double_bits(detail::bits_of(value), number);
  return shortest_places(found, number, value, digits_from::shortest_double);
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, float value) noexcept {
  if (!detail::is_finite(detail::double_of_float_bits(value))) {
    return to_chars(first, last, value, 0);
  }
  const int places = shortest_places(value);
  if (places == 0) {
    return to_chars(first, last, value, 0);
  }
  // Widened from its bits, whatever the processor's treatment of subnormals.
  const long double widened = detail::double_of_float_bits(value);
  return detail::shortest_to_chars(first, last, widened, digits_from::shortest_float, places,
                                   rounding::half_up);
}

std::to_chars_result to_chars(char* first, char* last, double value) noexcept {
  if (!detail::is_finite(value)) {
    return to_chars(first, last, value, 0);
  }
  const int places = shortest_places(value);
  if (places == 0) {
    return to_chars(first, last, value, 0);
  }
  return detail::shortest_to_chars(first, last, value, digits_from::shortest_double, places,
                                   rounding::half_up);
}

std::to_chars_result to_chars(char* first, char* last, long double value) noexcept {
  if (!detail::is_finite(value)) {
    return to_chars(first, last, value, 0);
  }
  detail::decimal_digits number{};
  if (!detail::shortest_decimal(value, digits_from::shortest_long_double, number)) {
    // A double-double that no decimal converts to: its whole exact expansion, as as_written
    // rounds such a pair from its exact value.
    return to_chars(first, last, value, exact_places(value));
  }
  const int places = places_of(number);
  if (places == 0) {
    return to_chars(first, last, value, 0);
  }
  return detail::shortest_to_chars(first, last, value, digits_from::shortest_long_double, places,
                                   rounding::half_up);
}

}  // namespace fixfmt
