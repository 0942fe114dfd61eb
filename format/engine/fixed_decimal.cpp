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
    } else if (carries_into_integer()) {
      // Every decimal is a 9 and the rule rounds up: the integer part takes one more unit, and
      // the decimals are zeros.
      carry = true;
      low_ = high_ = 0;
    } else {
      plan_ = plan::held;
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

// Multiplies the fraction by 10^digits (digits 1 to 19) and returns the whole part that this
// moves past the point, below 10^digits. The limbs are taken two at a time as one word, paired
// from the point down, so that the top word ends at the point; each word's product
// word * 10^digits + carry is below 2^64 * 10^19, and its carry into the next word (the product's
// top word) is below 10^19 again. Nineteen digits a step, from one 64-bit product a word: a
// quarter of the steps of nine digits from a product a limb, over the same carry chain.
std::uint64_t fixed_decimal::next_word_digits(int digits) noexcept {
  FIXFMT_ASSERT(digits >= 1 && digits <= word_decimals);
  const std::uint64_t factor = powers_of_ten[digits];
  // The window [low_, high_) widened to whole words: the limb below low_ is zero, and the one at
  // high_ (within the fraction, since the pairs end at the point) is made zero.
  int i = low_ - ((fraction_size_ - low_) & 1);
  const int end = high_ + ((fraction_size_ - high_) & 1);
  if (end > high_) {
    limbs_[high_] = 0;
  }
  std::uint64_t carry = 0;
  if (i < 0) {
    // The lowest limb has no limb below it to pair with: alone, as a word below 2^32, its product
    // below 2^32 * 10^19 and the carry (the product shifted down by a limb) below 10^19.
    const wide_product product = multiply(limbs_[0], factor);
    limbs_[0] = static_cast<limb>(product.low);
    carry = product.high << limb_bits | product.low >> limb_bits;
    i = 1;
  }
  for (; i < end; i += 2) {
    const std::uint64_t word = std::uint64_t{limbs_[i + 1]} << limb_bits | limbs_[i];
    const wide_product product = multiply(word, factor);
    const std::uint64_t low = product.low + carry;
    carry = product.high + (low < carry ? 1 : 0);
    limbs_[i] = static_cast<limb>(low);
    limbs_[i + 1] = static_cast<limb>(low >> limb_bits);
  }
  std::uint64_t whole = 0;
  if (end < fraction_size_) {  // then a whole word lies between end and the point
    limbs_[end] = static_cast<limb>(carry);
    limbs_[end + 1] = static_cast<limb>(carry >> limb_bits);
    high_ = end + 2;
  } else {
    whole = carry;
    high_ = end;
  }
  FIXFMT_ASSERT(whole < factor);  // a block of `digits` digits
  while (high_ > low_ && limbs_[high_ - 1] == 0) {
    --high_;
  }
  while (low_ < high_ && limbs_[low_] == 0) {
    ++low_;
  }
  return whole;
}

// Writes the next `count` digits of the fraction, truncated.
void fixed_decimal::generate(char* out, int count) noexcept {
  while (count > 0 && !fraction_is_zero()) {
    const int digits = std::min(count, word_decimals);
    put_digits(out, digits, next_word_digits(digits));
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

// Whether the rounding at decimals_ places (more than cache_size, fewer than the value's own)
// carries into the integer part: the one case that changes the field's length, settled here,
// before any decimal is made. With the fraction v = F / 2^s (s its bits) and G = 2^s - F, the
// decimals are all 9s where 10^d * G <= 2^s, i.e. G * 5^d < 2^(s - d) (never equal: 5^d is
// odd and d > 0); then the rest past them is 1 - 10^d * G / 2^s, above one half where
// G * 5^d < 2^(s - d - 1), below it otherwise (never a tie, never zero). The last decimal is a
// 9, odd.
bool fixed_decimal::carries_into_integer() noexcept {
  const int d = decimals_;
  const long long s = static_cast<long long>(fraction_size_) * limb_bits;
  // 5^d >= 4^d: G * 5^d >= 2^(bits(G) - 1 + 2d), at or past 2^(s - d) wherever the fraction's
  // top limb is not all ones (G >= 2^(s - 32), and 3d > 33). Most values end here.
  FIXFMT_ASSERT(d > cache_size && d < s);
  if (high_ < fraction_size_ || limbs_[fraction_size_ - 1] != ~limb{0}) {
    return false;
  }
  // G in the fraction's limbs (two's complement of F; limbs below low_ are zero and stay so),
  // then times 5^d, 5^13 at a time, stopping once it reaches 2^(s - d): each step's product of
  // a number below 2^(s - d) and 5^13 < 2^31 is below 2^(s - d + 31), within the s bits.
  limb* const fraction = limbs_;
  std::uint64_t borrow = 0;
  for (int i = low_; i < fraction_size_; ++i) {
    const std::uint64_t difference = std::uint64_t{0} - fraction[i] - borrow;
    fraction[i] = static_cast<limb>(difference);
    borrow = difference >> 63;
  }
  int size = fraction_size_;
  while (size > low_ && fraction[size - 1] == 0) {
    --size;
  }
  const auto bits = [fraction, &size] {
    return size == 0
               ? 0LL
               : static_cast<long long>(size - 1) * limb_bits + bit_length(fraction[size - 1]);
  };
  for (int left = d; left > 0 && bits() <= s - d;) {
    const int step = std::min(left, 13);
    const std::uint64_t factor = powers_of_ten[step] >> step;  // 5^step
    std::uint64_t carry = 0;
    for (int i = low_; i < size; ++i) {
      const std::uint64_t product = fraction[i] * factor + carry;
      fraction[i] = static_cast<limb>(product);
      carry = product >> limb_bits;
    }
    if (carry != 0) {
      FIXFMT_ASSERT(size < fraction_size_);
      fraction[size++] = static_cast<limb>(carry);
    }
    left -= step;
  }
  const long long length = bits();  // of G * 5^d, or of a part of it past 2^(s - d)
  const bool all_nines = length <= s - d;
  const dropped_part rest =
      length <= s - d - 1 ? dropped_part::above_half : dropped_part::below_half;
  load();  // the fraction again, for the decimals
  return all_nines && detail::rounds_up(rule_, parts_.negative, rest, true);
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

// plan::held: writes the next `count` decimals, each made once. A digit that is not a 9 settles
// the held digit and the 9s after it (no carry can reach past it); the last decimal's rule
// settles the rest, with a round up's carry into the held digit (carries_into_integer has
// taken the case with none held). Memory: one block of digits and counts.
void fixed_decimal::hand_out_held(char* out, int count) noexcept {
  while (count > 0) {
    if (settled_digit_ != 0) {
      *out++ = settled_digit_;
      settled_digit_ = 0;
      --count;
    } else if (settled_run_ > 0) {
      const int n = std::min(count, settled_run_);
      std::memset(out, settled_run_digit_, static_cast<std::size_t>(n));
      out += n;
      count -= n;
      settled_run_ -= n;
    } else if (settled_begin_ < settled_end_) {
      const int n = std::min(count, settled_end_ - settled_begin_);
      std::memcpy(out, block_ + settled_begin_, static_cast<std::size_t>(n));
      out += n;
      count -= n;
      settled_begin_ += n;
    } else if (read_ < block_end_) {
      // The block's last digit that is not a 9 settles all before it.
      int last = block_end_ - 1;
      while (last >= read_ && block_[last] == '9') {
        --last;
      }
      if (last < read_) {
        nines_ += block_end_ - read_;
      } else {
        settled_digit_ = held_;
        settled_run_ = nines_;
        settled_begin_ = read_;
        settled_end_ = last;
        held_ = block_[last];
        nines_ = block_end_ - last - 1;
      }
      read_ = block_end_;
    } else if (made_ < decimals_) {
      const int digits = std::min(decimals_ - made_, word_decimals);
      put_digits(block_, digits, next_word_digits(digits));
      made_ += digits;
      read_ = 0;
      block_end_ = digits;
    } else {
      // All made: the rule decides from the rest, and the held digit takes its carry.
      FIXFMT_ASSERT(!decided_);  // past it, the settled digits cover every count asked for
      decided_ = true;
      const bool up = rounds_up_here(nines_ > 0 || (held_ - '0') % 2 != 0);
      FIXFMT_ASSERT(held_ != 0 || !up);
      settled_digit_ = up ? static_cast<char>(held_ + 1) : held_;
      settled_run_ = nines_;
      settled_run_digit_ = up ? '0' : '9';
      held_ = 0;
      nines_ = 0;
    }
  }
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
  if (plan_ == plan::held) {
    hand_out_held(out, count);
  } else {
    generate(out, count);
  }
  return static_cast<std::size_t>(count);
}

}  // namespace detail
}  // namespace fixfmt
