// The digit source on its own: decimals handed out in chunks of any size are the same digits.
#include <format/engine/fixed_decimal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "exact_reference.h"

namespace {

using fixfmt::detail::fixed_decimal;

std::string read_in_chunks(fixed_decimal& number, std::size_t chunk) {
  std::string digits;
  std::string buffer(chunk, '\0');
  for (std::size_t n; (n = number.next_decimals(&buffer[0], chunk)) != 0;) {
    digits.append(buffer, 0, n);
  }
  return digits;
}

TEST(FixedDecimal, HandsOutTheSameDecimalsInChunksOfAnySize) {
  using limits = std::numeric_limits<long double>;
  struct request {
    long double value;
    int decimals;
  };
  const request requests[] = {
      {0.1L, 30},                        // one word, cached
      {1e-10L, 60},                      // rounded in one pass
      {std::ldexp(12345.0L, -100), 99},  // an exact tie, rounded as the decimals are handed out
      {std::ldexp(0x1fffffffffffffL + 0.0L, -120), 110},
      {limits::min(), 16450},  // over many chunks
      // Next to 10^-3000, one of them below it: a run of 9s from the 3001st decimal, through which
      // the round up at the 3010th carries, across chunks.
      {std::strtold("1e-3000", nullptr), 3010},
      {std::nextafter(std::strtold("1e-3000", nullptr), 0.0L), 3010},
      {limits::denorm_min(), 17000},  // the exact expansion, then zeros
      {1e300L, 70},
      {std::numeric_limits<double>::denorm_min(), 1100},  // a double's room, at its lowest bit
      {std::numeric_limits<double>::max(), 30},           // and at its top
  };
  for (const request& r : requests) {
    const std::string expected =
        fixfmt_test::round_half_up(fixfmt_test::exact_decimal_long(r.value), r.decimals);
    const std::string expected_decimals = expected.substr(expected.find('.') + 1);
    const fixfmt::detail::binary_parts parts = fixfmt::detail::binary_parts_of(r.value);
    // In the room for every long double, and, where the value lies in a double's range, in the
    // double's room too.
    const bool in_double_room =
        fixfmt::detail::fits_room(parts, fixfmt::detail::double_storage::limb_count,
                                  fixfmt::detail::double_storage::integer_capacity);
    for (const std::size_t chunk : {1, 2, 7, 9, 10, 64, 512, 100000}) {
      fixfmt::detail::long_double_storage wide;
      fixfmt::detail::double_storage narrow;
      for (const bool small : {false, true}) {
        if (small && !in_double_room) {
          continue;
        }
        fixed_decimal number(parts, r.decimals, fixfmt::rounding::half_up,
                             small ? narrow.room() : wide.room());
        EXPECT_EQ(std::string(number.integer_digits()), expected.substr(0, expected.find('.')));
        EXPECT_EQ(read_in_chunks(number, chunk), expected_decimals)
            << static_cast<double>(r.value) << " in chunks of " << chunk
            << (small ? ", small" : "");
      }
    }
  }
}

}  // namespace
