// The buffer fronts for a double and a float, read from their own bits. In a file of their own, so
// that the compiler's inlining of the long double and record fronts does not depend on theirs.
#include <format/fixed_field>

#include <format/fronts/chars_front.h>

#include <cstdint>
#include <cstring>

namespace fixfmt {
namespace {

// A float as the double of the same value, built from its bits: the conversion instruction would
// read a subnormal float as zero where the program's start-up code (that of -ffast-math, say) has
// set the processor to.
double widened(float value) noexcept {
  const std::uint32_t bits = detail::bits_of(value);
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

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value, int decimals,
                              rounding rule) noexcept {
  return detail::exact_double_to_chars(first, last, value, decimals, rule);
}

std::to_chars_result to_chars(char* first, char* last, float value, int decimals,
                              rounding rule) noexcept {
  return detail::exact_double_to_chars(first, last, widened(value), decimals, rule);
}

}  // namespace fixfmt
