#include <format/engine/fixed_decimal.h>

#include <format/engine/assertion.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/digit_text.h>
#include <format/engine/whole_decimal.h>
#include <format/engine/wide_multiply.h>
#include <format/engine/word_decimal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fixfmt {
namespace detail {
namespace {

constexpr int digits_per_limb = 9;  // 10^9 is the largest power of ten below 2^32
constexpr std::uint32_t top_bit = 0x80000000u;

// The limbs that load() lays `parts` out in: the fraction's, from the lowest bit up, and all up
// to the significand's top limb and one more; and the integer part's top bit.
struct limb_layout {
  int fraction_size;
  int used;
};

limb_layout layout_of(const binary_parts& parts) noexcept {
  // |value| = significand * 2^scale, plus or minus low_significand * 2^low_scale
  const int lowest = parts.has_low() ? std::min(parts.scale, parts.low_scale) : parts.scale;
  const int fraction_size = lowest < 0 ? (limb_bits - 1 - lowest) / limb_bits : 0;
  const int used = (fraction_size * limb_bits + parts.scale) / limb_bits + significand_limbs + 1;
  return {fraction_size, used};
}

}  // namespace

// The integer part starts at limb fraction_size, past `used` where the value is below 1; the two
// limbs past both take a carry out of the top and the zero that make_integer_digits writes above an
// odd count of limbs. The integer part lies below 2^(top + 1), with one bit more for a
// double-double's low part, and has at most (top + 1) * 0.30103 + 1 digits.
bool fits_room(const binary_parts& parts, int limb_count, int integer_capacity) noexcept {
  const limb_layout layout = layout_of(parts);
  int top = parts.scale;  // the top set bit's place, past the significand's
  for (int i = significand_limbs - 1; i >= 0; --i) {
    if (parts.significand[i] != 0) {
      top += i * limb_bits + bit_length(parts.significand[i]);
      break;
    }
  }
  const long long digits = (std::max(top, 0) + 1LL) * 30103 / 100000 + 2 + word_decimals;
  return std::max(layout.used, layout.fraction_size) + 2 <= limb_count &&
         digits <= integer_capacity;
}

bool fits_room(const decimal_digits& number, int integer_capacity) noexcept {
  // The digits at places 0 and up, one more for a carry.
  return number.count == 0 || number.exponent < 0 ||
         static_cast<long long>(number.exponent) + 2 <= integer_capacity;
}

fixed_decimal::fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                             const fixed_decimal_room& room, in_room) noexcept
    : parts_(parts),
      decimals_(decimals),
      rule_(rule),
      limbs_(room.limbs),
      integer_(room.integer),
      integer_capacity_(room.integer_capacity),
      integer_begin_(room.integer_capacity) {}

fixed_decimal::fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                             fixed_decimal_room room) noexcept
    : fixed_decimal(parts, decimals, rule, room, in_room{}) {
  FIXFMT_ASSERT(fits_room(parts, room.limb_count, room.integer_capacity));
  round_binary();
}

fixed_decimal::fixed_decimal(const decimal_digits& number, int decimals, rounding rule,
                             fixed_decimal_room room) noexcept
    : fixed_decimal(binary_parts(), decimals, rule, room, in_room{}) {
  FIXFMT_ASSERT(fits_room(number, room.integer_capacity));
  parts_.negative = number.negative;
  decimal_digits rounded = number;
  round_decimal(rounded);
}

// A whole number m * 2^scale, with m in one word: its digits, and zeros for its decimals.
bool fixed_decimal::round_whole_number() noexcept {
  word_parts word{};
  whole_decimal whole;
  if (!word_parts_of(parts_, word) || !whole.assign(word, decimals_)) {
    return false;
  }
  integer_begin_ = integer_capacity_ - whole.integer_size();
  whole.put_integer(integer_ + integer_begin_);
  // No fraction: the decimals are zeros, handed out from the cache when they fit it.
  if (decimals_ <= cache_size) {
    std::memset(cache_, '0', static_cast<std::size_t>(decimals_));
    plan_ = plan::cached;
  }
  return true;
}

void fixed_decimal::round_binary() noexcept {
  if (round_whole_number()) {
    return;
  }
  load();
  bool carry = false;
  if (decimals_ < exact_decimals()) {
    if (decimals_ <= cache_size) {
      plan_ = plan::cached;
      carry = round_cached();
    } else {
      carry = scan_for_carry();
      plan_ = round_up_ ? plan::carried : plan::generated;
      load();
    }
  }
  make_integer_digits(carry);
}

// Rounds a short decimal at `decimals_` places, and lays out its digits.
void fixed_decimal::round_decimal(decimal_digits& number) noexcept {
  round_at_decimals(number, decimals_, rule_);
  // The integer part: the digits at places 0 and up, then zeros down to place 0.
  char* const end = integer_ + integer_capacity_;
  if (number.count == 0 || number.exponent < 0) {
    integer_begin_ = integer_capacity_ - 1;
    *(end - 1) = '0';
  } else {
    const int whole = std::min(number.count, number.exponent + 1);
    integer_begin_ = integer_capacity_ - (number.exponent + 1);
    std::memcpy(integer_ + integer_begin_, number.digits, static_cast<std::size_t>(whole));
    std::memset(integer_ + integer_begin_ + whole, '0',
                static_cast<std::size_t>(number.exponent + 1 - whole));
  }
  // The decimals: the digits below place 0, after as many zeros as stand before them.
  const int first_fraction = number.count == 0 ? 0 : std::max(0, number.exponent + 1);
  decimal_fraction_size_ = std::max(0, number.count - first_fraction);
  decimal_fraction_offset_ = number.count == 0 ? 0 : std::max(0, -number.exponent - 1);
  if (decimal_fraction_size_ > 0) {  // else first_fraction may lie past the digits
    std::memcpy(decimal_fraction_, number.digits + first_fraction,
                static_cast<std::size_t>(decimal_fraction_size_));
  }
  plan_ = plan::decimal;
  if (decimals_ <= cache_size) {
    put_fraction(cache_, 0, decimals_);
    plan_ = plan::cached;
  }
}

// Writes the decimals [first, first + count) of a rounded short decimal: zeros, its digits below
// the point, zeros.
void fixed_decimal::put_fraction(char* out, int first, int count) const noexcept {
  const long long begin = decimal_fraction_offset_;      // the first digit's index
  const long long end = begin + decimal_fraction_size_;  // past the last
  const long long from = std::min<long long>(std::max<long long>(begin, first), first + count);
  const long long to = std::max<long long>(std::min<long long>(end, first + count), from);
  std::memset(out, '0', static_cast<std::size_t>(from - first));
  if (to > from) {  // then begin <= from < to <= end: within the digits
    std::memcpy(out + (from - first), decimal_fraction_ + (from - begin),
                static_cast<std::size_t>(to - from));
  }
  std::memset(out + (to - first), '0', static_cast<std::size_t>(first + count - to));
}

// Lays the value out as a fixed-point number with the point on a limb boundary.
void fixed_decimal::load() noexcept {
  const limb_layout layout = layout_of(parts_);
  fraction_size_ = layout.fraction_size;
  const int used = layout.used;
  std::fill(limbs_, limbs_ + used, limb{0});
  add_term(parts_.significand, parts_.scale, false, used);
  if (parts_.has_low()) {
    add_term(parts_.low_significand, parts_.low_scale, parts_.low_subtract, used);
  }
  integer_limb_count_ = std::max(used - fraction_size_, 0);
  low_ = 0;
  high_ = std::min(used, fraction_size_);
  while (low_ < high_ && limbs_[low_] == 0) {
    ++low_;
  }
  while (high_ > low_ && limbs_[high_ - 1] == 0) {
    --high_;
  }
}

// Adds (or subtracts) significand * 2^scale to the fixed-point number in limbs_[0, used).
void fixed_decimal::add_term(const limb* significand, int scale, bool subtract, int used) noexcept {
  const int shift = fraction_size_ * limb_bits + scale;
  const int word = shift / limb_bits;
  const int bit = shift % limb_bits;
  limb term[significand_limbs + 1] = {};
  for (int i = 0; i < significand_limbs; ++i) {
    term[i] |= significand[i] << bit;
    if (bit != 0) {
      term[i + 1] |= significand[i] >> (limb_bits - bit);
    }
  }
  std::uint64_t carry = 0;  // or borrow
  for (int i = word; i < used; ++i) {
    const int k = i - word;
    if (k > significand_limbs && carry == 0) {
      break;
    }
    const std::uint64_t part = k <= significand_limbs ? term[k] : 0;
    if (subtract) {
      const std::uint64_t difference = std::uint64_t{limbs_[i]} - part - carry;
      limbs_[i] = static_cast<limb>(difference);
      carry = difference >> 63;
    } else {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + part + carry;
      limbs_[i] = static_cast<limb>(sum);
      carry = sum >> limb_bits;
    }
  }
}

// The fraction left once the decimals have been moved past the point.
dropped_part fixed_decimal::dropped() const noexcept {
  if (fraction_is_zero()) {
    return dropped_part::zero;
  }
  if (high_ < fraction_size_ || limbs_[high_ - 1] < top_bit) {
    return dropped_part::below_half;
  }
  return limbs_[high_ - 1] == top_bit && low_ == high_ - 1 ? dropped_part::half
                                                           : dropped_part::above_half;
}

bool fixed_decimal::integer_is_odd() const noexcept {
  return integer_limb_count_ > 0 && (limbs_[fraction_size_] & 1) != 0;
}

// A fraction of n bits, whose lowest set bit is 2^-n, has exactly n decimals.
long long fixed_decimal::exact_decimals() const noexcept {
  if (fraction_is_zero()) {
    return 0;
  }
  const long long lowest_bit =
      static_cast<long long>(low_) * limb_bits + trailing_zero_count(limbs_[low_]);
  return static_cast<long long>(fraction_size_) * limb_bits - lowest_bit;
}

// Multiplies the fraction by 10^digits and returns the whole part that this moves past the point.
// digits is 1 to 9, so each step's product limb * 10^digits + carry is below
// (2^32 - 1) * 10^9 + 10^9 = 2^32 * 10^9 < 2^62: it fits a word, and the carry into the next limb
// (the product's top 32 bits) is below 10^9 again. The whole part left over is below 10^digits.
limb fixed_decimal::next_limb_digits(int digits) noexcept {
  const std::uint64_t factor = powers_of_ten[digits];
  std::uint64_t carry = 0;
  for (int i = low_; i < high_; ++i) {
    const std::uint64_t product = limbs_[i] * factor + carry;
    limbs_[i] = static_cast<limb>(product);
    carry = product >> limb_bits;
  }
  limb whole = 0;
  if (high_ < fraction_size_) {
    if (carry != 0) {
      limbs_[high_++] = static_cast<limb>(carry);
    }
  } else {
    whole = static_cast<limb>(carry);
  }
  FIXFMT_ASSERT(whole < factor);  // a block of `digits` digits
  while (low_ < high_ && limbs_[low_] == 0) {
    ++low_;
  }
  return whole;
}

// Writes the next `count` digits of the fraction, truncated.
void fixed_decimal::generate(char* out, int count) noexcept {
  while (count > 0 && !fraction_is_zero()) {
    const int digits = std::min(count, digits_per_limb);
    put_digits(out, digits, next_limb_digits(digits));
    out += digits;
    count -= digits;
  }
  std::memset(out, '0', static_cast<std::size_t>(count));
}

// Rounds a short run of decimals in the cache; returns whether it carries into the integer part.
bool fixed_decimal::round_cached() noexcept {
  generate(cache_, decimals_);
  const bool odd = decimals_ > 0 ? (cache_[decimals_ - 1] - '0') % 2 != 0 : integer_is_odd();
  return rounds_up_here(odd) && add_one_to_digits(cache_, decimals_);
}

// Finds the last decimal that is not a 9, which takes the carry of a round up; returns whether
// the carry runs on into the integer part.
bool fixed_decimal::scan_for_carry() noexcept {
  char digits_text[digits_per_limb] = {'0'};
  int last = 0;  // the index in `digits_text` of the last decimal
  for (int done = 0; done < decimals_;) {
    const int digits = std::min(decimals_ - done, digits_per_limb);
    put_digits(digits_text, digits, next_limb_digits(digits));
    for (int i = 0; i < digits; ++i) {
      if (digits_text[i] != '9') {
        carry_digit_ = done + i;
      }
    }
    done += digits;
    last = digits - 1;
  }
  round_up_ = rounds_up_here((digits_text[last] - '0') % 2 != 0);
  return round_up_ && carry_digit_ < 0;
}

void fixed_decimal::make_integer_digits(bool carry) noexcept {
  limb* const number = limbs_ + fraction_size_;
  int size = integer_limb_count_;
  while (size > 0 && number[size - 1] == 0) {
    --size;
  }
  const auto at = [number](int i) -> limb& { return number[i]; };  // from the lowest limb up
  if (carry && add_one_with_carry(size, limb{0}, at, [](int) { return ~limb{0}; })) {
    number[size++] = 1;
  }
  char* begin = integer_ + integer_capacity_;
  if (size <= 2) {
    std::uint64_t value = size > 1 ? std::uint64_t{number[1]} << limb_bits : 0;
    value |= size > 0 ? number[0] : 0;
    begin -= digit_count(value);
    put_digits(begin, static_cast<int>(integer_ + integer_capacity_ - begin), value);
  } else {
    // Long division by 10^19, one block of nineteen digits at a time from the right, over the
    // limbs read in pairs as 64-bit words.
    int words = (size + 1) / 2;
    if (size % 2 != 0) {
      number[size] = 0;  // the top word's upper half (the array has room past the number)
    }
    while (words > 0) {
      std::uint64_t rest = 0;
      for (int i = words - 1; i >= 0; --i) {
        const std::uint64_t word = std::uint64_t{number[2 * i + 1]} << limb_bits | number[2 * i];
        const std::uint64_t quotient = divide_by_ten_to_19(rest, word);
        number[2 * i] = static_cast<limb>(quotient);
        number[2 * i + 1] = static_cast<limb>(quotient >> limb_bits);
      }
      while (words > 0 && number[2 * words - 1] == 0 && number[2 * words - 2] == 0) {
        --words;
      }
      begin -= word_decimals;
      put_block_digits(begin, rest);
    }
    while (*begin == '0') {
      ++begin;
    }
  }
  integer_begin_ = static_cast<int>(begin - integer_);
}

std::size_t fixed_decimal::next_decimals(char* out, std::size_t capacity) noexcept {
  const auto count = static_cast<int>(
      std::min<std::size_t>(capacity, static_cast<std::size_t>(decimals_ - handed_out_)));
  const int first = handed_out_;
  handed_out_ += count;
  if (plan_ == plan::cached) {
    std::memcpy(out, cache_ + first, static_cast<std::size_t>(count));
    return static_cast<std::size_t>(count);
  }
  if (plan_ == plan::decimal) {
    put_fraction(out, first, count);
    return static_cast<std::size_t>(count);
  }
  if (plan_ == plan::generated || first <= carry_digit_) {
    generate(out, count);
  } else {
    std::memset(out, '0', static_cast<std::size_t>(count));
  }
  if (plan_ == plan::carried && first <= carry_digit_ && carry_digit_ < handed_out_) {
    // The carry of the round up stops here; what follows it was all nines.
    char* const kept = out + (carry_digit_ - first);
    ++*kept;
    std::memset(kept + 1, '0', static_cast<std::size_t>(handed_out_ - carry_digit_ - 1));
  }
  return static_cast<std::size_t>(count);
}

}  // namespace detail
}  // namespace fixfmt
