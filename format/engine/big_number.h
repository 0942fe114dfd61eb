// Unsigned integers of a few thousand bits, with just what the exact digit generation of a shortest
// decimal needs: building from two words, multiplying by small factors, by powers of five and of
// two, adding, subtracting a small multiple, comparing, and reading 64 bits at any place; and the
// same operations on two words (wide_bits), for numbers known to stay below 2^128.
#ifndef FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H
#define FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H

#include "assertion.h"
#include "digit_text.h"
#include "wide_multiply.h"

#include <cstdint>

namespace fixfmt {
namespace detail {

// An unsigned integer of up to Limbs * 32 bits, the least significant limb first; limbs at and
// above size() are never read. Its owner sizes it for the largest number it forms; past that, a
// result would be cut short, so the size is worked out from the formats' limits where it is used.
template <int Limbs>
class big_number {
 public:
  using limb = std::uint32_t;
  static constexpr int limb_bits = 32;

  big_number() noexcept = default;
  // Copies only the limbs in use: most numbers are a few limbs long in a large array.
  big_number(const big_number& other) noexcept : size_(other.size_) {
    for (int i = 0; i < size_; ++i) {
      limbs_[i] = other.limbs_[i];
    }
  }
  big_number& operator=(const big_number& other) noexcept {
    size_ = other.size_;
    for (int i = 0; i < size_; ++i) {
      limbs_[i] = other.limbs_[i];
    }
    return *this;
  }

  // this = high * 2^64 + low.
  void assign(std::uint64_t high, std::uint64_t low) noexcept {
    static_assert(Limbs >= 4, "room for two words");
    limbs_[0] = static_cast<limb>(low);
    limbs_[1] = static_cast<limb>(low >> limb_bits);
    limbs_[2] = static_cast<limb>(high);
    limbs_[3] = static_cast<limb>(high >> limb_bits);
    size_ = 4;
    trim();
  }

  int size() const noexcept { return size_; }
  limb limb_at(long long index) const noexcept {
    return index >= 0 && index < size_ ? limbs_[index] : 0;
  }
  // Limb `index`, below size().
  limb operator[](int index) const noexcept { return limbs_[index]; }

  // this = this * factor + addend.
  void multiply_add(limb factor, limb addend) noexcept {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<limb>(product);
      carry = product >> limb_bits;
    }
    FIXFMT_ASSERT(carry == 0 || size_ < Limbs);  // the owner's size holds the product
    if (carry != 0 && size_ < Limbs) {
      limbs_[size_++] = static_cast<limb>(carry);
    }
  }

  // this = this * 2^count (count 0 or more). Each limb is made from the two below it (or from
  // itself and the one below), so working from the top reads only limbs not yet written.
  void shift_left(long long count) noexcept {
    if (size_ == 0 || count == 0) {
      return;
    }
    const long long whole = count / limb_bits;
    const int part = static_cast<int>(count % limb_bits);
    // The owner's size holds the result: its top limb moves to size_ - 1 + whole, and its top
    // bits one further when the shift carries them past the limb.
    FIXFMT_ASSERT(size_ + whole <= Limbs && (part == 0 || size_ + whole < Limbs ||
                                             limbs_[size_ - 1] >> (limb_bits - part) == 0));
    const long long wanted = size_ + whole + 1;
    const int size = wanted < Limbs ? static_cast<int>(wanted) : Limbs;
    for (int i = size - 1; i >= 0; --i) {
      const limb at = limb_at(i - whole);
      const limb below = limb_at(i - whole - 1);
      limbs_[i] = part == 0 ? at : static_cast<limb>(at << part | below >> (limb_bits - part));
    }
    size_ = size;
    trim();
  }

  // this = this + other.
  void add(const big_number& other) noexcept {
    const int common = size_ < other.size_ ? size_ : other.size_;
    const int size = size_ > other.size_ ? size_ : other.size_;
    const limb* const longer = size_ > other.size_ ? limbs_ : other.limbs_;
    std::uint64_t carry = 0;
    int i = 0;
    for (; i < common; ++i) {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + other.limbs_[i] + carry;
      limbs_[i] = static_cast<limb>(sum);
      carry = sum >> limb_bits;
    }
    for (; i < size; ++i) {
      const std::uint64_t sum = std::uint64_t{longer[i]} + carry;
      limbs_[i] = static_cast<limb>(sum);
      carry = sum >> limb_bits;
    }
    size_ = size;
    FIXFMT_ASSERT(carry == 0 || size_ < Limbs);  // the owner's size holds the sum
    if (carry != 0 && size_ < Limbs) {
      limbs_[size_++] = static_cast<limb>(carry);
    }
  }

  // this = this - other * factor, which the caller knows is not negative (so that other has no
  // more limbs than this).
  void subtract_multiple(const big_number& other, limb factor) noexcept {
    std::uint64_t carry = 0;   // of the product
    std::uint64_t borrow = 0;  // of the difference
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product =
          (i < other.size_ ? std::uint64_t{other.limbs_[i]} * factor : 0) + carry;
      carry = product >> limb_bits;
      const std::uint64_t taken = (product & 0xffffffffu) + borrow;
      borrow = limbs_[i] < taken ? 1 : 0;
      limbs_[i] = static_cast<limb>(limbs_[i] - taken);
    }
    trim();
  }

  // The 64 bits of this from bit `place` (0 or more) up.
  std::uint64_t bits_at(long long place) const noexcept {
    const long long whole = place / limb_bits;
    const int part = static_cast<int>(place % limb_bits);
    const std::uint64_t low = limb_at(whole) | std::uint64_t{limb_at(whole + 1)} << limb_bits;
    if (part == 0) {
      return low;
    }
    return low >> part | std::uint64_t{limb_at(whole + 2)} << (2 * limb_bits - part);
  }

  // The count of significant bits; 0 for zero.
  long long bit_length() const noexcept {
    if (size_ == 0) {
      return 0;
    }
    long long bits = static_cast<long long>(size_ - 1) * limb_bits;
    for (limb top = limbs_[size_ - 1]; top != 0; top >>= 1) {
      ++bits;
    }
    return bits;
  }

 private:
  void trim() noexcept {
    while (size_ > 0 && limbs_[size_ - 1] == 0) {
      --size_;
    }
  }

  limb limbs_[Limbs];
  int size_ = 0;
};

// The sign of a - b: -1, 0 or 1.
template <int Limbs>
int compare(const big_number<Limbs>& a, const big_number<Limbs>& b) noexcept {
  if (a.size() != b.size()) {
    return a.size() < b.size() ? -1 : 1;
  }
  for (int i = a.size() - 1; i >= 0; --i) {
    if (a[i] != b[i]) {
      return a[i] < b[i] ? -1 : 1;
    }
  }
  return 0;
}

// The sign of a + b - c, with no sum formed: the sum's limbs from the lowest up, the last that
// differs from c's deciding, and a carry out of c's length or a longer sum making it larger.
template <int Limbs>
int compare_sum(const big_number<Limbs>& a, const big_number<Limbs>& b,
                const big_number<Limbs>& c) noexcept {
  const int size = a.size() > b.size() ? a.size() : b.size();
  if (size > c.size()) {
    return 1;
  }
  int sign = 0;
  std::uint64_t carry = 0;
  for (int i = 0; i < c.size(); ++i) {
    const std::uint64_t sum = std::uint64_t{a.limb_at(i)} + b.limb_at(i) + carry;
    const auto digit = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
    if (digit != c[i]) {
      sign = digit < c[i] ? -1 : 1;
    }
  }
  return carry != 0 ? 1 : sign;
}

// 128 bits as two words, with the few operations the midpoints take.
struct wide_bits {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool is_zero() const noexcept { return (high | low) == 0; }
  int length() const noexcept { return high != 0 ? 64 + bit_length(high) : bit_length(low); }
  int trailing_zeros() const noexcept {
    int count = 0;
    for (wide_bits x = *this; !x.is_zero() && (x.low & 1) == 0; x = x.shifted_right(1)) {
      ++count;
    }
    return count;
  }
  wide_bits shifted_left(int count) const noexcept {  // count below 128
    if (count == 0) {
      return *this;
    }
    if (count >= 64) {
      return {low << (count - 64), 0};
    }
    return {high << count | low >> (64 - count), low << count};
  }
  wide_bits shifted_right(int count) const noexcept {  // count below 128
    if (count == 0) {
      return *this;
    }
    if (count >= 64) {
      return {0, high >> (count - 64)};
    }
    return {high >> count, low >> count | high << (64 - count)};
  }
  wide_bits plus(const wide_bits& other) const noexcept {
    const std::uint64_t sum = low + other.low;
    return {high + other.high + (sum < low ? 1 : 0), sum};
  }
  wide_bits minus(const wide_bits& other) const noexcept {
    return {high - other.high - (low < other.low ? 1 : 0), low - other.low};
  }
  bool operator==(const wide_bits& other) const noexcept {
    return high == other.high && low == other.low;
  }
};

// The same operations as big_number on a number that its owner knows stays below 2^128: two
// words, no loops.
class two_word_number {
 public:
  using limb = std::uint32_t;

  void assign(std::uint64_t high, std::uint64_t low) noexcept { value_ = {high, low}; }
  void multiply_add(limb factor, limb addend) noexcept { value_ = times(value_, factor, addend); }
  void shift_left(long long count) noexcept {  // count below 128
    value_ = value_.shifted_left(static_cast<int>(count));
  }
  void add(const two_word_number& other) noexcept { value_ = value_.plus(other.value_); }
  void subtract_multiple(const two_word_number& other, limb factor) noexcept {
    value_ = value_.minus(times(other.value_, factor, 0));
  }
  std::uint64_t bits_at(long long place) const noexcept {  // place below 128
    if (place >= 64) {
      return value_.high >> (place - 64);
    }
    return place == 0 ? value_.low : value_.low >> place | value_.high << (64 - place);
  }
  long long bit_length() const noexcept { return value_.length(); }

  friend int compare(const two_word_number& a, const two_word_number& b) noexcept {
    if (a.value_.high != b.value_.high) {
      return a.value_.high < b.value_.high ? -1 : 1;
    }
    return a.value_.low == b.value_.low ? 0 : a.value_.low < b.value_.low ? -1 : 1;
  }
  // The sum stays below 2^128 where this type is used.
  friend int compare_sum(two_word_number a, const two_word_number& b,
                         const two_word_number& c) noexcept {
    a.add(b);
    return compare(a, c);
  }

 private:
  // x * factor + addend, below 2^128.
  static wide_bits times(const wide_bits& x, limb factor, limb addend) noexcept {
    const wide_product product = multiply(x.low, factor);
    const std::uint64_t low = product.low + addend;
    return {x.high * factor + product.high + (low < product.low ? 1 : 0), low};
  }

  wide_bits value_;
};

// number = number * 5^count, 5^13 (the largest power of five below 2^32) at a time.
template <class Number>
void multiply_by_power_of_five(Number& number, int count) noexcept {
  constexpr std::uint32_t five_to_13 = 1220703125;
  for (; count >= 13; count -= 13) {
    number.multiply_add(five_to_13, 0);
  }
  std::uint32_t rest = 1;
  for (; count > 0; --count) {
    rest *= 5;
  }
  number.multiply_add(rest, 0);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H
