#include <format/detail/fixed_decimal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fixfmt {
namespace detail {
namespace {

constexpr std::uint32_t powers_of_ten[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int block_digits = 9;  // 10^9 is the largest power of ten below 2^32
constexpr std::uint32_t top_bit = 0x80000000u;

// Writes `count` digits of `value` (below 10^count) to `out`, with leading zeros.
void put_digits(char* out, int count, std::uint32_t value) noexcept {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

int trailing_zero_bits(std::uint32_t x) noexcept {
  int count = 0;
  for (; (x & 1u) == 0; x >>= 1) {
    ++count;
  }
  return count;
}

}  // namespace

fixed_decimal::fixed_decimal(long double magnitude, int decimals) noexcept
    : magnitude_(std::fabs(magnitude)), decimals_(decimals) {
  load(magnitude_);
  bool carry = false;
  if (decimals_ < exact_decimals()) {
    if (decimals_ <= cached_decimals) {
      plan_ = plan::cached;
      carry = round_cached();
    } else {
      carry = scan_for_carry();
      plan_ = round_up_ ? plan::two_pass : plan::exact;
      load(magnitude_);
    }
  }
  make_integer_digits(carry);
}

// Lays the value out as a fixed-point number with the point on a limb boundary.
void fixed_decimal::load(long double magnitude) noexcept {
  int exponent = 0;
  long double rest = std::frexp(magnitude, &exponent);  // magnitude = rest * 2^exponent
  limb significand[significand_limbs];
  for (int i = significand_limbs - 1; i >= 0; --i) {
    rest = std::ldexp(rest, limb_bits);  // exact: only the exponent changes
    const limb digit = static_cast<limb>(rest);
    rest -= digit;  // exact: removes the integer bits
    significand[i] = digit;
  }
  const int scale = exponent - limb_bits * significand_limbs;  // magnitude = significand * 2^scale
  fraction_size_ = scale < 0 ? (limb_bits - 1 - scale) / limb_bits : 0;
  const int shift = fraction_size_ * limb_bits + scale;
  const int word = shift / limb_bits;
  const int bit = shift % limb_bits;
  const int used = word + significand_limbs + 1;
  std::fill(limbs_, limbs_ + used, limb{0});
  for (int i = 0; i < significand_limbs; ++i) {
    limbs_[word + i] |= significand[i] << bit;
    if (bit != 0) {
      limbs_[word + i + 1] |= significand[i] >> (limb_bits - bit);
    }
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

bool fixed_decimal::fraction_at_least_half() const noexcept {
  return high_ == fraction_size_ && high_ > low_ && limbs_[high_ - 1] >= top_bit;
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
fixed_decimal::limb fixed_decimal::next_block(int digits) noexcept {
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
  if (!fraction_at_least_half()) {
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
  char block[block_digits];
  for (int done = 0; done < decimals_;) {
    const int digits = std::min(decimals_ - done, block_digits);
    put_digits(block, digits, next_block(digits));
    for (int i = 0; i < digits; ++i) {
      if (block[i] != '9') {
        last_kept_ = done + i;
      }
    }
    done += digits;
  }
  round_up_ = fraction_at_least_half();
  return round_up_ && last_kept_ < 0;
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
    do {
      *--begin = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
  } else {
    // Long division by 10^9, one block of nine digits at a time from the right.
    while (size > 0) {
      std::uint64_t remainder = 0;
      for (int i = size - 1; i >= 0; --i) {
        const std::uint64_t part = remainder << limb_bits | number[i];
        number[i] = static_cast<limb>(part / powers_of_ten[block_digits]);
        remainder = part % powers_of_ten[block_digits];
      }
      while (size > 0 && number[size - 1] == 0) {
        --size;
      }
      begin -= block_digits;
      put_digits(begin, block_digits, static_cast<limb>(remainder));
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
  if (plan_ == plan::exact || first <= last_kept_) {
    generate(out, count);
  } else {
    std::memset(out, '0', static_cast<std::size_t>(count));
  }
  if (plan_ == plan::two_pass && first <= last_kept_ && last_kept_ < written_) {
    // The carry of the round up stops here; what follows it was all nines.
    char* const kept = out + (last_kept_ - first);
    ++*kept;
    std::memset(kept + 1, '0', static_cast<std::size_t>(written_ - last_kept_ - 1));
  }
  return static_cast<std::size_t>(count);
}

}  // namespace detail
}  // namespace fixfmt
