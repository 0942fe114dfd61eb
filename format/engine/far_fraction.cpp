// A value below 1 whose digits begin far past the point, at a count of decimals that shows few of
// them: the digits and the rounding from one product with 10^decimals to 192 bits.
#include <format/engine/assertion.h>
#include <format/engine/far_powers.h>
#include <format/engine/word_decimal.h>

#include <cstdint>

namespace fixfmt {
namespace detail {
namespace {

// The product of a word and a 192-bit power, four words from the least significant.
struct four_words {
  std::uint64_t words[4];
};

// The 64 bits of (high, low) from bit `part` of low up (part 0 to 63), with no branch on it: the
// shift of high by 64 - part is taken in two steps, so that part 0 shifts none of it in.
std::uint64_t bits_from(std::uint64_t high, std::uint64_t low, int part) noexcept {
  return low >> part | (high << 1) << (63 - part);
}

// The three words of the product from bit `point` - 64 up (point 128 to 255; bits past the top
// are zeros): the rest below the point, and the whole part's low and high words. Where the words
// start, at words[1] or words[2], changes from value to value with its exponent, so that it is
// chosen with a mask, with no branch.
struct point_words {
  std::uint64_t rest;
  std::uint64_t low;
  std::uint64_t high;
};

point_words words_at(const four_words& product, int point) noexcept {
  FIXFMT_ASSERT(point >= 128 && point <= 255);
  const std::uint64_t later = 0 - static_cast<std::uint64_t>(point >= 192);  // all ones or none
  const std::uint64_t w1 = product.words[1];
  const std::uint64_t w2 = product.words[2];
  const std::uint64_t w3 = product.words[3];
  const std::uint64_t first = w1 ^ ((w1 ^ w2) & later);
  const std::uint64_t second = w2 ^ ((w2 ^ w3) & later);
  const std::uint64_t third = w3 & ~later;
  const int part = point % 64;
  return {bits_from(second, first, part), bits_from(third, second, part), third >> part};
}

four_words times(std::uint64_t m, const far_power& power) noexcept {
  const wide_product low = multiply(m, power.words[2]);
  const wide_product middle = multiply(m, power.words[1]);
  const wide_product high = multiply(m, power.words[0]);
  four_words out{};
  out.words[0] = low.low;
  out.words[1] = low.high + middle.low;
  const std::uint64_t carry_1 = out.words[1] < middle.low ? 1 : 0;
  out.words[2] = middle.high + high.low;
  const std::uint64_t carry_2a = out.words[2] < high.low ? 1 : 0;
  out.words[2] += carry_1;
  const std::uint64_t carry_2b = out.words[2] < carry_1 ? 1 : 0;
  out.words[3] = high.high + carry_2a + carry_2b;  // below 2^64: the product is below 2^256
  return out;
}

}  // namespace

// The steps, with the value x = m * 2^e (m a word, x < 1) and d decimals:
//   1. x * 10^d = m * 5^d * 2^(d + e) is a whole number or one half exactly when 2^-(d + e) or
//      2^-(d + e + 1) divides m: those go to the exact engine, so that the rest past the last
//      decimal is neither zero nor one half.
//   2. 10^d = (t + r) * 2^b with 0 <= r < 1 (far_powers), so that x * 10^d = (m t + m r) 2^(b + e):
//      m t * 2^(b + e), with s = -(b + e) bits below its point, is below it by m r 2^-s < 2^(64 -
//      s) units of the last decimal. With s >= 128 that is below 2^-64, so that the 64 bits F below
//      the point of m t give the rest within [F, F + 2) * 2^-64: below half where F + 2 <= 2^63,
//      above where F >= 2^63 (it is not one half), and the whole part is m t's where F + 2 <= 2^64.
//   3. The whole part Q, below 10^37, is split into two blocks of 19 digits, rounded by the rule
//      with no branch, and its blocks written after the zeros that the decimals leave.
bool word_decimal::round_far(const word_parts& parts, int decimals, rounding rule) noexcept {
  const std::uint64_t m = parts.significand;
  if (m == 0 || decimals < 0 || decimals > far_power_highest || parts.scale + bit_length(m) > 0) {
    return false;  // zero, or not below 1
  }
  const long long whole_at = static_cast<long long>(decimals) + parts.scale;  // d + e
  if (whole_at >= -1 || trailing_zero_count(m) >= -whole_at - 1) {
    return false;  // step 1: a whole number or a tie
  }
  const far_power& power = far_powers[decimals];
  const long long s = -(static_cast<long long>(power.exponent) + parts.scale);
  if (s < 128 || s > 255) {
    return false;  // step 2's bound does not hold, or no digit shows
  }
  const four_words product = times(m, power);
  const point_words at = words_at(product, static_cast<int>(s));
  const std::uint64_t rest = at.rest;
  std::uint64_t low = at.low;
  std::uint64_t high = at.high;
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if ((rest - (half - 2) < 2) | (rest == ~std::uint64_t{0})) {
    return false;  // within 2^-63 of a boundary
  }
  // 10^37 = 0x0785ee10d5da46d9 * 2^64 + 0x00f436a000000000.
  constexpr std::uint64_t limit_high = 0x0785ee10d5da46d9u;
  constexpr std::uint64_t limit_low = 0x00f436a000000000u;
  if (high > limit_high || (high == limit_high && low >= limit_low)) {
    return false;  // more digits than two blocks take after rounding
  }
  // Q = high * 2^64 + low, below 10^37, as its top block and the 19 digits below it, before the
  // rounding: the division then does not wait for the rule's decision.
  std::uint64_t top = divide_by_ten_to_19(high, low);  // high: the low 19 digits
  std::uint64_t bottom = high;
  FIXFMT_ASSERT(top < 1000000000000000000u);  // Q below 10^37
  // The rule's decision as the carry of the rest plus its bias (rest_bias), added with no branch:
  // the rest is neither zero nor one half (step 1) and lies in [F, F + 2) * 2^-64 with F below
  // 2^63 - 2 or at least 2^63, so that F with its last bit set, from 1 to 2^64 - 1, is on the same
  // side of every edge that a bias draws (above zero, from one half on, above one half). The carry
  // is worked out from the top bits of the addends and the sum (a branch on it, which the compiler
  // would make of a comparison, goes each way about as often under a rule to the nearest), and
  // added to the bottom block, whose own carry at 10^19 goes to the top one (at most 10^18 then).
  const std::uint64_t near = rest | 1;
  const std::uint64_t bias = rest_bias(rule_or_default(rule), parts.negative);
  const std::uint64_t up = ((near & bias) | ((near | bias) & ~(near + bias))) >> 63;
  constexpr std::uint64_t block_top = 9999999999999999999u;
  const std::uint64_t carry = up & static_cast<std::uint64_t>(bottom == block_top);
  bottom = (bottom + up) & (carry - 1);
  top += carry;
  negative_ = parts.negative;
  decimals_ = decimals;
  integer_ = 0;
  integer_size_ = 1;
  integer_zeros_ = 0;
  // Q's digits as one block of nineteen with its leading zeros after decimals - 19 zeros where
  // the top block is zero, else as two after decimals - 38 zeros: no count of Q's digits, and no
  // division by a power of ten that changes with it. Below 2^-64 the first digit shows at the
  // twentieth decimal or later, so that Q has at most decimals - 19 digits, and the blocks always
  // fit the decimals.
  if (top == 0 && decimals >= block_digits) {
    blocks_[0] = bottom;
    block_count_ = 1;
    last_block_size_ = block_digits;
    fraction_zeros_ = decimals - block_digits;
    return true;
  }
  if (decimals >= 2 * block_digits) {
    blocks_[0] = top;
    blocks_[1] = bottom;
    block_count_ = 2;
    last_block_size_ = block_digits;
    fraction_zeros_ = decimals - 2 * block_digits;
    return true;
  }
  // Else (a larger value, as written, say) the blocks begin at Q's first digit.
  int digits = 0;
  if (top == 0) {
    digits = bottom == 0 ? 0 : digit_count(bottom);
    blocks_[0] = bottom;
    block_count_ = digits == 0 ? 0 : 1;
    last_block_size_ = digits;
  } else {
    // The top block's digits and the first of the bottom's fill one block of nineteen.
    const int top_digits = digit_count(top);  // 1 to 19
    const std::uint64_t split = powers_of_ten[top_digits];
    digits = top_digits + block_digits;
    blocks_[0] = top * powers_of_ten[block_digits - top_digits] + bottom / split;
    blocks_[1] = bottom % split;
    block_count_ = 2;
    last_block_size_ = top_digits;
  }
  if (digits > decimals) {
    return false;  // rounded up to 1 (not below 2^-64)
  }
  fraction_zeros_ = decimals - digits;
  return true;
}

}  // namespace detail
}  // namespace fixfmt
