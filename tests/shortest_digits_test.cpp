// The shortest digits of floats and doubles from their bits, against std::to_chars's shortest
// scientific text: every float, and tens of millions of doubles, random and chosen to reach every
// exponent, both ends of every binade, subnormals, whole numbers, halves and short decimals. Also
// the exact checks of what the arithmetic rests on: the logarithm approximations and the table of
// powers.
#include <format/engine/big_number.h>
#include <format/engine/shortest_digits.h>
#include <format/engine/shortest_powers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixfmt::detail::shortest_integer;

// std::to_chars's shortest scientific text, "d.ddde-xx", as significand * 10^exponent without
// trailing zeros.
template <class Float>
shortest_integer reference_of(Float value) {
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  shortest_integer out{0, 0};
  int digits_after_point = 0;
  bool after_point = false;
  const char* at = text;
  for (; at != result.ptr && *at != 'e'; ++at) {
    if (*at == '.') {
      after_point = true;
    } else {
      out.significand = out.significand * 10 + static_cast<std::uint64_t>(*at - '0');
      digits_after_point += after_point ? 1 : 0;
    }
  }
  int exponent = 0;
  std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), result.ptr, exponent);
  out.exponent = exponent - digits_after_point;
  while (out.significand != 0 && out.significand % 10 == 0) {
    out.significand /= 10;
    ++out.exponent;
  }
  return out;
}

std::string text_of(const shortest_integer& number) {
  return std::to_string(number.significand) + "e" + std::to_string(number.exponent);
}

// Whether the library's digits of the float or double `value` (with the bits `pattern`) are the
// reference's; `mine` receives them.
template <class Float, class Bits>
bool matches_reference(Float value, Bits pattern, shortest_integer& mine, bool& settled) {
  settled = sizeof(Float) == sizeof(float)
                ? fixfmt::detail::shortest_of_float_bits(static_cast<std::uint32_t>(pattern), mine)
                : fixfmt::detail::shortest_of_double_bits(pattern, mine);
  const shortest_integer expected = reference_of(value);
  return settled && mine.significand == expected.significand && mine.exponent == expected.exponent;
}

// The first few differences between the digits of the doubles with `bits` and the reference.
std::vector<std::string> double_mismatches(const std::vector<std::uint64_t>& bits) {
  std::vector<std::string> found;
  for (const std::uint64_t pattern : bits) {
    double value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    shortest_integer mine{};
    bool settled = false;
    if (!matches_reference(value, pattern, mine, settled)) {
      found.push_back(std::to_string(pattern) + ": " + (settled ? text_of(mine) : "unsettled") +
                      " against " + text_of(reference_of(value)));
      if (found.size() == 10) {
        break;
      }
    }
  }
  return found;
}

TEST(ShortestDigits, EveryFloatMatchesTheShortestText) {
  // Every positive finite float (every FIXFMT_TEST_FLOAT_STRIDE-th in a slow build), split among
  // threads; each thread counts its differences.
  constexpr std::uint64_t stride = FIXFMT_TEST_FLOAT_STRIDE;
  static_assert(stride >= 1, "a stride of one float or more");
  if (stride != 1) {
    std::printf("every %llu-th float\n", static_cast<unsigned long long>(stride));
  }
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> mismatches{0};
  std::atomic<std::uint32_t> first_mismatch{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::uint64_t local = 0;
      for (std::uint64_t pattern = t * stride; pattern < 0x7f800000u; pattern += threads * stride) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        shortest_integer mine{};
        bool settled = false;
        if (!matches_reference(value, bits, mine, settled) && local++ == 0) {
          first_mismatch = bits;
        }
      }
      mismatches += local;
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  EXPECT_EQ(mismatches.load(), 0u) << "the first at bits " << std::hex << first_mismatch.load();
}

TEST(ShortestDigits, DoublesOfEveryExponentMatchTheShortestText) {
  std::vector<std::uint64_t> bits;
  for (std::uint64_t exponent = 0; exponent < 0x7ff; ++exponent) {
    for (const std::uint64_t fraction :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, (std::uint64_t{1} << 52) - 1,
          (std::uint64_t{1} << 52) - 2, std::uint64_t{1} << 51}) {
      bits.push_back(exponent << 52 | fraction);
    }
  }
  for (std::uint64_t fraction = 1; fraction < (1u << 16); ++fraction) {  // the smallest subnormals
    bits.push_back(fraction);
  }
  EXPECT_EQ(double_mismatches(bits), std::vector<std::string>());
}

TEST(ShortestDigits, WholeNumbersHalvesAndShortDecimalsMatchTheShortestText) {
  // Values whose scaled bounds are exactly whole numbers, or fall near them: the case that the
  // arithmetic settles by an exact check.
  std::vector<std::uint64_t> bits;
  const auto add = [&](double value) {
    std::uint64_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    bits.push_back(pattern);
  };
  for (int n = 1; n <= 200000; ++n) {
    add(n);
    add(n + 0.5);
    add(n * 0.25);
    add(n / 100.0);
    add(n / 1000.0);
    add(n * 1e15);
  }
  for (std::uint64_t m = 1; m < 20000; ++m) {  // multiples of powers of two up to 2^63
    for (int shift = 40; shift < 64; shift += 3) {
      add(static_cast<double>((m * 2 + 1) << (shift - 40)) * 1099511627776.0);
    }
  }
  EXPECT_EQ(double_mismatches(bits), std::vector<std::string>());
}

TEST(ShortestDigits, RandomDoublesMatchTheShortestText) {
  // 32 million random bit patterns over the whole range (a tenth of that where the floats are
  // sampled too), a third of them with their low bits cleared, which makes short significands.
  // Each thread draws and checks its own share.
  const std::size_t count = FIXFMT_TEST_FLOAT_STRIDE == 1 ? 32000000 : 3200000;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::vector<std::string>> found(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::mt19937_64 random(20261224 + t);
      std::vector<std::uint64_t> bits;
      while (bits.size() < count / threads) {
        std::uint64_t pattern = random() >> 1;
        if ((pattern >> 52) == 0x7ff) {
          continue;  // not finite
        }
        if (bits.size() % 3 == 0) {
          pattern &= ~((std::uint64_t{1} << (random() % 53)) - 1);
        }
        bits.push_back(pattern);
      }
      found[t] = double_mismatches(bits);
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  for (const std::vector<std::string>& mismatches : found) {
    EXPECT_EQ(mismatches, std::vector<std::string>());
  }
}

// Exact integers with room for every product and shift below.
using number = fixfmt::detail::big_number<160>;

// The sign of a * 2^a_shift - b * 2^b_shift (shifts of either sign).
int compare_scaled(number a, long long a_shift, number b, long long b_shift) {
  const long long least = std::min(a_shift, b_shift);
  a.shift_left(a_shift - least);
  b.shift_left(b_shift - least);
  return fixfmt::detail::compare(a, b);
}

// The sign of 2^twos * 5^fives - 1 (either may be negative), from exact integers.
int compare_power_with_one(int twos, int fives) {
  number power;
  power.assign(0, 1);
  fixfmt::detail::multiply_by_power_of_five(power, fives > 0 ? fives : 0);
  number one;
  one.assign(0, 1);
  fixfmt::detail::multiply_by_power_of_five(one, fives < 0 ? -fives : 0);
  return compare_scaled(power, twos, one, 0);
}

// floor(q * log10(2)) over |q| <= 32768, where every format's binary exponents lie: 2^q against
// 10^k and 10^(k+1) as exact integers, built up one doubling at a time. For q < 0 it is
// -floor(-q * log10(2)) - 1, q * log10(2) being no integer.
TEST(ShortestDigits, TheDecimalExponentOfEveryPowerOfTwoIsExact) {
  using fixfmt::detail::floor_log10_of_power_of_2;
  constexpr int range = 32768;
  fixfmt::detail::big_number<range / 32 + 4> power;     // 2^q
  fixfmt::detail::big_number<range / 32 + 4> next_ten;  // 10^(k + 1), the first above 2^q
  power.assign(0, 1);
  next_ten.assign(0, 10);
  int k = 0;
  for (int q = 0; q <= range; ++q) {
    if (q > 0) {
      power.shift_left(1);
    }
    if (fixfmt::detail::compare(power, next_ten) >= 0) {
      ++k;
      next_ten.multiply_add(10, 0);
    }
    ASSERT_EQ(floor_log10_of_power_of_2(q), k) << q;
    if (q > 0) {
      ASSERT_EQ(floor_log10_of_power_of_2(-q), -k - 1) << -q;
    }
  }
  EXPECT_EQ(k, 9864);  // 2^32768 has 9865 digits
}

TEST(ShortestDigits, LogarithmApproximationsAreExactOverTheirRange) {
  using namespace fixfmt::detail;
  for (int q = -1100; q <= 1100; ++q) {
    // 10^k <= 3 * 2^(q-2) < 10^(k+1), with 3 = 4 - 1 worked as 2^q - 2^(q-2).
    const int j = floor_log10_of_three_quarters_power_of_2(q);
    const auto three_quarters_against = [&](int e) {  // the sign of 3 * 2^(q-2) - 10^e
      number three;
      three.assign(0, 3);
      number power;
      power.assign(0, 1);
      fixfmt::detail::multiply_by_power_of_five(power, e > 0 ? e : 0);
      fixfmt::detail::multiply_by_power_of_five(three, e < 0 ? -e : 0);
      return compare_scaled(three, q - 2 - (e < 0 ? e : 0), power, e > 0 ? e : 0);
    };
    EXPECT_GE(three_quarters_against(j), 0) << q;
    EXPECT_LT(three_quarters_against(j + 1), 0) << q;
  }
  for (int e = -330; e <= 330; ++e) {
    // 2^t <= 10^e < 2^(t+1): 2^-t * 10^e = 2^(e-t) * 5^e.
    const int t = floor_log2_of_power_of_10(e);
    EXPECT_GE(compare_power_with_one(e - t, e), 0) << e;
    EXPECT_LT(compare_power_with_one(e - t - 1, e), 0) << e;
  }
}

TEST(ShortestDigits, EachPowerInTheTableIsTenToTheMinusKRoundedUpTo126Bits) {
  using namespace fixfmt::detail;
  for (int k = shortest_lowest_k; k <= shortest_highest_k; ++k) {
    const std::uint64_t(&g)[2] = shortest_powers[k - shortest_lowest_k];
    ASSERT_TRUE(g[0] >> 61 == 1 && (g[0] != (std::uint64_t{1} << 61) || g[1] != 0)) << k;
    // g - 1 <= 10^-k * 2^(125 - e) < g, e = floor(log2(10^-k)): with 10^-k = 2^-k * 5^-k, compare
    // g * 5^k with 2^(125 - e - k) when k > 0, g with 5^-k * 2^(125 - e - k) otherwise.
    const int e = floor_log2_of_power_of_10(-k);
    const auto against = [&](std::uint64_t high, std::uint64_t low) {
      number bound;
      bound.assign(high, low);
      number power;
      power.assign(0, 1);
      fixfmt::detail::multiply_by_power_of_five(bound, k > 0 ? k : 0);
      fixfmt::detail::multiply_by_power_of_five(power, k < 0 ? -k : 0);
      return compare_scaled(bound, 0, power, 125 - e - k);
    };
    EXPECT_GT(against(g[0], g[1]), 0) << k;
    EXPECT_LE(against(g[0] - (g[1] == 0 ? 1 : 0), g[1] - 1), 0) << k;
  }
}

}  // namespace
