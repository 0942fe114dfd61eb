#include "value_sample.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace fixfmt_test {
namespace {

double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

long double with_sign(std::mt19937_64& rng, long double value) {
  return rng() % 2 == 0 ? value : -value;
}

}  // namespace

std::vector<sample_case> value_sample(int size) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(size) * 7919 + 1);
  std::vector<sample_case> cases;
  const auto decimals_upto = [&](int most) { return static_cast<int>(rng() % (most + 1)); };
  for (int i = 0; i < size / 5; ++i) {
    // Doubles of every magnitude, from their bits.
    const double value = from_bits(rng());
    if (std::isfinite(value)) {
      cases.push_back({value, i % 50 == 0 ? 1100 : decimals_upto(60)});
    }
    // Exact binary ties: an odd multiple of 2^-bits has `bits` decimals, the last a 5.
    const int bits = 1 + static_cast<int>(rng() % 200);
    const auto odd = static_cast<long double>((rng() >> (11 + rng() % 50)) | 1);
    const long double tie = with_sign(rng, std::ldexp(odd, -bits));
    for (const int at : {bits - 1, bits - 2, bits}) {
      cases.push_back({tie, at < 0 ? 0 : at});
    }
    // Long doubles whose low bits no double holds.
    const long double wide = std::ldexp(static_cast<long double>(rng() | (std::uint64_t{1} << 63)),
                                        static_cast<int>(rng() % 300) - 200);
    cases.push_back({with_sign(rng, wide), decimals_upto(120)});
  }
  // Decimal ties of small values, and their neighbours.
  for (int i = 0; i < size / 20; ++i) {
    const int decimals = decimals_upto(8);
    std::string text = std::to_string(rng() % 10000) + ".";
    for (int d = 0; d < decimals; ++d) {
      text += static_cast<char>('0' + rng() % 10);
    }
    const double near_tie = std::strtod((text + '5').c_str(), nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v :
         {near_tie, std::nextafter(near_tie, inf), std::nextafter(near_tie, -inf)}) {
      cases.push_back({with_sign(rng, v), decimals});
    }
  }
  return cases;
}

}  // namespace fixfmt_test
