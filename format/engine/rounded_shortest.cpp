#include <format/engine/rounded_shortest.h>

#include <format/engine/assertion.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_decimal.h>
#include <format/engine/shortest_digits.h>

#include <algorithm>
#include <cstdint>

namespace fixfmt {
namespace detail {

// The digits of a rounded decimal, when its integer part has at most nineteen digits and its
// decimals fit the blocks.
bool word_decimal::take_decimal(const decimal_digits& number, int decimals) noexcept {
  negative_ = number.negative;
  decimals_ = decimals;
  block_count_ = 0;
  last_block_size_ = 0;
  integer_zeros_ = 0;
  fraction_zeros_ = 0;
  integer_ = 0;
  // The integer part: the digits at places 0 and up, then zeros down to place 0.
  const int whole = number.count == 0 || number.exponent < 0 ? 0 : number.exponent + 1;
  if (whole > block_digits) {
    return false;
  }
  int next = 0;  // the index of the next digit
  for (int place = 0; place < whole; ++place) {
    integer_ = integer_ * 10 + (next < number.count ? number.digits[next++] - '0' : 0);
  }
  // The decimals: the zeros that stand before the digits below the point (only where there is no
  // integer part), as a run before the blocks, then those digits.
  fraction_zeros_ = number.count == 0 ? 0 : std::max(0, -number.exponent - 1);
  const long long generated = number.count - next;
  if (generated > max_blocks * block_digits) {
    return false;
  }
  for (long long done = 0; done < generated; done += block_digits) {
    const long long size = std::min<long long>(block_digits, generated - done);
    std::uint64_t block = 0;
    for (long long place = done; place < done + size; ++place) {
      block = block * 10 + (number.digits[next++] - '0');
    }
    blocks_[block_count_++] = block;
    last_block_size_ = static_cast<int>(size);
  }
  integer_size_ = digit_count(integer_);
  return true;
}

namespace {

// The shortest decimal m * 10^e (m below 10^17) rounded at `decimals` places: where it reaches
// past the last decimal (e < -decimals), the digits of m below 10^-decimals are dropped and decide
// the rounding; more than nineteen of them leave no digit and a rest below one half (m < 10^17).
// The result is again m * 10^e, now with e = -decimals and m up to 10^17; else the decimal as it
// is. (Its significand may then end in zeros, as 0.996 at 2 decimals, 100 * 10^-2.)
shortest_integer rounded_at(const shortest_integer& number, bool negative, int decimals,
                            rounding rule) noexcept {
  if (number.significand == 0 || number.exponent >= -decimals) {
    return number;
  }
  const long long drop = -static_cast<long long>(decimals) - number.exponent;
  std::uint64_t kept = 0;
  dropped_part dropped = dropped_part::below_half;
  if (drop <= word_decimals) {
    const std::uint64_t unit = powers_of_ten[static_cast<int>(drop)];
    kept = number.significand / unit;
    const std::uint64_t dropped_digits = number.significand % unit;
    dropped = dropped_digits == 0          ? dropped_part::zero
              : dropped_digits < unit / 2  ? dropped_part::below_half
              : dropped_digits == unit / 2 ? dropped_part::half
                                           : dropped_part::above_half;
  }
  return {kept + (rounds_up(rule, negative, dropped, (kept & 1) != 0) ? 1 : 0), -decimals};
}

}  // namespace

// The steps, with the shortest decimal m * 10^e, m below 10^17:
//   1. rounded_at: e >= -decimals, m up to 10^17.
//   2. e >= 0: a whole number, m's digits and e zeros, if they are at most max_integer_digits.
//   3. -19 <= e < 0: the integer part m / 10^-e and one block of -e decimals, m % 10^-e.
//   4. e < -19: no integer part (m < 10^18); the -e - digits(m) zeros past the point, then m's
//      digits as one block.
bool word_decimal::take_shortest(const shortest_integer& number, bool negative, int decimals,
                                 rounding rule) noexcept {
  negative_ = negative;
  decimals_ = decimals;
  block_count_ = 0;
  last_block_size_ = 0;
  const shortest_integer rounded = rounded_at(number, negative, decimals, rule);
  const std::uint64_t digits = rounded.significand;
  const int exponent = rounded.exponent;
  integer_zeros_ = 0;
  fraction_zeros_ = 0;
  if (digits == 0 || exponent >= 0) {
    if (digits != 0 && digit_count(digits) + exponent > max_integer_digits) {
      return false;
    }
    integer_ = digits;
    integer_zeros_ = digits == 0 ? 0 : exponent;
  } else if (exponent >= -block_digits) {
    const std::uint64_t unit = powers_of_ten[-exponent];
    integer_ = digits / unit;
    blocks_[0] = digits % unit;
    block_count_ = 1;
    last_block_size_ = -exponent;
  } else {
    // A value below 10^-19 * 10^17: no integer part, and the digits far past the point. They take
    // one block, after the zeros that stand before them.
    const int count = digit_count(digits);
    integer_ = 0;
    fraction_zeros_ = -exponent - count;
    blocks_[0] = digits;
    block_count_ = 1;
    last_block_size_ = count;
  }
  integer_size_ = digit_count(integer_) + integer_zeros_;
  return true;
}

// The rounded decimal m * 10^e (e >= -decimals, decimals at most word_decimals) as the integer
// part and one block of `decimals` places: m's digits and e zeros where e >= 0 (at most
// word_decimals of them, which also keeps them within the layout's integer part), else
// m / 10^-e and m's last -e digits followed by decimals + e zeros. m is below 10^17 + 1, so that
// the integer part and the block, below 10^decimals, fit a word each.
bool round_shortest_in_one_block(word_parts word, int decimals, rounding rule, digits_from source,
                                 one_block_decimal& out) noexcept {
  FIXFMT_ASSERT(decimals >= 0 && decimals <= word_decimals);
  shortest_integer number{};
  if (!shortest_integer_of(word, source, number)) {
    return false;
  }
  const shortest_integer rounded = rounded_at(number, word.negative, decimals, rule);
  const std::uint64_t digits = rounded.significand;
  const int exponent = rounded.exponent;
  if (digits == 0) {
    out.assign_parts(0, 1, 0, decimals, word.negative);
    return true;
  }
  if (exponent >= 0) {
    const int size = digit_count(digits) + exponent;
    if (size > word_decimals) {
      return false;
    }
    out.assign_parts(digits * powers_of_ten[exponent], size, 0, decimals, word.negative);
    return true;
  }
  const std::uint64_t unit = powers_of_ten[-exponent];
  const std::uint64_t integer = digits / unit;
  out.assign_parts(integer, digit_count(integer),
                   digits % unit * powers_of_ten[decimals + exponent], decimals, word.negative);
  return true;
}

shortest_fit round_shortest(const long double& value, const binary_parts& parts, int decimals,
                            rounding rule, digits_from source, word_decimal& out,
                            fixed_decimal_use use, void* context) {
  // A float's or double's shortest decimal comes as an integer, rounded in words where it fits.
  // take_shortest refuses only a whole number of more digits than a word_decimal holds, which no
  // rule changes: its digits go to the exact engine's decimal form as they are.
  decimal_digits number;
  shortest_integer whole{};
  if (shortest_integer_of(parts, source, whole)) {
    if (out.take_shortest(whole, parts.negative, decimals, rule)) {
      return shortest_fit::fits;
    }
    put_shortest(whole, parts.negative, number);
    with_fixed_decimal(number, decimals, rule, use, context);
    return shortest_fit::handed;
  }
  // A long double's comes as digits, rounded here once.
  if (!shortest_decimal(value, source, number)) {
    return shortest_fit::none;
  }
  round_at_decimals(number, decimals, rule);
  if (out.take_decimal(number, decimals)) {
    return shortest_fit::fits;
  }
  with_fixed_decimal(number, decimals, rule, use, context);  // rounding again changes nothing
  return shortest_fit::handed;
}

}  // namespace detail
}  // namespace fixfmt
