// A float's value as a double, built from its bits with integer arithmetic: no conversion
// instruction, which reads a subnormal float as zero where the program's start-up code (that of
// -ffast-math, say) has set the processor to flush subnormals.
#ifndef FIXFMT_FORMAT_DETAIL_FLOAT_BITS_H
#define FIXFMT_FORMAT_DETAIL_FLOAT_BITS_H

#include <cstdint>
#include <cstring>

namespace fixfmt {
namespace detail {

inline double double_of_float_bits(float value) noexcept {
  static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE binary32 and binary64");
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::uint64_t out = static_cast<std::uint64_t>(bits >> 31) << 63;
  const int exponent = static_cast<int>(bits >> 23) & 0xff;
  std::uint64_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
  if (exponent == 0xff) {
    out |= std::uint64_t{0x7ff} << 52 | fraction << 29;  // an infinity, or a NaN with its payload
  } else if (exponent != 0) {
    out |= static_cast<std::uint64_t>(exponent - 127 + 1023) << 52 | fraction << 29;
  } else if (fraction != 0) {
    // A subnormal fraction * 2^-149 is normal as a double: the top bit becomes the implicit one.
    int top = 22;
    while ((fraction >> top) == 0) {
      --top;
    }
    fraction = (fraction << (52 - top)) & ((std::uint64_t{1} << 52) - 1);
    out |= static_cast<std::uint64_t>(top - 149 + 1023) << 52 | fraction;
  }
  double wide = 0;
  std::memcpy(&wide, &out, sizeof wide);
  return wide;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_FLOAT_BITS_H
