// Decimal text into integer units at a fixed scale: the number is rounded to `scale` decimals by
// the rule, exactly, and its units of the last decimal are stored ("123.455" at scale 2 is 12346
// under half up). The header's from_chars template forwards here with its type's range.
#include <format/fixed_field>

#include <format/engine/digit_text.h>
#include <format/engine/rounding.h>
#include <format/engine/wide_multiply.h>
#include <format/parse/decimal_text.h>

#include <climits>
#include <cstdint>
#include <system_error>

namespace fixfmt {
namespace detail {
namespace {

// A magnitude of up to 128 bits, high * 2^64 + low; `over` once it has passed 2^128 - 1, beyond
// every type's range (the words hold nothing of use then).
struct wide_units {
  std::uint64_t high;
  std::uint64_t low;
  bool over;
};

constexpr std::uint64_t word_max = ~std::uint64_t{0};

// Pushes the digits from `p` on into one word, modulo 2^64 (a caller uses the word only where
// there were at most 19 digits); returns where they end.
FIXFMT_INLINE const char* push_word_digits(const char* p, const char* last,
                                           std::uint64_t& digits) noexcept {
  for (; p != last && is_digit(*p); ++p) {
    digits = digits * 10 + digit_value(*p);
  }
  return p;
}

// Ten times a magnitude of more than one word's room, plus `digit` (0 to 9).
FIXFMT_NOINLINE void push_digit_wide(wide_units& value, unsigned digit) noexcept {
  const wide_product low = multiply(value.low, 10);
  const std::uint64_t new_low = low.low + digit;
  // low * 10 + digit < 10 * 2^64, so the carry into the high word is at most 9.
  const std::uint64_t carry = low.high + (new_low < low.low ? 1 : 0);
  if (value.high > word_max / 10 || value.high * 10 > word_max - carry) {
    value.over = true;
    return;
  }
  value.high = value.high * 10 + carry;
  value.low = new_low;
}

FIXFMT_INLINE void push_digit(wide_units& value, unsigned digit) noexcept {
  constexpr std::uint64_t one_word_room = (word_max - 9) / 10;  // times ten plus 9 still fits
  if (FIXFMT_LIKELY(value.high == 0 && value.low <= one_word_room)) {
    value.low = value.low * 10 + digit;
    return;
  }
  push_digit_wide(value, digit);
}

// Pushes the digits of [p, end) while the magnitude holds them: past 2^128 - 1, the rest of them
// can only make it larger.
FIXFMT_INLINE void push_digits(const char* p, const char* end, wide_units& value) noexcept {
  for (; p != end && !value.over; ++p) {
    push_digit(value, digit_value(*p));
  }
}

void add_one(wide_units& value) noexcept {
  value.low += 1;
  if (value.low == 0) {
    value.over = value.high == word_max;
    value.high += 1;
  }
}

// Whether the magnitude is at most (high, low).
bool within(const wide_units& value, std::uint64_t high, std::uint64_t low) noexcept {
  return !value.over && (value.high < high || (value.high == high && value.low <= low));
}

bool any_nonzero(const char* p, const char* end) noexcept {
  for (; p != end; ++p) {
    if (*p != '0') {
      return true;
    }
  }
  return false;
}

dropped_part dropped_from(char first, bool rest_nonzero) noexcept {
  const unsigned digit = digit_value(first);
  if (digit != 5) {
    return digit > 5                   ? dropped_part::above_half
           : digit > 0 || rest_nonzero ? dropped_part::below_half
                                       : dropped_part::zero;
  }
  return rest_nonzero ? dropped_part::above_half : dropped_part::half;
}

// What is left past the first `kept` digits of the number's digit string (integer then fraction
// digits, `count` of them in all): `kept` may be negative, where the last place kept lies above
// every digit (the first dropped digit is then a zero in front of them), or past `count`, where
// nothing is dropped.
dropped_part dropped_past(const decimal_text& text, long long kept, long long count) noexcept {
  if (kept >= count) {
    return dropped_part::zero;
  }
  if (kept < 0) {
    const bool nonzero = any_nonzero(text.integer_first, text.integer_last) ||
                         any_nonzero(text.fraction_first, text.fraction_last);
    return nonzero ? dropped_part::below_half : dropped_part::zero;
  }
  const long long integer_count = text.integer_last - text.integer_first;
  if (kept < integer_count) {
    const char* const at = text.integer_first + kept;
    return dropped_from(*at, any_nonzero(at + 1, text.integer_last) ||
                                 any_nonzero(text.fraction_first, text.fraction_last));
  }
  const char* const at = text.fraction_first + (kept - integer_count);
  return dropped_from(*at, any_nonzero(at + 1, text.fraction_last));
}

long long saturated_sum(long long a, long long b) noexcept {
  if (b > 0 && a > LLONG_MAX - b) {
    return LLONG_MAX;
  }
  if (b < 0 && a < LLONG_MIN - b) {
    return LLONG_MIN;
  }
  return a + b;
}

// The kept digits' magnitude: the first `kept` digits of the digit string, then zeros up to
// `kept` places where it passes the `count` digits there are.
wide_units kept_value(const decimal_text& text, long long kept, long long count) noexcept {
  wide_units value{0, 0, false};
  if (kept <= 0) {
    return value;
  }
  const long long integer_count = text.integer_last - text.integer_first;
  if (kept <= integer_count) {
    push_digits(text.integer_first, text.integer_first + kept, value);
    return value;
  }
  push_digits(text.integer_first, text.integer_last, value);
  if (kept <= count) {
    push_digits(text.fraction_first, text.fraction_first + (kept - integer_count), value);
    return value;
  }
  push_digits(text.fraction_first, text.fraction_last, value);
  // The zeros past the digits: none change a zero, and a non-zero magnitude passes 2^128 within
  // 39 of them, so the loop is short whatever `kept` is.
  if (value.high != 0 || value.low != 0) {
    for (long long place = count; place < kept && !value.over; ++place) {
      push_digit(value, 0);
    }
  }
  return value;
}

// Whether `value` lies in the type's range, of its sign (a zero always does).
FIXFMT_INLINE bool in_range(const wide_units& value, bool negative,
                            const units_range& range) noexcept {
  const std::uint64_t high = negative ? range.negative_high : range.positive_high;
  const std::uint64_t low = negative ? range.negative_low : range.positive_low;
  return within(value, high, low);
}

// Any number, any scale: the text is scanned for its parts, then its kept digits are gathered and
// its dropped ones classed.
FIXFMT_NOINLINE std::from_chars_result any_units(const char* first, const char* last, int scale,
                                                 rounding rule, const units_range& range,
                                                 integer_magnitude& units) noexcept {
  decimal_text text{};
  if (!scan_decimal(first, last, text)) {
    return {first, std::errc::invalid_argument};
  }
  const long long integer_count = text.integer_last - text.integer_first;
  const long long count = integer_count + (text.fraction_last - text.fraction_first);
  // The digits kept are those at or above the place of 10^-scale: the point lies `integer_count`
  // digits into the string, moved by the exponent, and the scale's places follow it.
  const long long kept = saturated_sum(saturated_sum(integer_count, text.exponent), scale);
  wide_units value = kept_value(text, kept, count);
  if (!value.over) {
    const dropped_part dropped = dropped_past(text, kept, count);
    if (rounds_up(rule, text.negative, dropped, (value.low & 1) != 0)) {
      add_one(value);
    }
  }
  if (!in_range(value, text.negative, range)) {
    return {text.end, std::errc::result_out_of_range};
  }
  units = {value.high, value.low, text.negative && (value.high != 0 || value.low != 0)};
  return {text.end, std::errc()};
}

}  // namespace

// The common number first, in one pass: at most 19 digits (so that they fit one word), no
// exponent, and at most 19 places between its last digit and the last one kept. Any other text,
// and one with no number, is read again from the start by any_units.
std::from_chars_result units_from_chars(const char* first, const char* last, int scale,
                                        rounding rule, const units_range& range,
                                        integer_magnitude& units) noexcept {
  if (scale < 0 || first == last) {
    return {first, std::errc::invalid_argument};
  }
  // With no branch: the sign changes from number to number, and a branch on it would be
  // mispredicted about as often.
  const bool negative = *first == '-';
  const char* p = first + static_cast<int>(negative);
  const char* const digits_first = p;
  std::uint64_t digits = 0;
  // Up to eight integer digits at once where eight characters remain, with no branch on their
  // count, which changes from number to number; then any more one at a time (they wrap around
  // past 19, harmlessly in unsigned arithmetic: such a number takes the other path).
  if (last - p >= 8) {
    const std::uint64_t word = eight_characters(p);
    const int leading = leading_digit_count(word);
    if (leading != 0) {
      digits = leading_digits_value(word, leading);
      p += leading;
    }
    if (leading == 8) {
      p = push_word_digits(p, last, digits);
    }
  } else {
    p = push_word_digits(p, last, digits);
  }
  const long long integer_count = p - digits_first;
  const char* fraction_first = p;
  if (p != last && *p == '.') {
    fraction_first = ++p;
    p = push_word_digits(p, last, digits);
  }
  const long long fraction = p - fraction_first;
  const long long count = integer_count + fraction;
  // A count from 1 to 19 in one unsigned comparison.
  if (static_cast<unsigned long long>(count - 1) >= word_decimals ||
      (p != last && (*p == 'e' || *p == 'E')) || scale - fraction > word_decimals) {
    return any_units(first, last, scale, rule, range, units);
  }
  std::uint64_t high = 0;
  std::uint64_t low = digits;
  if (fraction < scale) {  // every digit kept, and zeros after them
    const wide_product product =
        multiply(digits, powers_of_ten[static_cast<int>(scale - fraction)]);
    high = product.high;
    low = product.low;
  } else if (fraction > scale) {
    // fraction - scale places dropped, from 1 to 19: their value against half of 10^places.
    const std::uint64_t unit = powers_of_ten[static_cast<int>(fraction - scale)];
    const std::uint64_t kept = digits / unit;
    const std::uint64_t rest = digits - kept * unit;
    const std::uint64_t half = unit / 2;
    const auto dropped =
        static_cast<dropped_part>(static_cast<int>(rest != 0) + static_cast<int>(rest >= half) +
                                  static_cast<int>(rest > half));
    low = kept + (rounds_up(rule, negative, dropped, (kept & 1) != 0) ? 1 : 0);
  }
  // The range of the number's sign, chosen by a mask rather than by a branch on the sign.
  const std::uint64_t pick = std::uint64_t{0} - static_cast<std::uint64_t>(negative);
  const std::uint64_t limit_high = (range.negative_high & pick) | (range.positive_high & ~pick);
  const std::uint64_t limit_low = (range.negative_low & pick) | (range.positive_low & ~pick);
  if (high > limit_high || (high == limit_high && low > limit_low)) {
    return {p, std::errc::result_out_of_range};
  }
  const bool negative_units = negative & ((high | low) != 0);
  units = {high, low, negative_units};
  return {p, std::errc()};
}

}  // namespace detail
}  // namespace fixfmt
