#include <format/detail/fixed_decimal.h>

#include <format/detail/shortest_decimal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fixfmt {
namespace detail {
namespace {

constexpr int block_digits = 9;     // 10^9 is the largest power of ten below 2^32
constexpr int short_decimals = 19;  // 10^19 is the largest power of ten below 2^64

struct power_table {
  std::uint64_t values[short_decimals + 1];
  constexpr power_table() : values() {
    values[0] = 1;
    for (int i = 1; i <= short_decimals; ++i) {
      values[i] = values[i - 1] * 10;
    }
  }
  constexpr std::uint64_t operator[](int exponent) const { return values[exponent]; }
};
constexpr power_table powers_of_ten;
constexpr std::uint32_t top_bit = 0x80000000u;

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `count` digits of `value` (below 10^count) to `out`, with leading zeros.
void put_digits(char* out, int count, std::uint64_t value) noexcept {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    out[count - 1] = digit_pairs[pair + 1];
    out[count - 2] = digit_pairs[pair];
  }
  if (count == 1) {
    out[0] = static_cast<char>('0' + value);
  }
}

int digit_count(std::uint64_t value) noexcept {
  int count = 1;
  for (; value >= 10; value /= 10) {
    ++count;
  }
  return count;
}

// The position of the lowest set bit of a non-zero value.
int trailing_zero_bits(std::uint32_t x) noexcept {
  int count = 0;
  for (int step = 16; step > 0; step /= 2) {
    const std::uint32_t low_mask = (std::uint32_t{1} << step) - 1;
    if ((x & low_mask) == 0) {
      x >>= step;
      count += step;
    }
  }
  return count;
}

struct wide_product {
  std::uint64_t high;
  std::uint64_t low;
};

// The full 128-bit product, from 32-bit halves.
wide_product multiply(std::uint64_t a, std::uint64_t b) noexcept {
  constexpr std::uint64_t half = 0xffffffffu;
  const std::uint64_t low_low = (a & half) * (b & half);
  const std::uint64_t low_high = (a & half) * (b >> 32);
  const std::uint64_t high_low = (a >> 32) * (b & half);
  const std::uint64_t high_high = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (low_low >> 32) + (low_high & half) + (high_low & half);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & half)};
}

}  // namespace

fixed_decimal::fixed_decimal(const long double& value, int decimals, rounding mode) noexcept
    : parts_(binary_parts_of(value)), decimals_(decimals), mode_(mode) {
  round_binary();
}

fixed_decimal::fixed_decimal(const long double& value, int decimals, rounding mode,
                             digits_from source) noexcept
    : parts_(binary_parts_of(value)), decimals_(decimals), mode_(mode) {
  if (source != digits_from::exact) {
    // Where the exact value lies farther from every rounding boundary than its shortest decimal
    // can, both round alike, and the exact digits serve.
    if (round_in_one_word(written_window_exponent(source))) {
      return;
    }
    decimal_digits number;
    if (shortest_decimal(value, source, number)) {
      round_decimal(number);
      return;
    }
  }
  round_binary();
}

// The shortest decimal of a value lies within half a unit in the last place of the value's own
// format (of a float or double widened to long double, the float's or double's). Returns that
// half unit's binary exponent.
int fixed_decimal::written_window_exponent(digits_from source) const noexcept {
  using ldbl = std::numeric_limits<long double>;
  int digits = ldbl::digits;
  int lowest = lowest_scale;  // the exponent of the smallest subnormal
  if (source == digits_from::shortest_float) {
    digits = std::numeric_limits<float>::digits;
    lowest = std::numeric_limits<float>::min_exponent - digits;
  } else if (source == digits_from::shortest_double) {
    digits = std::numeric_limits<double>::digits;
    lowest = std::numeric_limits<double>::min_exponent - digits;
  }
  // The significand's top bit stands at scale + bits - 1 (the one-word path's values are normal).
  const int top = parts_.scale + significand_limbs * limb_bits - 1;
  return std::max(top - (digits - 1), lowest) - 1;
}

void fixed_decimal::round_binary() noexcept {
  if (round_in_one_word(no_window)) {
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

// Rounds a short decimal at `decimals_` places. Its digits stand at the places exponent,
// exponent - 1, ...; those below the last decimal are dropped, and decide the rounding.
void fixed_decimal::round_decimal(decimal_digits& number) noexcept {
  // The count of digits kept: those at the places of the last decimal and up.
  const long long kept = number.count == 0 ? 0 : number.exponent + 1LL + decimals_;
  if (kept < number.count) {
    const char first = kept >= 0 ? number.digits[static_cast<std::size_t>(kept)] : '0';
    bool more = kept < 0;  // all the digits lie past the first dropped place
    for (long long i = kept >= 0 ? kept + 1 : 0; i < number.count && !more; ++i) {
      more = number.digits[i] != '0';
    }
    const remainder rest = decimal_rest(first, more);
    const bool odd = kept > 0 && (number.digits[static_cast<std::size_t>(kept - 1)] - '0') % 2 != 0;
    number.count = kept > 0 ? static_cast<int>(kept) : 0;
    if (detail::rounds_up(mode_, number.negative, rest, odd)) {
      if (number.count == 0) {
        number.digits[0] = '1';  // one unit of the last decimal
        number.count = 1;
        number.exponent = -decimals_;  // a unit of the last decimal
      } else {
        raise_last_digit(number);
      }
    }
  }
  // The integer part: the digits at places 0 and up, then zeros down to place 0.
  char* const end = integer_ + integer_size;
  if (number.count == 0 || number.exponent < 0) {
    integer_begin_ = integer_size - 1;
    *(end - 1) = '0';
  } else {
    const int whole = std::min(number.count, number.exponent + 1);
    integer_begin_ = integer_size - (number.exponent + 1);
    std::memcpy(integer_ + integer_begin_, number.digits, static_cast<std::size_t>(whole));
    std::memset(integer_ + integer_begin_ + whole, '0',
                static_cast<std::size_t>(number.exponent + 1 - whole));
  }
  // The decimals: the digits below place 0, after as many zeros as stand before them.
  const int first_fraction = number.count == 0 ? 0 : std::max(0, number.exponent + 1);
  decimal_fraction_size_ = std::max(0, number.count - first_fraction);
  decimal_fraction_offset_ = number.count == 0 ? 0 : std::max(0, -number.exponent - 1);
  std::memcpy(decimal_fraction_, number.digits + first_fraction,
              static_cast<std::size_t>(decimal_fraction_size_));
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
  std::memcpy(out + (from - first), decimal_fraction_ + (from - begin),
              static_cast<std::size_t>(to - from));
  std::memset(out + (to - first), '0', static_cast<std::size_t>(first + count - to));
}

// The common case of an integer part below 2^64 and a fraction of at most 64 bits, rounded to at
// most 19 decimals: one 64-bit word each for the integer part, the fraction and the decimals.
bool fixed_decimal::round_in_one_word(int window_exponent) noexcept {
  if constexpr (significand_limbs > 2) {
    return false;  // binary128: more than one word of significand
  }
  // Here the significand is two limbs (binary_parts.h asserts at least two), read as one word.
  if (parts_.has_low()) {
    return false;  // a double-double whose low double counts
  }
  if (decimals_ > short_decimals) {
    return false;
  }
  const binary_parts& parts = parts_;
  const std::uint64_t significand =
      std::uint64_t{parts.significand[significand_limbs - 1]} << limb_bits | parts.significand[0];
  const int fraction_bits = -parts.scale;
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;  // as a fraction of 2^64
  if (significand == 0) {
    // zero
  } else if (fraction_bits <= 0) {
    const int shift = -fraction_bits;
    if (shift >= 64 || (shift > 0 && (significand >> (64 - shift)) != 0)) {
      return false;  // 2^64 or more
    }
    integer = significand << shift;
  } else if (fraction_bits < 64) {
    integer = significand >> fraction_bits;
    fraction = significand << (64 - fraction_bits);
  } else if (fraction_bits == 64) {
    fraction = significand;
  } else if (fraction_bits < 128 && significand % (std::uint64_t{1} << (fraction_bits - 64)) == 0) {
    fraction = significand >> (fraction_bits - 64);  // no bit lost
  } else {
    return false;  // bits below 2^-64
  }
  const std::uint64_t scale = powers_of_ten[decimals_];
  const wide_product scaled = multiply(fraction, scale);
  std::uint64_t kept = scaled.high;
  constexpr std::uint64_t half = std::uint64_t{1} << 63;  // of scaled.low, the rest
  const remainder rest = scaled.low == 0      ? remainder::zero
                         : scaled.low < half  ? remainder::below_half
                         : scaled.low == half ? remainder::half
                                              : remainder::above_half;
  if (window_exponent != no_window && !clear_of_boundaries(scaled.low, window_exponent)) {
    return false;
  }
  const bool odd = ((decimals_ > 0 ? kept : integer) & 1) != 0;
  if (detail::rounds_up(mode_, parts.negative, rest, odd) && ++kept == scale) {
    kept = 0;
    ++integer;
  }
  put_digits(cache_, decimals_, kept);
  plan_ = plan::cached;
  const int size = digit_count(integer);
  integer_begin_ = integer_size - size;
  put_digits(integer_ + integer_begin_, size, integer);
  return true;
}

// Whether every value within 2^window_exponent of the exact one rounds as it does at decimals_
// places: `rest` is what the exact value has past the last decimal, as a fraction of 2^64 of one
// unit of it. Only a rounding boundary within that distance can part them: half a unit for the
// rules to the nearest, a whole unit for the others.
bool fixed_decimal::clear_of_boundaries(std::uint64_t rest, int window_exponent) const noexcept {
  // The window in the same units: 10^decimals * 2^(window_exponent + 64), rounded up.
  const std::uint64_t scale = powers_of_ten[decimals_];
  const int shift = window_exponent + 64;
  std::uint64_t window = 0;
  if (shift >= 0) {
    if (shift >= 64 || scale > (~std::uint64_t{0} >> shift)) {
      return false;  // as wide as a unit, or wider
    }
    window = scale << shift;
  } else {
    window = -shift >= 64 ? 1 : (scale >> -shift) + 1;
  }
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (rounds_to_nearest(mode_)) {
    const std::uint64_t from_half = rest > half ? rest - half : half - rest;
    return from_half > window;
  }
  return rest > window && ~rest >= window;  // 2^64 - rest > window
}

// Lays the value out as a fixed-point number with the point on a limb boundary.
void fixed_decimal::load() noexcept {
  const bool low = parts_.has_low();
  // |value| = significand * 2^scale, plus or minus low_significand * 2^low_scale
  const int lowest = low ? std::min(parts_.scale, parts_.low_scale) : parts_.scale;
  fraction_size_ = lowest < 0 ? (limb_bits - 1 - lowest) / limb_bits : 0;
  const int used = (fraction_size_ * limb_bits + parts_.scale) / limb_bits + significand_limbs + 1;
  std::fill(limbs_, limbs_ + used, limb{0});
  add_term(parts_.significand, parts_.scale, false, used);
  if (low) {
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
remainder fixed_decimal::rest() const noexcept {
  if (fraction_is_zero()) {
    return remainder::zero;
  }
  if (high_ < fraction_size_ || limbs_[high_ - 1] < top_bit) {
    return remainder::below_half;
  }
  return limbs_[high_ - 1] == top_bit && low_ == high_ - 1 ? remainder::half
                                                           : remainder::above_half;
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
      static_cast<long long>(low_) * limb_bits + trailing_zero_bits(limbs_[low_]);
  return static_cast<long long>(fraction_size_) * limb_bits - lowest_bit;
}

// Multiplies the fraction by 10^digits and returns the whole part that this moves past the point.
limb fixed_decimal::next_block(int digits) noexcept {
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
  while (low_ < high_ && limbs_[low_] == 0) {
    ++low_;
  }
  return whole;
}

// Writes the next `count` digits of the fraction, truncated.
void fixed_decimal::generate(char* out, int count) noexcept {
  while (count > 0 && !fraction_is_zero()) {
    const int digits = std::min(count, block_digits);
    put_digits(out, digits, next_block(digits));
    out += digits;
    count -= digits;
  }
  std::memset(out, '0', static_cast<std::size_t>(count));
}

// Rounds a short run of decimals in the cache; returns whether it carries into the integer part.
bool fixed_decimal::round_cached() noexcept {
  generate(cache_, decimals_);
  const bool odd = decimals_ > 0 ? (cache_[decimals_ - 1] - '0') % 2 != 0 : integer_is_odd();
  if (!rounds_up_here(odd)) {
    return false;
  }
  for (int i = decimals_ - 1; i >= 0; --i) {
    if (cache_[i] != '9') {
      ++cache_[i];
      return false;
    }
    cache_[i] = '0';
  }
  return true;
}

// Finds the last decimal that is not a 9, which takes the carry of a round up; returns whether
// the carry runs on into the integer part.
bool fixed_decimal::scan_for_carry() noexcept {
  char block[block_digits] = {'0'};
  int last = 0;  // the index in `block` of the last decimal
  for (int done = 0; done < decimals_;) {
    const int digits = std::min(decimals_ - done, block_digits);
    put_digits(block, digits, next_block(digits));
    for (int i = 0; i < digits; ++i) {
      if (block[i] != '9') {
        carry_digit_ = done + i;
      }
    }
    done += digits;
    last = digits - 1;
  }
  round_up_ = rounds_up_here((block[last] - '0') % 2 != 0);
  return round_up_ && carry_digit_ < 0;
}

void fixed_decimal::make_integer_digits(bool carry) noexcept {
  limb* const number = limbs_ + fraction_size_;
  int size = integer_limb_count_;
  while (size > 0 && number[size - 1] == 0) {
    --size;
  }
  if (carry) {
    int i = 0;
    for (; i < size && number[i] == ~limb{0}; ++i) {
      number[i] = 0;
    }
    if (i < size) {
      ++number[i];
    } else {
      number[size++] = 1;
    }
  }
  char* begin = integer_ + integer_size;
  if (size <= 2) {
    std::uint64_t value = size > 1 ? std::uint64_t{number[1]} << limb_bits : 0;
    value |= size > 0 ? number[0] : 0;
    begin -= digit_count(value);
    put_digits(begin, static_cast<int>(integer_ + integer_size - begin), value);
  } else {
    // Long division by 10^9, one block of nine digits at a time from the right.
    while (size > 0) {
      std::uint64_t rest = 0;
      for (int i = size - 1; i >= 0; --i) {
        const std::uint64_t part = rest << limb_bits | number[i];
        number[i] = static_cast<limb>(part / powers_of_ten[block_digits]);
        rest = part % powers_of_ten[block_digits];
      }
      while (size > 0 && number[size - 1] == 0) {
        --size;
      }
      begin -= block_digits;
      put_digits(begin, block_digits, static_cast<limb>(rest));
    }
    while (*begin == '0') {
      ++begin;
    }
  }
  integer_begin_ = static_cast<int>(begin - integer_);
}

std::size_t fixed_decimal::next_decimals(char* out, std::size_t capacity) noexcept {
  const auto count = static_cast<int>(
      std::min<std::size_t>(capacity, static_cast<std::size_t>(decimals_ - written_)));
  const int first = written_;
  written_ += count;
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
  if (plan_ == plan::carried && first <= carry_digit_ && carry_digit_ < written_) {
    // The carry of the round up stops here; what follows it was all nines.
    char* const kept = out + (carry_digit_ - first);
    ++*kept;
    std::memset(kept + 1, '0', static_cast<std::size_t>(written_ - carry_digit_ - 1));
  }
  return static_cast<std::size_t>(count);
}

}  // namespace detail
}  // namespace fixfmt
