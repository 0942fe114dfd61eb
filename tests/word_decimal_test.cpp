// The short path of the digit engine at its edges: integer parts around 2^64, fractions that end
// around 2^-128, counts of decimals around each block of nineteen, carries through runs of nines
// across block edges, and values too small to show; every rule, through the double and the long
// double forms of to_chars, against the exact reference.
#include <format/engine/digit_text.h>
#include <format/engine/whole_decimal.h>
#include <format/engine/wide_multiply.h>
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt_test::exact_decimal;
using fixfmt_test::exact_decimal_long;
using fixfmt_test::round_exact;

// The counts of decimals at and around each edge of the blocks and of a two-word fraction.
const std::vector<int> edge_decimals = {0,   1,   2,   18,  19,  20,  21,  37,  38,  39,
                                        40,  56,  57,  58,  63,  64,  65,  76,  95,  114,
                                        115, 127, 128, 129, 132, 133, 134, 135, 150, 400};

std::string chars_of(long double value, int decimals, fixfmt::rounding mode) {
  std::string out(6000, '\0');
  const auto result = fixfmt::to_chars(&out[0], &out[0] + out.size(), value, decimals, mode);
  EXPECT_EQ(result.ec, std::errc());
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

std::string chars_of(double value, int decimals, fixfmt::rounding mode) {
  std::string out(6000, '\0');
  const auto result = fixfmt::to_chars(&out[0], &out[0] + out.size(), value, decimals, mode);
  EXPECT_EQ(result.ec, std::errc());
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

class edge_checker {
 public:
  // Every rule at every edge count of decimals (and at `more`); the double form too when the value
  // is a double.
  void check(long double value, std::vector<int> more = {}) {
    const bool negative = std::signbit(value);
    const std::string exact = exact_decimal_long(std::fabs(value));
    const auto as_double = static_cast<double>(value);
    const bool is_double = static_cast<long double>(as_double) == value;
    more.insert(more.end(), edge_decimals.begin(), edge_decimals.end());
    for (const fixfmt::rounding mode : fixfmt::rounding_rules) {
      for (const int d : more) {
        const std::string expected = (negative ? "-" : "") + round_exact(exact, d, mode, negative);
        report(value, d, mode, "long double", chars_of(value, d, mode), expected);
        if (is_double) {
          report(value, d, mode, "double", chars_of(as_double, d, mode), expected);
        }
      }
    }
  }

 private:
  void report(long double value, int decimals, fixfmt::rounding mode, const char* form,
              const std::string& actual, const std::string& expected) {
    if (actual != expected && ++mismatches_ <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " (" << form << ") with " << decimals
                    << " decimals, rule " << static_cast<int>(mode) << "\n  wrote    "
                    << actual.substr(0, 160) << "\n  expected " << expected.substr(0, 160);
    }
  }
  int mismatches_ = 0;
};

TEST(WordDecimal, MatchesTheReferenceAtTheEdgesOfTheShortPath) {
  edge_checker checker;
  std::vector<long double> values;
  // Around 2^64, where the integer part stops fitting a word.
  for (const int bits : {53, 63, 64}) {
    const long double power = std::ldexp(1.0L, 64);
    const long double step = std::ldexp(1.0L, 64 - std::min(bits, 64));
    values.insert(values.end(), {power - step, power, power + 2 * step, power - 2 * step});
  }
  values.push_back(std::ldexp(1.0L, 63) - 0.5L);  // a fraction with the largest integer part
  values.push_back(std::ldexp(1.0L, 62) + 0.5L);
  // Fractions whose lowest bit lies at or just past 2^-128, with runs of nines or ties.
  for (int lowest = 120; lowest <= 131; ++lowest) {
    values.push_back(1 - std::ldexp(1.0L, -lowest));  // .999...
    for (const int width : {1, 2, 24, 53, 64}) {
      const long double top = std::ldexp(1.0L, width) - 1;  // all ones
      values.push_back(std::ldexp(top, -lowest));
      values.push_back(std::ldexp(top + 2, -lowest) + 3);
    }
  }
  // Fractions of one word next to 1, at more decimals than a block: runs of nines across the
  // eight-digit steps, up to the longest fraction, 1 - 2^-64, which no rule carries into the
  // integer part there.
  for (int lowest = 20; lowest <= std::min(64, std::numeric_limits<long double>::digits);
       ++lowest) {
    values.push_back(1 - std::ldexp(1.0L, -lowest));
    values.push_back(7 - std::ldexp(1.0L, -lowest + 2));
  }
  // Ties at each edge count of decimals: k + 1/2 units of the last decimal, where exact.
  for (const int d : {0, 18, 19, 20, 37, 38}) {
    values.push_back(std::ldexp(1.0L, -d - 1));          // 5 * 10^-(d+1) * ... in binary
    values.push_back(1 - std::ldexp(1.0L, -d - 1) * 3);  // near a carry into the integer
  }
  // Small values, around where they stop showing at the edge counts.
  for (int e = -40; e >= -470; e -= 7) {
    values.push_back(std::ldexp(1.0L, e));
    values.push_back(std::ldexp(0.75L, e));
  }
  for (const long double v : values) {
    checker.check(v);
    checker.check(-v);
  }
  // A tie at `decimals` places plus a hair: 2^-67 or so of a unit past it, below the rest's top
  // word. (Exact in every long double format of 64 bits or more.)
  struct hair {
    long double value;
    int decimals;
  };
  if (std::numeric_limits<long double>::digits >= 64) {
    for (const hair h : {hair{0xcccccccccccccccdp-68L, 1}, hair{0x8f5c28f5c28f5c29p-68L, 2},
                         hair{0x5d4e8fb00bcbe61dp-70L, 5}, hair{0xc1773b91fac10669p-85L, 18},
                         hair{0x26b172506559ce15p-86L, 19}}) {
      for (const long double v :
           {h.value, std::nextafter(h.value, 0.0L), std::nextafter(h.value, 1.0L)}) {
        checker.check(v, {h.decimals});
        checker.check(-v, {h.decimals});
      }
    }
  }
}

TEST(WordDecimal, MatchesTheReferenceForRandomDoublesAroundTheShortPath) {
  std::mt19937_64 rng(15);
  std::uniform_int_distribution<int> exponent(-140, 70);
  std::uniform_int_distribution<int> decimals(0, 140);
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const double significand = static_cast<double>(rng() >> 11) / 9007199254740992.0 + 0.5;
    double value = std::ldexp(significand, exponent(rng));
    if (rng() % 4 == 0) {
      value = std::round(value * 1e6) / 1e6;  // short decimals and their neighbours
    }
    if ((rng() & 1) != 0) {
      value = -value;
    }
    const fixfmt::rounding mode = fixfmt::rounding_rules[rng() % std::size(fixfmt::rounding_rules)];
    const int d = decimals(rng);
    const std::string expected =
        (std::signbit(value) ? "-" : "") +
        round_exact(exact_decimal(std::fabs(value)), d, mode, std::signbit(value));
    const std::string wrote = chars_of(value, d, mode);
    const std::string wide = chars_of(static_cast<long double>(value), d, mode);
    if ((wrote != expected || wide != expected) && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " with " << d << " decimals, rule "
                    << static_cast<int>(mode) << "\n  double      " << wrote << "\n  long double "
                    << wide << "\n  expected    " << expected;
    }
  }
}

// Whole numbers of 2^64 and more are worked out from powers of 2^64: around each of them, and
// past the last one in the table.
TEST(WordDecimal, MatchesTheReferenceForWholeNumbersAroundEachPowerOf2To64) {
  std::vector<long double> significands = {1, 3, 9007199254740991.0L};  // up to 2^53 - 1
  if (std::numeric_limits<long double>::digits >= 64) {
    significands.push_back(18446744073709551615.0L);  // 2^64 - 1
  }
  int mismatches = 0;
  for (int power = 64;
       power <= 1152 && power <= std::numeric_limits<long double>::max_exponent - 65; power += 64) {
    for (const int scale : {power - 1, power, power + 1, power + 63}) {
      for (const long double m : significands) {
        const long double value = std::ldexp(m, scale);
        const std::string expected =
            round_exact(exact_decimal_long(value), 2, fixfmt::rounding::half_up, false);
        const std::string wrote = chars_of(value, 2, fixfmt::rounding::half_up);
        if (wrote != expected && ++mismatches <= 10) {
          ADD_FAILURE() << std::hexfloat << value << "\n  wrote    " << wrote << "\n  expected "
                        << expected;
        }
      }
    }
  }
}

TEST(WordDecimal, TakesEveryArithmeticTypeThatConvertedBefore) {
  enum plain { seven = 7 };
  char buffer[64];
  const auto text = [&](std::to_chars_result result) {
    return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
  };
  char* const last = buffer + sizeof buffer;
  // Integers from their own digits, on every long double format: past 2^53 too, where a long
  // double that is a double would round them.
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 3, 2)), "3.00");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, -9007199254740993LL, 0)), "-9007199254740993");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 9007199254740993LL, 0)), "9007199254740993");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 9223372036854775807LL, 2)),
            "9223372036854775807.00");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, -9223372036854775807LL - 1, 1)),
            "-9223372036854775808.0");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 18446744073709551615ULL, 1)),
            "18446744073709551615.0");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, seven, 1)), "7.0");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 'A', 0)), "65");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, true, 1)), "1.0");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, -7, -1)), "-7.000000");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 0.1f, 10)), "0.1000000015");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 2.5, 0)), "3");
  EXPECT_EQ(text(fixfmt::to_chars(buffer, last, 2.5L, 0, fixfmt::rounding::half_even)), "2");
}

TEST(DigitText, WritesEveryCountOfDigitsWithLeadingZeros) {
  std::mt19937_64 rng(8);
  std::vector<std::uint64_t> values = {0, 1, 9, 10, 99999999, 100000000, 9999999999999999999u};
  for (std::uint64_t power = 1; power <= 1000000000000000000u; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1, power * 5});
  }
  for (int i = 0; i < 100000; ++i) {
    values.push_back(rng() % 10000000000000000000u >> (rng() % 64));
  }
  for (std::uint32_t n = 0; n < 100000000; n += 9973) {  // the eight-digit writer, spread out
    values.push_back(n);
  }
  for (const std::uint64_t value : values) {
    const int count = std::max(fixfmt::detail::digit_count(value), 1 + static_cast<int>(value % 7));
    if (count > 20) {
      continue;
    }
    char text[32];
    fixfmt::detail::put_digits(text, count, value);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%0*llu", count,
                  static_cast<unsigned long long>(value));
    ASSERT_EQ(std::string(text, static_cast<std::size_t>(count)), expected);
    // The same count with no branch on it, into exactly its room: the guard after it stays.
    if (count <= 19) {
      char room[21];
      std::memset(room, '#', sizeof room);
      fixfmt::detail::put_digits_whole(room, count, value);
      ASSERT_EQ(std::string(room, static_cast<std::size_t>(count)), expected);
      ASSERT_EQ(std::string(room + count, sizeof room - static_cast<std::size_t>(count)),
                std::string(sizeof room - static_cast<std::size_t>(count), '#'));
    }
    // The whole-block writer, which takes nineteen digits without a count.
    if (value < 10000000000000000000u) {
      fixfmt::detail::put_block_digits(text, value);
      std::snprintf(expected, sizeof expected, "%019llu", static_cast<unsigned long long>(value));
      ASSERT_EQ(std::string(text, 19), expected);
    }
  }
}

// Every value below 10^8 through the eight-digit writer and word, against a decimal counter.
TEST(DigitText, WritesEveryEightDigitValue) {
  char expected[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  char text[8];
  for (std::uint32_t value = 0; value < 100000000; ++value) {
    fixfmt::detail::put_eight_digits(text, value);
    if (std::memcmp(text, expected, sizeof text) != 0) {
      FAIL() << value << " written as " << std::string(text, sizeof text);
    }
    // The same eight digits made as one word, the first in its lowest byte.
    const std::uint64_t word = fixfmt::detail::eight_digit_word(value);
    for (int i = 0; i < 8; ++i) {
      if (static_cast<char>(word >> (8 * i)) != expected[i]) {
        FAIL() << value << " made as the word " << word;
      }
    }
    for (int i = 7; i >= 0 && ++expected[i] > '9'; --i) {
      expected[i] = '0';
    }
  }
}

// Every value below 10^8 in each half of the sixteen-digit writer, at once: the first half counts
// up from 0 while the second counts down from 10^8 - 1, both against decimal counters. Its
// halves are worked out in lanes of their own, so that this reaches every pair of them too.
TEST(DigitText, WritesEveryValueInEachHalfOfSixteenDigits) {
  char expected[16];
  std::memset(expected, '0', 8);
  std::memset(expected + 8, '9', 8);
  char text[16];
  for (std::uint64_t value = 0; value < 100000000; ++value) {
    fixfmt::detail::put_sixteen_digits(text, value * 100000000 + (99999999 - value));
    if (std::memcmp(text, expected, sizeof text) != 0) {
      FAIL() << value << " written as " << std::string(text, sizeof text);
    }
    // The same halves made as two words, the first digit of each in its lowest byte.
    const auto words = fixfmt::detail::eight_digit_words(
        static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(99999999 - value));
    for (int i = 0; i < 8; ++i) {
      if (static_cast<char>(words.first >> (8 * i)) != expected[i] ||
          static_cast<char>(words.second >> (8 * i)) != expected[8 + i]) {
        FAIL() << value << " made as the words " << words.first << ", " << words.second;
      }
    }
    for (int i = 7; i >= 0 && ++expected[i] > '9'; --i) {
      expected[i] = '0';
    }
    for (int i = 15; i >= 8 && --expected[i] < '0'; --i) {
      expected[i] = '9';
    }
  }
}

// Every count of bytes that put_short_bytes stores from two words, between guards: the words'
// lowest bytes in order, and nothing past them.
TEST(DigitText, StoresEveryShortCountOfBytesAndNoMore) {
  const std::uint64_t low = 0x4847464544434241u;   // "ABCDEFGH", lowest byte first
  const std::uint64_t high = 0x504f4e4d4c4b4a49u;  // "IJKLMNOP"
  const std::string bytes = "ABCDEFGHIJKLMNOP";
  for (std::size_t count = 0; count < 16; ++count) {
    std::string memory(8 + 16 + 8, '#');
    fixfmt::detail::put_short_bytes(&memory[8], low, high, count);
    EXPECT_EQ(memory, std::string(8, '#') + bytes.substr(0, count) + std::string(24 - count, '#'))
        << count << " bytes";
  }
}

// Around every power of two and of ten, where a count of bits or of digits changes.
TEST(DigitText, CountsTheBitsAndDigitsOfEveryWord) {
  std::vector<std::uint64_t> values = {0, ~std::uint64_t{0}};
  for (int k = 0; k < 64; ++k) {
    const std::uint64_t power = std::uint64_t{1} << k;
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  for (std::uint64_t power = 1; power <= 1000000000000000000u; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1, power * 10 - 1});
  }
  for (const std::uint64_t value : values) {
    int bits = 0;
    while (bits < 64 && (value >> bits) != 0) {
      ++bits;
    }
    const int digits = static_cast<int>(std::to_string(value).size());
    EXPECT_EQ(fixfmt::detail::bit_length(value), bits) << value;
    EXPECT_EQ(fixfmt::detail::digit_count(value), digits) << value;
  }
}

// The product by long multiplication in base 2^16, one digit pair at a time.
fixfmt::detail::wide_product slow_product(std::uint64_t a, std::uint64_t b) {
  std::uint32_t digits[8] = {};
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      const std::uint64_t x = (a >> (16 * i)) & 0xffff;
      const std::uint64_t y = (b >> (16 * j)) & 0xffff;
      const std::uint64_t sum = digits[i + j] + x * y + carry;
      digits[i + j] = static_cast<std::uint32_t>(sum & 0xffff);
      carry = sum >> 16;
    }
    for (int k = i + 4; carry != 0 && k < 8; ++k) {
      const std::uint64_t sum = digits[k] + carry;
      digits[k] = static_cast<std::uint32_t>(sum & 0xffff);
      carry = sum >> 16;
    }
  }
  fixfmt::detail::wide_product product{0, 0};
  for (int k = 0; k < 4; ++k) {
    product.low |= std::uint64_t{digits[k]} << (16 * k);
    product.high |= std::uint64_t{digits[k + 4]} << (16 * k);
  }
  return product;
}

TEST(WideMultiply, GivesTheFullProduct) {
#if defined(FIXFMT_MULTIPLY_INT128)
  std::cout << "multiply: 128-bit integers\n";
#elif defined(FIXFMT_MULTIPLY_UMUL128)
  std::cout << "multiply: _umul128\n";
#else
  std::cout << "multiply: portable\n";
#endif
  std::mt19937_64 rng(128);
  std::vector<std::uint64_t> words = {0,
                                      1,
                                      2,
                                      0xffffffffu,
                                      0x100000000u,
                                      ~std::uint64_t{0},
                                      ~std::uint64_t{0} - 1,
                                      std::uint64_t{1} << 63,
                                      10000000000000000000u};
  for (int i = 0; i < 200; ++i) {
    words.push_back(rng() >> (rng() % 64));
  }
  for (const std::uint64_t a : words) {
    for (const std::uint64_t b : words) {
      const fixfmt::detail::wide_product fast = fixfmt::detail::multiply(a, b);
      const fixfmt::detail::wide_product slow = slow_product(a, b);
      ASSERT_TRUE(fast.high == slow.high && fast.low == slow.low) << std::hex << a << " * " << b;
    }
  }
}

TEST(WideMultiply, DividesTwoWordsByTenToThe19) {
  constexpr std::uint64_t divisor = 10000000000000000000u;
  std::mt19937_64 rng(19);
  std::vector<std::uint64_t> highs = {0, 1, divisor / 2};
  std::vector<std::uint64_t> lows = {0, 1, divisor - 1, divisor};
  for (std::uint64_t k = 0; k < 1100; k += 1 + k / 8) {
    // Near the top of both words, where the estimate needs its second correction.
    highs.push_back(divisor - 1 - k);
    lows.push_back(~std::uint64_t{0} - k);
  }
  for (int i = 0; i < 1000; ++i) {
    highs.push_back((rng() >> (rng() % 64)) % divisor);
    lows.push_back(rng() >> (rng() % 64));
  }
  for (const std::uint64_t high : highs) {
    for (std::size_t j = 0; j < lows.size(); ++j) {
      const std::uint64_t low = lows[j];
      std::uint64_t rest = high;
      const std::uint64_t quotient = fixfmt::detail::divide_by_ten_to_19(rest, low);
      // quotient * divisor + rest must give back (high, low), with rest below the divisor.
      const fixfmt::detail::wide_product back = slow_product(quotient, divisor);
      const std::uint64_t back_low = back.low + rest;
      const std::uint64_t back_high = back.high + (back_low < rest ? 1 : 0);
      ASSERT_TRUE(rest < divisor && back_low == low && back_high == high)
          << std::hex << high << ":" << low << " gave " << quotient << " rest " << rest;
    }
  }
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 s128;

// significand * 2^scale in decimal, by doubling a number held in base 10^9.
std::string doubled_decimal(std::uint64_t significand, int scale) {
  std::vector<std::uint32_t> limbs = {
      static_cast<std::uint32_t>(significand % 1000000000u),
      static_cast<std::uint32_t>(significand / 1000000000u % 1000000000u),
      static_cast<std::uint32_t>(significand / 1000000000000000000u)};
  for (int i = 0; i < scale; ++i) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint32_t twice = limb * 2 + carry;
      carry = twice >= 1000000000u ? 1 : 0;
      limb = twice - carry * 1000000000u;
    }
    if (carry != 0) {
      limbs.push_back(carry);
    }
  }
  while (limbs.size() > 1 && limbs.back() == 0) {
    limbs.pop_back();
  }
  std::string text = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    text += std::string(9 - limb.size(), '0') + limb;
  }
  return text;
}

// The blocks, the top first, as decimal text.
std::string blocks_text(const std::uint64_t* blocks, int count) {
  std::string text = std::to_string(blocks[count - 1]);
  for (int i = count - 1; i-- > 0;) {
    const std::string block = std::to_string(blocks[i]);
    text += std::string(19 - block.size(), '0') + block;
  }
  return text;
}

// Whole numbers whose second block from the bottom is all zeros: there the carry from the lowest
// block meets the next block's remainder exactly at 10^19, the edge of the carry's compare. Such a
// number m * 2^scale leaves a remainder below 10^19 by 10^38, which a random m hits with odds of
// 10^-19; the remainders of the extended Euclidean algorithm on (10^38, 2^scale mod 10^38) find
// them: each step's r = t * 2^scale mod 10^38, and the m sought is a t in (0, 2^64) with r < 10^19.
TEST(WholeNumberBlocks, AreExactAcrossABlockOfZeros) {
  constexpr u128 ten_to_19 = 10000000000000000000u;
  constexpr u128 modulus = ten_to_19 * ten_to_19;
  constexpr s128 word_end = s128{1} << 64;
  int one_product = 0;   // m * 2^(scale % 8) below 2^64: one product with the table's power
  int two_products = 0;  // its bits from 2^64 up take a second, with the power 2^64 further on
  u128 power = 1;        // 2^scale mod 10^38
  for (int scale = 1; scale < 1024; ++scale) {
    power = power * 2 % modulus;
    if (scale < 64) {
      continue;  // below 2^64 the number is split directly, with no carry between blocks
    }
    s128 r_before = static_cast<s128>(modulus), r = static_cast<s128>(power);
    s128 t_before = 0, t = 1;
    while (r != 0 && t < word_end && -t < word_end) {
      if (t > 0 && static_cast<u128>(r) < ten_to_19) {
        const auto m = static_cast<std::uint64_t>(t);
        std::uint64_t blocks[fixfmt::detail::whole_number_blocks] = {};
        const int count = fixfmt::detail::whole_number_to_blocks(m, scale, blocks);
        ASSERT_GE(count, 3) << m << " * 2^" << scale;
        EXPECT_EQ(blocks[1], 0u) << m << " * 2^" << scale;
        ASSERT_EQ(blocks_text(blocks, count), doubled_decimal(m, scale)) << m << " * 2^" << scale;
        // The form the number takes: a significand above 2^56 whose eleven lowest bits are zero
        // gives them to the scale first, below a scale of 1013.
        std::uint64_t reduced = m;
        int reduced_scale = scale;
        if ((m >> 56) != 0 && (m & 0x7ff) == 0 && scale <= 1023 - 11) {
          reduced >>= 11;
          reduced_scale += 11;
        }
        const u128 shifted = static_cast<u128>(reduced) << (reduced_scale % 8);
        (shifted >> 64 == 0 ? one_product : two_products) += 1;
      }
      const s128 step = r_before / r;
      const s128 r_next = r_before - step * r;
      const s128 t_next = t_before - step * t;
      r_before = r;
      r = r_next;
      t_before = t;
      t = t_next;
    }
  }
  // Numbers of both forms were found (the search is fixed: 213 of the first form, 571 of the
  // second).
  std::cout << one_product << " and " << two_products << " numbers\n";
  EXPECT_GE(one_product, 50);
  EXPECT_GE(two_products, 5);
}
#endif

}  // namespace
