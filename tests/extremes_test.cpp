// The extremes of the inputs: widths and counts of decimals at the ends of int, and the ends of
// the long double range.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>

#include "exact_reference.h"
#include "written.h"

namespace {

using fixfmt::fixed_field;
using fixfmt_test::written;
using limits = std::numeric_limits<long double>;

// Counts what it is given, keeps the first few characters and the last one.
class counting_buffer : public std::streambuf {
 public:
  long long count = 0;
  std::string head;
  char last = '\0';

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n && head.size() < 32; ++i) {
      head += s[i];
    }
    if (n > 0) {
      last = s[n - 1];
    }
    count += n;
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char ch = traits_type::to_char_type(c);
      xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
};

TEST(FixedFieldExtremes, AcceptsTheEndsOfIntForWidthAndDecimals) {
  const fixed_field most(1.5, INT_MAX, INT_MAX);
  EXPECT_EQ(most.decimals, INT_MAX);
  EXPECT_EQ(most.int_width, -1);
  EXPECT_EQ(written(fixed_field(1.5, INT_MIN, INT_MIN)), "1.5");
  EXPECT_EQ(written(fixed_field(1.5, INT_MIN, 5)), "1.50000");
  EXPECT_EQ(written(fixed_field(-1.5, INT_MAX, INT_MIN)), "-1.500000");
}

TEST(FixedFieldExtremes, WritesAWidthOfIntMaxInBoundedChunks) {
  counting_buffer buffer;
  std::ostream os(&buffer);
  os << fixed_field(-2.5, INT_MAX, 0);
  EXPECT_TRUE(os.good());
  EXPECT_EQ(buffer.count, INT_MAX);
  EXPECT_EQ(buffer.head, std::string(32, ' '));
  EXPECT_EQ(buffer.last, '3');
}

TEST(FixedFieldExtremes, WritesManyDecimalsInBoundedChunks) {
  for (const int decimals : {20000000, 20000001}) {
    counting_buffer buffer;
    std::ostream os(&buffer);
    os << fixed_field(0.1, 0, decimals);
    EXPECT_TRUE(os.good());
    EXPECT_EQ(buffer.count, 2LL + decimals);
    EXPECT_EQ(buffer.head, "0.100000000000000005551115123125");
    EXPECT_EQ(buffer.last, '0');
  }
}

TEST(FixedFieldExtremes, WritesTheEndsOfTheLongDoubleRange) {
  const std::string largest = written(fixed_field(limits::max(), 0, 0));
  EXPECT_EQ(largest.size(), static_cast<std::size_t>(limits::max_exponent10) + 1);
  if (limits::digits == 64 && limits::max_exponent == 16384) {  // x87's 80-bit format, by hand
    EXPECT_EQ(largest.substr(0, 10), "1189731495");
    EXPECT_EQ(written(fixed_field(limits::min(), 0, 4950)).substr(4928, 10), "0000033621");
  }
  EXPECT_EQ(largest, fixfmt_test::exact_decimal_long(limits::max()));
  EXPECT_EQ(written(fixed_field(-limits::max(), 0, 1)), "-" + largest + ".0");
  EXPECT_EQ(written(fixed_field(limits::denorm_min(), 8, 3)), "   0.000");
  EXPECT_EQ(written(fixed_field(-limits::denorm_min(), 0, 0)), "-0");
  EXPECT_EQ(written(fixed_field(-0.0L, 6, 0)), "    -0");
  EXPECT_EQ(written(fixed_field(-0.0L, 0, 70)), "-0." + std::string(70, '0'));
}

}  // namespace
