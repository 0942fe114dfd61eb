// The grammar of a decimal number in text, as std::from_chars reads one in its general format:
//   number   = [ "-" ] ( digits [ "." [ digits ] ] | "." digits ) [ exponent ]
//   exponent = ( "e" | "E" ) [ "+" | "-" ] digits
// with no "+" in front, no space, no infinity or NaN and no hexadecimal. The longest prefix in
// the grammar is the number: an "e" with no digits after it (or after its sign) is not part of
// it, so "1e+" is the number "1".
#ifndef FIXFMT_FORMAT_PARSE_DECIMAL_TEXT_H
#define FIXFMT_FORMAT_PARSE_DECIMAL_TEXT_H

#include "../detail/inline.h"

namespace fixfmt {
namespace detail {

// Where a number's parts lie in its text. Its value is D * 10^(exponent - fraction digits), D the
// integer and fraction digits read as one string of digits; either range may be empty, not both.
struct decimal_text {
  const char* integer_first;  // the digits before the point
  const char* integer_last;
  const char* fraction_first;  // the digits after it (an empty range where there is no point)
  const char* fraction_last;
  long long exponent;  // saturated at +-exponent_bound
  bool negative;
  const char* end;  // one past the number
};

// The magnitude at which an exponent's value stops growing: 4 * 10^18, further than any count of
// digits in a text that memory can hold (no address space reaches 10^18 bytes) plus any scale, so
// that a saturated exponent still puts every digit either far above any integer type's range or
// far below the last place kept, as the exact one does. Sums of it with counts of digits and a
// scale are taken with saturation all the same.
inline constexpr long long exponent_bound = 4'000'000'000'000'000'000LL;

FIXFMT_INLINE constexpr bool is_digit(char c) noexcept {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'} < 10u;
}

FIXFMT_INLINE constexpr unsigned digit_value(char c) noexcept {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

FIXFMT_INLINE const char* skip_digits(const char* p, const char* last) noexcept {
  while (p != last && is_digit(*p)) {
    ++p;
  }
  return p;
}

// Reads the exponent's digits at `p` (one at least), any number of them: the value grows while it
// is at most exponent_bound / 10, so that a step stays below 10 * that + 9, then is capped.
inline const char* read_exponent_digits(const char* p, const char* last,
                                        long long& value) noexcept {
  long long read = 0;
  for (; p != last && is_digit(*p); ++p) {
    if (read <= exponent_bound / 10) {
      read = read * 10 + static_cast<long long>(digit_value(*p));
    }
  }
  value = read < exponent_bound ? read : exponent_bound;
  return p;
}

// Finds the longest number at the start of [first, last). False where there is none (no digit
// before an exponent); `text` is then unspecified.
FIXFMT_INLINE bool scan_decimal(const char* first, const char* last, decimal_text& text) noexcept {
  const char* p = first;
  text.negative = p != last && *p == '-';
  p += text.negative ? 1 : 0;
  text.integer_first = p;
  p = skip_digits(p, last);
  text.integer_last = p;
  text.fraction_first = p;
  text.fraction_last = p;
  if (p != last && *p == '.') {
    text.fraction_first = p + 1;
    text.fraction_last = skip_digits(p + 1, last);
    p = text.fraction_last;
  }
  if (text.integer_first == text.integer_last && text.fraction_first == text.fraction_last) {
    return false;  // "", "-", ".", "-.", or no digit before whatever comes
  }
  text.exponent = 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* digits = p + 1;
    const bool minus = digits != last && *digits == '-';
    digits += digits != last && (*digits == '-' || *digits == '+') ? 1 : 0;
    if (digits != last && is_digit(*digits)) {
      p = read_exponent_digits(digits, last, text.exponent);
      text.exponent = minus ? -text.exponent : text.exponent;
    }
  }
  text.end = p;
  return true;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_PARSE_DECIMAL_TEXT_H
