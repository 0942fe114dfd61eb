#include <format/engine/whole_decimal.h>

#include <format/engine/assertion.h>
#include <format/engine/digit_text.h>
#include <format/engine/wide_multiply.h>

#include <algorithm>
#include <cstdint>

namespace fixfmt {
namespace detail {
namespace {

constexpr std::uint64_t ten_to_19 = powers_of_ten[word_decimals];

// The powers of two that the table holds: 2^(8k) for k = 0 to 135. A number m * 2^scale, scale
// below 1024, is m * 2^(scale % 8) times the power 2^(8 * (scale / 8)); m * 2^(scale % 8) is below
// 2^64 for every double's significand (below 2^53), and above that (a long double's) its upper
// word, below 2^8, takes the power 2^64 further on, 2^(8 * (scale / 8) + 64), at most 2^1080.
constexpr int power_step = 8;
constexpr int power_count = 1024 / power_step + 64 / power_step;  // 136
constexpr int most_power_blocks = 18;                             // 2^1080 has 326 digits

// Doubles the number of `size` blocks of nineteen digits (the lowest first) in place and returns
// its new size. Each block x is below 10^19; 2x + carry may not fit a word (2 * 10^19 > 2^64), so a
// block of half 10^19 or more is written as x - (10^19 - x), which is 2x - 10^19 in [0, 10^19),
// with a carry of one into the next block. Both terms stay in range: x and 10^19 - x are below
// 10^19 and the difference is not negative.
constexpr int doubled(std::uint64_t (&number)[most_power_blocks], int size) {
  std::uint64_t carry = 0;
  for (int i = 0; i < size; ++i) {
    const std::uint64_t x = number[i];
    const bool over = x >= ten_to_19 / 2;
    number[i] = over ? x - (ten_to_19 - x) + carry : x + x + carry;
    carry = over ? 1 : 0;
  }
  if (carry != 0) {
    number[size++] = carry;
  }
  return size;
}

// The powers of two in blocks of nineteen decimal digits, the lowest first, power k's in row k
// (19,584 bytes of blocks and 136 of sizes), built by power_step doublings from one power to the
// next. A row is read at an address worked out from k alone, with its size beside it, rather than
// through an offset read first.
struct power_of_two_table {
  std::uint64_t digits[power_count][most_power_blocks];
  std::uint8_t sizes[power_count];

  constexpr power_of_two_table() : digits(), sizes() {
    std::uint64_t number[most_power_blocks] = {1};
    int size = 1;
    for (int k = 0; k < power_count; ++k) {
      for (int i = 0; i < size; ++i) {
        digits[k][i] = number[i];
      }
      sizes[k] = static_cast<std::uint8_t>(size);
      for (int bit = 0; bit < power_step && k + 1 < power_count; ++bit) {
        size = doubled(number, size);
      }
    }
  }

  const std::uint64_t* power(int k) const noexcept { return digits[k]; }
  int size(int k) const noexcept { return sizes[k]; }
};
constexpr power_of_two_table powers_of_two;

static_assert(
    whole_number_blocks == 17 + 2,
    "2^1016, the power of the largest scale, has 17 blocks; a product with a word, two more");

// divide_by_ten_to_19's steps (wide_multiply.h) on (high, low), high < 10^19, with the first
// correction of the estimate taken by a mask rather than a branch: it is needed about as often as
// not, which a branch would mispredict in every other block. The second is rare. The estimate's
// low word is a product of its own (the low word of the same product, in a register of its own),
// which spares GCC's code a round trip of the wide product through memory in every block.
inline std::uint64_t divide_block(std::uint64_t& high, std::uint64_t low) noexcept {
  constexpr std::uint64_t reciprocal = 0xd83c94fb6d2ac34au;  // (2^128 - 1) / 10^19 - 2^64
  const std::uint64_t estimate_high = multiply(reciprocal, high).high;
  const std::uint64_t quotient_low = reciprocal * high + low;
  std::uint64_t quotient = estimate_high + high + 1 + (quotient_low < low ? 1 : 0);
  std::uint64_t rest = low - quotient * ten_to_19;
  const std::uint64_t too_large = 0 - static_cast<std::uint64_t>(rest > quotient_low);  // 0 or ~0
  quotient += too_large;                                                                // minus one
  rest += too_large & ten_to_19;
  if (rest >= ten_to_19) {
    ++quotient;
    rest -= ten_to_19;
  }
  high = rest;
  return quotient;
}

// Adds `carry` (a word) to a block's quotient and remainder by 10^19 (rest below 10^19) and
// returns the carry into the next block: quotient, plus one for each 10^19 that the sum
// rest + carry passes. The block's division, done before, stays off the chain of carries that
// runs from block to block, which is then a compare and an add a block.
//   - A carry of 10^19 or more (only with a factor of 2^60 or more: a long double's, never a
//     double's, so that the branch is predicted) is taken apart first. Below 10^19 then, rest +
//     carry is below 2 * 10^19 and passes 10^19 once at most: when carry >= 10^19 - rest (an exact
//     10^19 leaves a block of zeros, which the tests reach).
//   - The result is the block's whole sum divided by 10^19, which the callers keep below 2^64.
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

// The carry out of the top block, a word, as the blocks at `sum`: none, one, or one and a 1 above
// it. Returns the count of blocks it takes.
inline int put_carry(std::uint64_t* sum, std::uint64_t carry) noexcept {
  const bool two = carry >= ten_to_19;
  sum[0] = two ? carry - ten_to_19 : carry;
  sum[1] = 1;
  return (carry != 0 ? 1 : 0) + (two ? 1 : 0);
}

// Stores power * factor (the power in `size` blocks, its top one not zero) in `sum`, which has
// room for size + 2 blocks, and returns its count of blocks, with no zero block on top when the
// factor is not zero. Each block's product is at most (10^19 - 1) * (2^64 - 1): its top word is
// below 10^19, as divide_block asks, and with a carry below 2^64 it stays below 10^19 * 2^64, so
// that the next carry is below 2^64 too.
int store_product(std::uint64_t* sum, const std::uint64_t* power, int size,
                  std::uint64_t factor) noexcept {
  std::uint64_t carry = 0;
  for (int i = 0; i < size; ++i) {
    wide_product part = multiply(power[i], factor);
    const std::uint64_t quotient = divide_block(part.high, part.low);
    carry = add_carry(quotient, part.high, carry);
    sum[i] = part.high;  // the remainder
  }
  return size + put_carry(sum + size, carry);
}

// Adds power * factor (the power in `power_size` blocks) to the `size` blocks at `sum`, whose sum
// fits whole_number_blocks, and returns the sum's count of blocks, with no zero block on top. Each
// block's product and addend, at most (10^19 - 1) * (2^64 - 1) + 10^19 - 1 = (10^19 - 1) * 2^64,
// keep store_product's bounds.
FIXFMT_NOINLINE int add_product(std::uint64_t* sum, int size, const std::uint64_t* power,
                                int power_size, std::uint64_t factor) noexcept {
  const int reach = std::max(size, power_size);
  FIXFMT_ASSERT(reach <= whole_number_blocks);
  std::uint64_t carry = 0;
  for (int i = 0; i < reach; ++i) {
    wide_product part = multiply(i < power_size ? power[i] : 0, factor);
    const std::uint64_t add = i < size ? sum[i] : 0;
    part.low += add;
    part.high += part.low < add ? 1 : 0;
    const std::uint64_t quotient = divide_block(part.high, part.low);
    carry = add_carry(quotient, part.high, carry);
    sum[i] = part.high;
  }
  int count = reach;
  if (carry != 0) {  // then the sum has a block above `reach`, within whole_number_blocks
    FIXFMT_ASSERT(count + (carry >= ten_to_19 ? 2 : 1) <= whole_number_blocks);
    sum[count++] = carry % ten_to_19;
    if (carry >= ten_to_19) {
      sum[count++] = 1;
    }
  }
  while (count > 1 && sum[count - 1] == 0) {
    --count;
  }
  return count;
}

}  // namespace

// m * 2^scale, with scale from 0 to 1023 (every double of 2^64 or more): its blocks from the
// table of powers of two, one product with a word a block, in time linear in their count.
int whole_number_to_blocks(std::uint64_t significand, int scale,
                           std::uint64_t (&blocks)[whole_number_blocks]) noexcept {
  if (scale < 0 || scale >= 1024) {
    return 0;
  }
  if (significand == 0) {
    blocks[0] = 0;
    return 1;
  }
  // A significand of more than 56 bits may reach past a word once shifted. A long double's that
  // holds a double's value, below 2^64, ends in eleven zero bits: they go to the scale first (where
  // it stays below 1024), which leaves it below 2^53, so that it takes one product, as the double
  // does. A fixed shift, on a branch that a run of such values predicts, rather than a count of
  // the zero bits, keeps the scale off a longer chain of steps before the table is read.
  constexpr int double_zero_bits = 64 - 53;
  constexpr std::uint64_t zero_bits_mask = (std::uint64_t{1} << double_zero_bits) - 1;
  if ((significand >> 56) != 0 && (significand & zero_bits_mask) == 0 &&
      scale <= 1023 - double_zero_bits) {
    significand >>= double_zero_bits;
    scale += double_zero_bits;
  }
  // m * 2^scale = (high * 2^64 + low) * 2^(8k), high below 2^8 and 0 for every double.
  const int k = scale / power_step;
  const int shift = scale % power_step;
  const std::uint64_t low = significand << shift;
  const std::uint64_t high = shift == 0 ? 0 : significand >> (64 - shift);
  int count = store_product(blocks, powers_of_two.power(k), powers_of_two.size(k), low);
  if (high != 0) {
    const int upper = k + 64 / power_step;
    count = add_product(blocks, count, powers_of_two.power(upper), powers_of_two.size(upper), high);
  }
  FIXFMT_ASSERT(count >= 1 && count <= whole_number_blocks && blocks[count - 1] != 0);
  return count;
}

}  // namespace detail
}  // namespace fixfmt
