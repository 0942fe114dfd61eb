// The sets of doubles that the benchmarks time every rule on, each of 16,384 values from a fixed
// seed: too many for a processor's branch predictor to learn by heart, as in a report or a log.
// The tests check fixfmt's texts of the same sets against the references.
#ifndef FIXFMT_BENCH_VALUE_SETS_H
#define FIXFMT_BENCH_VALUE_SETS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace fixfmt_bench {

// A value with the count of decimals it is written with.
struct sample {
  double value;
  int decimals;
};

constexpr std::size_t set_size = 16384;

inline double double_of_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Amounts k / 100, k uniform in [0, 10^8), with 2 decimals.
inline std::vector<sample> money_set() {
  std::mt19937_64 rng(1);
  std::vector<sample> set;
  while (set.size() < set_size) {
    set.push_back({static_cast<double>(rng() % 100000000) / 100, 2});
  }
  return set;
}

// Uniform in [first, last), each with the decimals `decimals(rng)` gives.
template <class Decimals>
std::vector<sample> uniform_set(std::uint64_t seed, double first, double last, Decimals decimals) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> values(first, last);
  std::vector<sample> set;
  while (set.size() < set_size) {
    const double value = values(rng);
    set.push_back({value, decimals(rng)});
  }
  return set;
}

inline std::vector<sample> random_set() {
  return uniform_set(2, 0, 1000, [](std::mt19937_64& rng) { return static_cast<int>(rng() % 7); });
}
inline std::vector<sample> decimals_17_set() {
  return uniform_set(3, 0, 1, [](std::mt19937_64&) { return 17; });
}
inline std::vector<sample> decimals_50_set() {
  return uniform_set(4, 0, 1, [](std::mt19937_64&) { return 50; });
}

// Random 64-bit patterns, either sign, those finite ones whose magnitude `keep` takes, each with
// the decimals `decimals(value, rng)` gives.
template <class Keep, class Decimals>
std::vector<sample> bits_set(std::uint64_t seed, Keep keep, Decimals decimals) {
  std::mt19937_64 rng(seed);
  std::vector<sample> set;
  while (set.size() < set_size) {
    const double value = double_of_bits(rng());
    if (std::isfinite(value) && keep(std::fabs(value))) {
      set.push_back({value, decimals(value, rng)});
    }
  }
  return set;
}

// Random patterns with 1e-10 < |x| < 1e15, 0 to 18 decimals. The patterns are drawn with their
// exponents in that range, so that few are thrown away.
inline std::vector<sample> bits_mid_set() {
  std::mt19937_64 rng(5);
  std::vector<sample> set;
  while (set.size() < set_size) {
    const std::uint64_t exponent = 1023 - 34 + rng() % 85;  // 2^-34 to 2^50
    const double value =
        double_of_bits((rng() & (std::uint64_t{1} << 63)) | exponent << 52 | (rng() >> 12));
    const double magnitude = std::fabs(value);
    if (magnitude > 1e-10 && magnitude < 1e15) {
      set.push_back({value, static_cast<int>(rng() % 19)});
    }
  }
  return set;
}

// Random patterns in [low, high) by the exponent field (biased), either sign, with `decimals`.
template <class Decimals>
std::vector<sample> exponent_set(std::uint64_t seed, unsigned low, unsigned high,
                                 Decimals decimals) {
  std::mt19937_64 rng(seed);
  std::vector<sample> set;
  while (set.size() < set_size) {
    const std::uint64_t exponent = low + rng() % (high - low);
    const double value =
        double_of_bits((rng() & (std::uint64_t{1} << 63)) | exponent << 52 | (rng() >> 12));
    if (value != 0) {
      set.push_back({value, decimals(value, rng)});
    }
  }
  return set;
}

constexpr auto up_to_20 = [](double, std::mt19937_64& rng) { return static_cast<int>(rng() % 21); };

// 0 < |x| < 2^-64, subnormals included: values too small to show at 0 to 20 decimals.
inline std::vector<sample> below_2_64_set() {
  return exponent_set(6, 0, 1023 - 64, up_to_20);
}

// 2^-1022 <= |x| < 2^-64 with decimals enough to show 1 to 30 of their digits:
// ceil(-log10 |x|) + uniform 0 to 29.
inline std::vector<sample> tiny_with_digits_set() {
  return exponent_set(7, 1, 1023 - 64, [](double value, std::mt19937_64& rng) {
    return static_cast<int>(std::ceil(-std::log10(std::fabs(value)))) +
           static_cast<int>(rng() % 30);
  });
}

// 2^64 <= |x| < 1e60, 0 to 20 decimals.
inline std::vector<sample> large_set() {
  return bits_set(
      8, [](double magnitude) { return magnitude >= 0x1p64 && magnitude < 1e60; }, up_to_20);
}

// Any finite pattern, 0 to 20 decimals.
inline std::vector<sample> full_range_set() {
  return bits_set(
      9, [](double) { return true; }, up_to_20);
}

struct named_set {
  const char* name;
  std::vector<sample> (*make)();
};

inline const named_set value_sets[] = {
    {"money", money_set},
    {"random", random_set},
    {"decimals_17", decimals_17_set},
    {"bits", bits_mid_set},
    {"below_2_64", below_2_64_set},
    {"tiny_with_digits", tiny_with_digits_set},
    {"large", large_set},
    {"full_range", full_range_set},
    {"decimals_50", decimals_50_set},
};

}  // namespace fixfmt_bench

#endif  // FIXFMT_BENCH_VALUE_SETS_H
