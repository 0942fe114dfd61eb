// Built with -ffast-math: its start-up code sets the processor to flush subnormals to zero, and
// the header's inline code is compiled assuming no NaN or infinity. fixfmt reads every value from
// its bits, so the texts are still exact. The values are made from their bits and the expected
// texts from integers, so that nothing here depends on floating-point arithmetic either.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace {

template <class Float, class Bits>
Float from_bits(Bits bits) {
  static_assert(sizeof(Float) == sizeof(Bits), "the bits of one value");
  Float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <class Number>
std::string chars(Number value, int decimals) {
  std::string out(6000, '\0');
  const auto result = fixfmt::to_chars(&out[0], &out[0] + out.size(), value, decimals);
  out.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - out.data()) : 0);
  return out;
}

// 2^-n written out exactly: 5^n, n places below the point.
std::string exact_power_of_half(int n) {
  std::string five = "1";  // decimal digits, most significant first
  for (int i = 0; i < n; ++i) {
    int carry = 0;
    for (auto digit = five.rbegin(); digit != five.rend(); ++digit) {
      const int product = (*digit - '0') * 5 + carry;
      *digit = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    if (carry != 0) {
      five.insert(five.begin(), static_cast<char>('0' + carry));
    }
  }
  return "0." + std::string(static_cast<std::size_t>(n) - five.size(), '0') + five;
}

TEST(FastMath, NonFiniteValuesAreSpelledNotWrittenAsDigits) {
  const auto nan = from_bits<double>(std::uint64_t{0x7ff8000000000000});
  const auto inf = from_bits<double>(std::uint64_t{0x7ff0000000000000});
  const auto minus_inf = from_bits<float>(std::uint32_t{0xff800000});
  EXPECT_EQ(chars(nan, 2), "nan");
  EXPECT_EQ(chars(inf, 2), "inf");
  EXPECT_EQ(chars(minus_inf, 2), "-inf");
  EXPECT_EQ(chars(static_cast<long double>(nan), 2), "nan");
  EXPECT_EQ(chars(fixfmt::as_written(nan), 2), "nan");
  EXPECT_EQ(fixfmt::to_string(fixfmt::fixed_field(inf, 8, 2)), "     inf");
  std::ostringstream os;
  os << fixfmt::fixed_field(std::numeric_limits<long double>::quiet_NaN(), 8, 2);
  EXPECT_EQ(os.str(), "     nan");
}

TEST(FastMath, SubnormalsAreNotFlushedToZero) {
  const auto float_min = from_bits<float>(std::uint32_t{1});
  const auto double_min = from_bits<double>(std::uint64_t{1});
  EXPECT_EQ(chars(float_min, 50), "0." + std::string(44, '0') + "140130");
  EXPECT_EQ(chars(float_min, 149), exact_power_of_half(149));
  EXPECT_EQ(chars(double_min, 1074), exact_power_of_half(1074));
  EXPECT_EQ(chars(double_min, 1080), exact_power_of_half(1074) + "000000");
  // The shortest decimals that read back: 1e-45 and 5e-324.
  EXPECT_EQ(chars(fixfmt::as_written(float_min), 46), "0." + std::string(44, '0') + "10");
  EXPECT_EQ(chars(fixfmt::as_written(double_min), 324), "0." + std::string(323, '0') + "5");
  std::ostringstream os;
  os << fixfmt::fixed_field(std::numeric_limits<long double>::denorm_min(), 0, 0,
                            fixfmt::rounding::ceiling);
  EXPECT_EQ(os.str(), "1");
}

TEST(FastMath, TiesAndCarriesAreExact) {
  EXPECT_EQ(chars(from_bits<double>(std::uint64_t{0x3fc0000000000000}), 2), "0.13");  // 0.125
  EXPECT_EQ(chars(fixfmt::as_written(1.005), 2), "1.01");
  EXPECT_EQ(fixfmt::to_string(fixfmt::fixed_field(9.9999L, 15, 3)), "         10.000");
}

// A written number made by hand whose value no double holds, though its source names a double's
// digits, rounds its exact value: the header's test of the round trip through a double must not
// be folded away, as GCC folds it under -ffast-math and -funsafe-math-optimizations unless it
// goes through memory. The value, 1 + 2^-60, is made from the bits of x87's format.
TEST(FastMath, AHandMadeWrittenNumberThatNoDoubleHoldsKeepsItsValue) {
  if constexpr (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double is not x87's format here";
  } else {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = 0x8000000000000008u;  // 1 + 2^-60, its integer bit shown
    const std::uint16_t sign_and_exponent = 0x3fff;         // 2^0
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &sign_and_exponent, sizeof sign_and_exponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    const fixfmt::written_number number{value, fixfmt::digits_from::shortest_double};
    EXPECT_EQ(chars(number, 60), "1." + exact_power_of_half(60).substr(2));
  }
}

}  // namespace
