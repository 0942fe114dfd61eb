#include <format/engine/whole_decimal.h>

#include <format/engine/digit_text.h>
#include <format/engine/wide_multiply.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace fixfmt {
namespace detail {
namespace {

// 2^(64k) for k = 0 to 16 (up to 2^1024, past every double) in blocks of nineteen decimal digits,
// the lowest first: an integer part m * 2^(64k + r) is then the sum of two such powers times a
// word each, worked out in time linear in its digits.
struct power_of_two_table {
  static constexpr int powers = 17;
  static constexpr int blocks = 17;  // 2^1024 has 309 digits
  std::uint64_t digits[powers][blocks];
  int sizes[powers];

  constexpr power_of_two_table() : digits(), sizes() {
    std::uint64_t number[blocks] = {1};
    int size = 1;
    for (int k = 0; k < powers; ++k) {
      for (int i = 0; i < blocks; ++i) {
        digits[k][i] = number[i];
      }
      sizes[k] = size;
      for (int bit = 0; bit < 64 && k + 1 < powers; ++bit) {  // doubled 64 times
        // Each block x is below 10^19; 2x + carry may not fit a word (2 * 10^19 > 2^64), so a
        // block of half 10^19 or more is written as x - (10^19 - x), which is 2x - 10^19 in
        // [0, 10^19), with a carry of one into the next block. Both terms stay in range: x and
        // 10^19 - x are below 10^19 and the difference is not negative.
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
          const std::uint64_t x = number[i];
          const bool over = x >= powers_of_ten[word_decimals] / 2;
          number[i] = over ? x - (powers_of_ten[word_decimals] - x) + carry : x + x + carry;
          carry = over ? 1 : 0;
        }
        if (carry != 0) {
          number[size++] = carry;
        }
      }
    }
  }
};
constexpr power_of_two_table powers_of_two;

constexpr std::uint64_t ten_to_19 = powers_of_ten[word_decimals];

// A factor of add_product: low + high * 10^19, with high below 2^62, so that a block's sum of
// products stays below 10^19 * (10^19 + 2^62) < 2^128 and every carry below 2 * 10^19 (see
// add_carry).
struct block_factor {
  std::uint64_t low;
  std::uint64_t high;
};

// Adds `carry` (below 2 * 10^19) to a block's quotient and remainder by 10^19 (rest below 10^19)
// and returns the carry into the next block: quotient, plus one for each 10^19 that the sum
// rest + carry passes. The block's division, done before, stays off the chain of carries that
// runs from block to block, which is then a compare and an add a block.
//   - The carry reaches 10^19 rarely (a block and a factor both near 10^19): a branch, which the
//     processor predicts and so keeps off the chain.
//   - Below 10^19 then, rest + carry is below 2 * 10^19 and passes 10^19 once at most: when
//     carry >= 10^19 - rest (an exact 10^19 leaves a block of zeros, which the tests reach).
//   - The result is at most the sum of products / 10^19 + 2 < 10^19 + 2^62 + 2: below
//     2 * 10^19, for the next block, and in a word.
inline std::uint64_t add_carry(std::uint64_t quotient, std::uint64_t& rest,
                               std::uint64_t carry) noexcept {
  if (carry >= ten_to_19) {
    carry -= ten_to_19;
    ++quotient;
  }
  const std::uint64_t room = ten_to_19 - rest;  // 1 to 10^19
  const bool passes = carry >= room;
  rest = passes ? carry - room : rest + carry;
  return quotient + (passes ? 1 : 0);
}

// Adds power * factor to the blocks of `sum` (of nineteen digits each, `size` of them), which has
// room for the carry, or with `onto_zero` stores it there (`size` is then 0). Returns the new
// size, with no zero blocks on top.
template <bool onto_zero>
int add_product(std::uint64_t* sum, int size, const std::uint64_t* power, int power_size,
                block_factor factor) noexcept {
  std::uint64_t carry = 0;
  std::uint64_t below = 0;  // power[i - 1], which meets factor.high at block i
  int i = 0;
  for (; i <= power_size || carry != 0; ++i) {
    const std::uint64_t block = i < power_size ? power[i] : 0;
    wide_product part = multiply(block, factor.low);
    const wide_product upper = multiply(below, factor.high);
    const std::uint64_t add = !onto_zero && i < size ? sum[i] : 0;
    for (const std::uint64_t term : {upper.low, add}) {
      part.low += term;
      part.high += part.low < term ? 1 : 0;
    }
    part.high += upper.high;
    const std::uint64_t quotient = divide_by_ten_to_19(part.high, part.low);
    carry = add_carry(quotient, part.high, carry);
    sum[i] = part.high;  // the remainder
    below = block;
  }
  for (i = std::max(size, i); i > 1 && sum[i - 1] == 0;) {
    --i;
  }
  return i;
}

// A word as a factor of add_product.
block_factor word_factor(std::uint64_t word) noexcept {
  return {word % ten_to_19, word / ten_to_19};
}

}  // namespace

// m * 2^scale, with scale from 0 to 1023 (every double of 2^64 or more): its blocks from the
// table of powers of two, in time linear in their count.
int whole_number_to_blocks(std::uint64_t significand, int scale,
                           std::uint64_t (&blocks)[whole_number_blocks]) noexcept {
  static_assert(whole_number_blocks == power_of_two_table::blocks + 2,
                "room for a sum of two products");
  const int k = scale / 64;
  const int shift = scale % 64;
  if (scale < 0 || k + 1 >= power_of_two_table::powers) {
    return 0;
  }
  // m * 2^scale = (high * 2^64 + low) * 2^(64k), where high < 2^63.
  const std::uint64_t low = significand << shift;
  const std::uint64_t high = shift == 0 ? 0 : significand >> (64 - shift);
  const std::uint64_t* const power = powers_of_two.digits[k];
  const int power_size = powers_of_two.sizes[k];
  std::uint64_t rest = high;
  const std::uint64_t quotient = divide_by_ten_to_19(rest, low);
  if (quotient < std::uint64_t{1} << 62) {  // every double: m * 2^shift < 2^117
    if (k == 0) {  // the number itself, quotient * 10^19 + rest, with quotient below 10^19
      blocks[0] = rest;
      blocks[1] = quotient;
      return quotient != 0 ? 2 : 1;
    }
    return add_product<true>(blocks, 0, power, power_size, {rest, quotient});
  }
  const int size = add_product<true>(blocks, 0, power, power_size, word_factor(low));
  return add_product<false>(blocks, size, powers_of_two.digits[k + 1], powers_of_two.sizes[k + 1],
                            word_factor(high));
}

}  // namespace detail
}  // namespace fixfmt
