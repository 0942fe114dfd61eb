// A value below 1 whose digits begin far past the point, at a count of decimals that shows few of
// them: the digits and the rounding from one product with 10^decimals to 192 bits.
#include <format/engine/far_powers.h>
#include <format/engine/word_decimal.h>

#include <cstdint>

namespace fixfmt {
namespace detail {
namespace {

// The product of a word and a 192-bit power, four words from the least significant.
struct four_words {
  std::uint64_t words[4];

  // The 64 bits from bit `place` up (bits past the top are zeros; place 0 to 255).
  std::uint64_t bits_at(int place) const noexcept {
    const int word = place / 64;
    const int part = place % 64;
    const std::uint64_t low = words[word];
    const std::uint64_t high = word + 1 < 4 ? words[word + 1] : 0;
    return part == 0 ? low : low >> part | high << (64 - part);
  }
};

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
//   3. The whole part Q, below 10^37, is rounded by the rule, and its digits written after
//      d - digits(Q) zeros: at most two blocks.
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
  const int point = static_cast<int>(s);
  const std::uint64_t rest = product.bits_at(point - 64);
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const bool below = rest < half - 2;
  const bool above = rest >= half;
  if ((!below && !above) || rest == ~std::uint64_t{0}) {
    return false;  // within 2^-63 of a boundary
  }
  std::uint64_t low = product.bits_at(point);
  std::uint64_t high = point + 64 < 256 ? product.bits_at(point + 64) : 0;
  // 10^37 = 0x0785ee10d5da46d9 * 2^64 + 0x00f436a000000000.
  constexpr std::uint64_t limit_high = 0x0785ee10d5da46d9u;
  constexpr std::uint64_t limit_low = 0x00f436a000000000u;
  if (high > limit_high || (high == limit_high && low >= limit_low)) {
    return false;  // more digits than two blocks take after rounding
  }
  const dropped_part dropped = above ? dropped_part::above_half : dropped_part::below_half;
  if (rounds_up(rule, parts.negative, dropped, (low & 1) != 0)) {
    ++low;
    high += low == 0 ? 1 : 0;
  }
  // Q = high * 2^64 + low, below 10^37: its top block and the 19 digits below it.
  const std::uint64_t top = divide_by_ten_to_19(high, low);  // high: the low 19 digits
  const std::uint64_t bottom = high;
  negative_ = parts.negative;
  decimals_ = decimals;
  integer_ = 0;
  integer_size_ = 1;
  integer_zeros_ = 0;
  int digits = 0;
  if (top == 0) {
    digits = bottom == 0 ? 0 : digit_count(bottom);
    blocks_[0] = bottom;
    block_count_ = digits == 0 ? 0 : 1;
    last_block_size_ = digits;
  } else {
    // The top block's digits and the first of the bottom's fill one block of nineteen.
    const int top_digits = digit_count(top);  // 1 to 18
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
