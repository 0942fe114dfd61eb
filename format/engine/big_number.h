// Unsigned integers of a few thousand bits, with just what an exact comparison of a decimal with a
// binary number needs: building from words or decimal digits, multiplying by small factors and by
// powers of five, and comparing two such numbers each scaled by a power of two.
#ifndef FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H
#define FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H

#include <cstdint>

namespace fixfmt {
namespace detail {

// An unsigned integer of up to Limbs * 32 bits, the least significant limb first. Its owner sizes
// it for the largest product it forms; past that, a product would be cut short, so the sizes are
// worked out from the formats' limits where it is used.
template <int Limbs>
class big_number {
 public:
  using limb = std::uint32_t;
  static constexpr int limb_bits = 32;

  big_number() noexcept = default;

  // this = high * 2^64 + low.
  void assign(std::uint64_t high, std::uint64_t low) noexcept {
    static_assert(Limbs >= 4, "room for two words");
    limbs_[0] = static_cast<limb>(low);
    limbs_[1] = static_cast<limb>(low >> limb_bits);
    limbs_[2] = static_cast<limb>(high);
    limbs_[3] = static_cast<limb>(high >> limb_bits);
    for (size_ = 4; size_ > 0 && limbs_[size_ - 1] == 0;) {
      --size_;
    }
  }

  // this = this * factor + addend.
  void multiply_add(limb factor, limb addend) noexcept {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<limb>(product);
      carry = product >> limb_bits;
    }
    if (carry != 0 && size_ < Limbs) {
      limbs_[size_++] = static_cast<limb>(carry);
    }
  }

  // this = factor * (high * 2^64 + low).
  template <int FactorLimbs>
  void assign_product(const big_number<FactorLimbs>& factor, std::uint64_t high,
                      std::uint64_t low) noexcept {
    const limb parts[4] = {static_cast<limb>(low), static_cast<limb>(low >> limb_bits),
                           static_cast<limb>(high), static_cast<limb>(high >> limb_bits)};
    size_ = 0;
    const int count = factor.size() + 4 < Limbs ? factor.size() + 4 : Limbs;
    for (int i = 0; i < count; ++i) {
      limbs_[i] = 0;
    }
    for (int j = 0; j < 4; ++j) {
      std::uint64_t carry = 0;
      for (int i = 0; i < factor.size() && i + j < count; ++i) {
        const std::uint64_t sum =
            std::uint64_t{factor.limb_at(i)} * parts[j] + limbs_[i + j] + carry;
        limbs_[i + j] = static_cast<limb>(sum);
        carry = sum >> limb_bits;
      }
      for (int k = factor.size() + j; carry != 0 && k < count; ++k) {
        const std::uint64_t sum = std::uint64_t{limbs_[k]} + carry;
        limbs_[k] = static_cast<limb>(sum);
        carry = sum >> limb_bits;
      }
    }
    for (size_ = count; size_ > 0 && limbs_[size_ - 1] == 0;) {
      --size_;
    }
  }

  int size() const noexcept { return size_; }

  limb limb_at(long long index) const noexcept {
    return index >= 0 && index < size_ ? limbs_[index] : 0;
  }

  // this = this * 5^count, 5^13 (the largest power of five below 2^32) at a time.
  void multiply_by_power_of_five(int count) noexcept {
    constexpr limb five_to_13 = 1220703125;
    for (; count >= 13; count -= 13) {
      multiply_add(five_to_13, 0);
    }
    limb rest = 1;
    for (; count > 0; --count) {
      rest *= 5;
    }
    multiply_add(rest, 0);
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

  // Limb `index` of this * 2^shift (shift 0 or more).
  limb shifted_limb(long long index, long long shift) const noexcept {
    const long long whole = shift / limb_bits;
    const int part = static_cast<int>(shift % limb_bits);
    const limb at = limb_at(index - whole);
    if (part == 0) {
      return at;
    }
    return static_cast<limb>(at << part | limb_at(index - whole - 1) >> (limb_bits - part));
  }

 private:
  limb limbs_[Limbs] = {};
  int size_ = 0;
};

// The sign of a * 2^a_shift - b * 2^b_shift: -1, 0 or 1.
template <int LimbsA, int LimbsB>
int compare_scaled(const big_number<LimbsA>& a, long long a_shift, const big_number<LimbsB>& b,
                   long long b_shift) noexcept {
  // Only the difference of the shifts matters; the smaller one is taken out of both.
  const long long least = a_shift < b_shift ? a_shift : b_shift;
  a_shift -= least;
  b_shift -= least;
  const long long a_bits = a.bit_length() == 0 ? 0 : a.bit_length() + a_shift;
  const long long b_bits = b.bit_length() == 0 ? 0 : b.bit_length() + b_shift;
  if (a_bits != b_bits) {
    return a_bits < b_bits ? -1 : 1;
  }
  constexpr int bits = big_number<LimbsA>::limb_bits;
  for (long long i = (a_bits + bits - 1) / bits - 1; i >= 0; --i) {
    const auto x = a.shifted_limb(i, a_shift);
    const auto y = b.shifted_limb(i, b_shift);
    if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_BIG_NUMBER_H
