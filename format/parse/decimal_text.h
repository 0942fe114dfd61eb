// The grammar of a decimal number in text, as std::from_chars reads one in its general format:
//   number   = [ "-" ] ( digits [ "." [ digits ] ] | "." digits ) [ exponent ]
//   exponent = ( "e" | "E" ) [ "+" | "-" ] digits
// with no "+" in front, no space, no infinity or NaN and no hexadecimal. The longest prefix in
// the grammar is the number: an "e" with no digits after it (or after its sign) is not part of
// it, so "1e+" is the number "1".
#ifndef FIXFMT_FORMAT_PARSE_DECIMAL_TEXT_H
#define FIXFMT_FORMAT_PARSE_DECIMAL_TEXT_H

#include "../detail/inline.h"
#include "../engine/digit_text.h"

#include <cstdint>
#include <cstring>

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

// Eight characters at `p` as one word, the first in the lowest byte: one load where the processor
// is little-endian (as the compiler says, or as every target of MSVC is), else byte by byte.
FIXFMT_INLINE std::uint64_t eight_characters(const char* p) noexcept {
  std::uint64_t word = 0;
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_MSC_VER)
  std::memcpy(&word, p, sizeof word);
#else
  for (int i = 7; i >= 0; --i) {
    word = word << 8 | static_cast<unsigned char>(p[i]);
  }
#endif
  return word;
}

// Each byte of `word` that is not a digit, as its top bit. Each byte is first xor-ed with '0'
// (a digit becomes 0 to 9), then raised by 0x76, which sets the top bit from 10 up; a byte that
// was 0x80 or more has it set already. A byte from 0x8a up carries into the next one, which may
// then be marked wrongly, but only ever after a non-digit: the first mark is always right.
FIXFMT_INLINE std::uint64_t non_digit_marks(std::uint64_t word) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  const std::uint64_t offset = word ^ (ones * '0');
  return (offset | (offset + ones * 0x76)) & (ones * 0x80);
}

// How many of the word's characters are digits before the first one that is not (8 for all).
FIXFMT_INLINE int leading_digit_count(std::uint64_t word) noexcept {
  const std::uint64_t marks = non_digit_marks(word);
  return marks == 0 ? 8 : trailing_zero_count(marks) / 8;
}

// The value of the first `count` characters of `word` (1 to 8), all digits: moved to the top
// bytes, where the bytes below read as leading zeros, then joined in pairs, fours and eights, each
// step one multiply (ten times the earlier of two neighbours plus the later, per lane).
FIXFMT_INLINE std::uint64_t leading_digits_value(std::uint64_t word, int count) noexcept {
  std::uint64_t lanes = (word << (8 * (8 - count))) & 0x0f0f0f0f0f0f0f0fu;
  lanes = (lanes * (10 * 0x100 + 1)) >> 8;  // 16-bit lanes of two digits
  lanes = ((lanes & 0x00ff00ff00ff00ffu) * (100 * 0x10000 + 1)) >> 16;  // 32-bit lanes of four
  return ((lanes & 0x0000ffff0000ffffu) * (10000 * 0x100000000u + 1)) >> 32;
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
