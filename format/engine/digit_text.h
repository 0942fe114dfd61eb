// Powers of ten and the decimal text of 64-bit words, shared by both halves of the digit engine.
#ifndef FIXFMT_FORMAT_ENGINE_DIGIT_TEXT_H
#define FIXFMT_FORMAT_ENGINE_DIGIT_TEXT_H

#include "../detail/inline.h"
#include "assertion.h"
#include "rounding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && !defined(__GNUC__) && !defined(__clang__) && \
    defined(_MSC_VER) && defined(_M_X64)
#include <intrin.h>
#endif

// Sixteen digits at once in the lanes of an SSE2 register, which every x86-64 processor has; two
// eight-digit writes elsewhere and with FIXFMT_PORTABLE_ARITHMETIC.
#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && (defined(__SSE2__) || defined(_M_X64))
#define FIXFMT_SSE2_DIGITS 1
#include <emmintrin.h>
#endif

namespace fixfmt {
namespace detail {

constexpr int word_decimals = 19;  // 10^19 is the largest power of ten below 2^64

struct power_table {
  std::uint64_t values[word_decimals + 1];
  constexpr power_table() : values() {
    values[0] = 1;
    for (int i = 1; i <= word_decimals; ++i) {
      values[i] = values[i - 1] * 10;
    }
  }
  constexpr std::uint64_t operator[](int exponent) const { return values[exponent]; }
};
inline constexpr power_table powers_of_ten;

inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the eight digits of `value` (below 10^8), with leading zeros. y holds value / 10^6 with
// 57 bits of fraction, and each step brings the next pair of digits above the point: a multiply a
// pair, no division.
//
// Why it is exact, for every value below 10^8 (the tests check all of them):
//   - scale = ceil(2^57 / 10^6) = 2^57 / 10^6 + e with 0 < e < 0.145, so
//     y = value * scale < 10^8 * 144115188076 ~ 1.441e19 < 2^64: no overflow.
//   - y / 2^57 = value / 10^6 + value * e / 2^57, the error below 10^8 * 0.145 / 2^57 < 1.1e-10.
//     value / 10^6 is p + k / 10^6 (p the first pair, k < 10^6), so its fraction is at most
//     1 - 10^-6, and the error cannot carry it past the next integer: the top bits are p.
//   - Each step keeps the fraction (below 2^57) and multiplies it by 100 (below 2^64 again): the
//     next pair comes above the point, and the error grows a hundredfold, to below 1.1e-4 at the
//     last pair, whose fraction is a multiple of 1/100 (at most 0.99): still no carry. Rounding
//     2^57 / 10^6 up, not down, keeps the error above zero, so that a fraction that should be
//     exactly k / 100 is never read a hair below it.
FIXFMT_INLINE void put_eight_digits(char* out, std::uint32_t value) noexcept {
  constexpr std::uint64_t scale = 144115188076u;  // 2^57 / 10^6, rounded up
  constexpr std::uint64_t fraction = (std::uint64_t{1} << 57) - 1;
  std::uint64_t y = value * scale;
  std::memcpy(out, digit_pairs + (y >> 57) * 2, 2);
  y = (y & fraction) * 100;
  std::memcpy(out + 2, digit_pairs + (y >> 57) * 2, 2);
  y = (y & fraction) * 100;
  std::memcpy(out + 4, digit_pairs + (y >> 57) * 2, 2);
  y = (y & fraction) * 100;
  std::memcpy(out + 6, digit_pairs + (y >> 57) * 2, 2);
}

// The pair of digits at the top of `y` (put_eight_digits's steps) as the low 16 bits of a word,
// the first digit lowest.
FIXFMT_INLINE std::uint64_t digit_pair_bits(std::uint64_t y) noexcept {
  const char* const pair = digit_pairs + (y >> 57) * 2;
  return static_cast<std::uint64_t>(static_cast<unsigned char>(pair[0])) |
         static_cast<std::uint64_t>(static_cast<unsigned char>(pair[1])) << 8;
}

// The eight digits of `value` (below 10^8), with leading zeros, as one word whose lowest byte
// holds the first: put_eight_digits's steps, the pairs joined in a register rather than stored.
// The four steps written out: merged into a large caller (a formatter's front), the compiler
// leaves a loop of them rolled.
FIXFMT_INLINE std::uint64_t eight_digit_word(std::uint32_t value) noexcept {
  constexpr std::uint64_t scale = 144115188076u;  // 2^57 / 10^6, rounded up
  constexpr std::uint64_t fraction = (std::uint64_t{1} << 57) - 1;
  const std::uint64_t y0 = value * scale;
  const std::uint64_t y1 = (y0 & fraction) * 100;
  const std::uint64_t y2 = (y1 & fraction) * 100;
  const std::uint64_t y3 = (y2 & fraction) * 100;
  return digit_pair_bits(y0) | digit_pair_bits(y1) << 16 | digit_pair_bits(y2) << 32 |
         digit_pair_bits(y3) << 48;
}

// Stores the `size` (1 to 8) lowest bytes of `word` at `out`, its lowest byte first: one store
// where the processor is little-endian (as the compiler says, or as every target of MSVC is), else
// byte by byte.
template <std::size_t size>
FIXFMT_INLINE void put_low_bytes(char* out, std::uint64_t word) noexcept {
  static_assert(size == 1 || size == 2 || size == 4 || size == 8, "a word or a part of one");
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_MSC_VER)
  if constexpr (size == 8) {
    std::memcpy(out, &word, size);
  } else if constexpr (size == 4) {
    const auto part = static_cast<std::uint32_t>(word);
    std::memcpy(out, &part, size);
  } else if constexpr (size == 2) {
    const auto part = static_cast<std::uint16_t>(word);
    std::memcpy(out, &part, size);
  } else {
    *out = static_cast<char>(word);
  }
#else
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>(word >> (8 * i));
  }
#endif
}

// Stores `word` at `out`, its lowest byte first.
FIXFMT_INLINE void put_word(char* out, std::uint64_t word) noexcept {
  put_low_bytes<8>(out, word);
}

// Writes the sixteen digits of `value` (below 10^16), with leading zeros: its two halves of eight
// digits, side by side. With SSE2, each half is split into two numbers below 10^4, one to a
// 32-bit lane, each of those into two pairs, one to a 16-bit lane, and each pair into its two
// digits, one to a byte: every step one multiply for all the lanes, no table.
//
// Why each step is exact, for every half below 10^8 (the tests check every value in each half):
//   - q = floor(h * 3518437209 / 2^45) is h / 10^4: 3518437209 = 2^45 / 10^4 + e, 0 < e < 0.17,
//     the error below 10^8 * 0.17 / 2^45 < 5e-7, and h / 10^4 has a fraction of at most
//     1 - 10^-4. The product is below 10^8 * 2^32 < 2^64, the lane's width.
//   - floor(x * 5243 / 2^19) is x / 100 for x < 10^4: 5243 = 2^19 / 100 + e, 0 < e < 0.13, the
//     error below 10^4 * 0.13 / 2^19 < 0.003, and x / 100 has a fraction of at most 0.99.
//   - floor(y * 6554 / 2^16) is y / 10 for y < 100: 6554 = 2^16 / 10 + 0.4, the error below
//     100 * 0.4 / 2^16 < 0.001, and y / 10 has a fraction of at most 0.9.
//   Each remainder is the number less its quotient times the divisor, in the lane's width.
#if defined(FIXFMT_SSE2_DIGITS)
// The steps above for two halves, `first` and `second` (each below 10^8): their sixteen digits,
// with leading zeros, in the bytes of a register, the first digit in its lowest.
FIXFMT_INLINE __m128i sixteen_digit_lanes(std::uint32_t first, std::uint32_t second) noexcept {
  // 64-bit lanes [first, second]; then 32-bit lanes of four digits each, the first first.
  const __m128i halves = _mm_set_epi32(0, static_cast<int>(second), 0, static_cast<int>(first));
  const __m128i tops =
      _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(static_cast<int>(3518437209u))), 45);
  const __m128i bottoms = _mm_sub_epi32(halves, _mm_mul_epu32(tops, _mm_set1_epi32(10000)));
  const __m128i fours = _mm_or_si128(tops, _mm_slli_epi64(bottoms, 32));
  // Each 32-bit lane x (below 10^4, its top 16 bits 0) into x / 100 in its low 16 bits and
  // x % 100 in its high ones: 16-bit lanes of pairs, the first first.
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  const __m128i pairs = _mm_or_si128(
      hundreds,
      _mm_slli_epi32(_mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100))), 16));
  // Each pair y into y / 10 in its low byte, the first in memory, and y % 10 in its high one.
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
  return _mm_add_epi8(digits, _mm_set1_epi8('0'));
}
#endif

FIXFMT_INLINE void put_sixteen_digits(char* out, std::uint64_t value) noexcept {
  constexpr std::uint32_t eight_digits = 100000000;
  const auto high = static_cast<std::uint32_t>(value / eight_digits);
  const auto low = static_cast<std::uint32_t>(value % eight_digits);
#if defined(FIXFMT_SSE2_DIGITS)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sixteen_digit_lanes(high, low));
#else
  put_eight_digits(out, high);
  put_eight_digits(out + 8, low);
#endif
}

// The eight digits of each of two numbers below 10^8, with leading zeros, as two words whose
// lowest bytes hold their first digits: with SSE2 both at once (sixteen_digit_lanes), else
// eight_digit_word's steps for each.
struct eight_digit_pair {
  std::uint64_t first;
  std::uint64_t second;
};

FIXFMT_INLINE eight_digit_pair eight_digit_words(std::uint32_t first,
                                                 std::uint32_t second) noexcept {
#if defined(FIXFMT_SSE2_DIGITS)
  const __m128i digits = sixteen_digit_lanes(first, second);
  char text[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), digits);
  eight_digit_pair words{};
  std::memcpy(&words.first, text, 8);
  std::memcpy(&words.second, text + 8, 8);
  return words;
#else
  return {eight_digit_word(first), eight_digit_word(second)};
#endif
}

// Writes the nineteen digits of `value` (below 10^19), with leading zeros: a whole block of the
// engine's, as 3 + 16 digits with no loop.
inline void put_block_digits(char* out, std::uint64_t value) noexcept {
  constexpr std::uint64_t sixteen_digits = 10000000000000000u;
  const auto top = static_cast<std::uint32_t>(value / sixteen_digits);  // below 1000
  out[0] = static_cast<char>('0' + top / 100);
  std::memcpy(out + 1, digit_pairs + static_cast<std::size_t>(top % 100) * 2, 2);
  put_sixteen_digits(out + 3, value % sixteen_digits);
}

// Writes `count` digits of `value` (below 10^count) to `out`, with leading zeros: eight at a time
// from the right, then the rest two at a time. Merged into its caller: the commonest path's
// digits (one_block_decimal's), which the compiler's budget would call out of line after small
// changes elsewhere in a front. put_digits leaves it to the budget, and takes sixteen digits at
// once first, which in the commonest path's code would cost the short counts more than it saves.
FIXFMT_INLINE void put_digits_merged(char* out, int count, std::uint64_t value) noexcept {
  constexpr std::uint32_t eight_digits = 100000000;
  if (count == 2) {  // cents, the commonest decimals: one pair, with none of the loops' steps
    std::memcpy(out, digit_pairs + static_cast<std::size_t>(value) * 2, 2);
    return;
  }
  while (count >= 8) {
    count -= 8;
    put_eight_digits(out + count, static_cast<std::uint32_t>(value % eight_digits));
    value /= eight_digits;
  }
  auto rest = static_cast<std::uint32_t>(value);
  for (; count >= 2; count -= 2) {
    std::memcpy(out + count - 2, digit_pairs + static_cast<std::size_t>(rest % 100) * 2, 2);
    rest /= 100;
  }
  if (count == 1) {
    out[0] = static_cast<char>('0' + rest);
  }
}

// Copies `count` (below 64) characters from `from` to `out` with no branch on the count: one copy
// of 32, 16, 8, 4, 2 and 1 characters for each bit of it, the larger first, and the copies of the
// bits it lacks into a scratch run instead. `from` must have 32 characters past its `count` to
// read, which those copies read. Nothing is written past out + count.
FIXFMT_INLINE void copy_short_run(char* out, const char* from, std::size_t count) noexcept {
  FIXFMT_ASSERT(count < 64);
  char scratch[32];
  // The copy of 2^k characters goes after those of the higher bits: at count with its k + 1
  // lowest bits cleared.
  std::memcpy((count & 32) != 0 ? out : scratch, from, 32);
  std::memcpy((count & 16) != 0 ? out + (count & 32) : scratch, from + (count & 32), 16);
  std::memcpy((count & 8) != 0 ? out + (count & 48) : scratch, from + (count & 48), 8);
  std::memcpy((count & 4) != 0 ? out + (count & 56) : scratch, from + (count & 56), 4);
  std::memcpy((count & 2) != 0 ? out + (count & 60) : scratch, from + (count & 60), 2);
  *((count & 1) != 0 ? out + (count & 62) : scratch) = from[count & 62];
}

// Stores the `count` (below 16) lowest bytes of the two words (low, high), the lowest first, at
// `out`, with no branch on the count: one store of 8, 4, 2 and 1 bytes for each bit of it, the
// larger first, each taken from the bytes that the stores before have left, and the stores of the
// bits it lacks into a scratch run instead. Nothing is written past out + count.
FIXFMT_INLINE void put_short_bytes(char* out, std::uint64_t low, std::uint64_t high,
                                   std::size_t count) noexcept {
  FIXFMT_ASSERT(count < 16);
  char scratch[8];
  // Only the stores' places are chosen; the bytes left are worked out as numbers (a mask, shifts
  // by 0 or a part's width), so that the compiler has no branch to make of them.
  put_low_bytes<8>((count & 8) != 0 ? out : scratch, low);
  const std::uint64_t eights = 0 - static_cast<std::uint64_t>(count >> 3 & 1);
  std::uint64_t rest = (high & eights) | (low & ~eights);  // the bytes past those stored
  char* next = out + (count & 8);
  put_low_bytes<4>((count & 4) != 0 ? next : scratch, rest);
  rest >>= 8 * (count & 4);
  next += count & 4;
  put_low_bytes<2>((count & 2) != 0 ? next : scratch, rest);
  rest >>= 8 * (count & 2);
  next += count & 2;
  put_low_bytes<1>((count & 1) != 0 ? next : scratch, rest);
}

// Writes `count` (1 to 19) digits of `value` (below 10^count) to `out`, with leading zeros, with
// no branch on the count: all nineteen into a text of their own (put_block_digits), then the last
// `count` copied out (copy_short_run). For the last block of a value's decimals, whose size changes
// from value to value with its count of decimals, where put_digits's steps by sixteen, eight and
// two digits are mispredicted about as often.
FIXFMT_INLINE void put_digits_whole(char* out, int count, std::uint64_t value) noexcept {
  FIXFMT_ASSERT(count >= 1 && count <= word_decimals);
  char text[word_decimals + 32];  // the digits, and the 32 characters that copy_short_run reads
  put_block_digits(text, value);
  copy_short_run(out, text + word_decimals - count, static_cast<std::size_t>(count));
}

inline void put_digits(char* out, int count, std::uint64_t value) noexcept {
  constexpr std::uint64_t sixteen_digits = 10000000000000000u;
  if (count >= 16) {  // at most once: the value is a word
    count -= 16;
    put_sixteen_digits(out + count, value % sixteen_digits);
    value /= sixteen_digits;
  }
  put_digits_merged(out, count, value);
}

// Adds one unit of the last of `count` decimal digits: its trailing nines become zeros, and the
// digit before them goes up by one. Returns whether the carry runs out past the first digit (all
// were nines, and are zeros now).
inline bool add_one_to_digits(char* digits, int count) noexcept {
  return add_one_with_carry(
      count, '0', [digits, count](int i) -> char& { return digits[count - 1 - i]; },
      [](int) { return '9'; });
}

// The count of bits of `value` up to its highest set one, 0 for zero: one instruction where the
// compiler offers a count of leading zeros (not with FIXFMT_PORTABLE_ARITHMETIC), else a binary
// search.
inline int bit_length(std::uint64_t value) noexcept {
#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && (defined(__GNUC__) || defined(__clang__))
  return value == 0 ? 0 : 64 - __builtin_clzll(value);
#elif !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(_MSC_VER) && defined(_M_X64)
  unsigned long top = 0;
  return _BitScanReverse64(&top, value) ? static_cast<int>(top) + 1 : 0;
#else
  int length = 0;
  for (int step = 32; step > 0; step /= 2) {
    if ((value >> step) != 0) {
      value >>= step;
      length += step;
    }
  }
  return length + static_cast<int>(value);
#endif
}

// The count of zero bits below the lowest set one of a non-zero `value`: one instruction where the
// compiler offers it (not with FIXFMT_PORTABLE_ARITHMETIC), else a binary search.
inline int trailing_zero_count(std::uint64_t value) noexcept {
#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_ctzll(value);
#elif !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(_MSC_VER) && defined(_M_X64)
  unsigned long low = 0;
  _BitScanForward64(&low, value);
  return static_cast<int>(low);
#else
  int count = 0;
  for (int step = 32; step > 0; step /= 2) {
    if ((value & ((std::uint64_t{1} << step) - 1)) == 0) {
      value >>= step;
      count += step;
    }
  }
  return count;
#endif
}

// The count of decimal digits of `value`, 1 for zero. Below 1000 (most integer parts) by two
// comparisons; above, from its bit length times log10(2), as 1233 / 2^12, which is the count or
// one less, and one comparison that settles it.
inline int digit_count(std::uint64_t value) noexcept {
  if (value < 1000) {
    return 1 + (value >= 10 ? 1 : 0) + (value >= 100 ? 1 : 0);
  }
  const int estimate = (bit_length(value) * 1233) >> 12;  // at most 19
  return estimate + (value >= powers_of_ten[estimate] ? 1 : 0);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_DIGIT_TEXT_H
