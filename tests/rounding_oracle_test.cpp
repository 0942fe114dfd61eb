// Four rounding rules against an independent oracle: the C library's printf, which converts
// exactly and follows the floating-point rounding mode (glibc does, at any precision). Built
// with -frounding-math, so that the compiler keeps the mode changes where they are written.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "value_sample.h"

namespace {

using fixfmt::fixed_field;
using fixfmt::rounding;

#ifdef __GLIBC__

struct oracle_mode {
  rounding rule;
  int fe_mode;
};

// printf's text for `value` with `decimals` places under the rounding mode `fe_mode`.
std::string printf_text(long double value, int decimals, int fe_mode) {
  std::vector<char> text(static_cast<std::size_t>(decimals) + 5000);
  const int saved = std::fegetround();
  std::fesetround(fe_mode);
  const int n = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
  std::fesetround(saved);
  return n < 0 ? std::string("(printf failed)")
               : std::string(text.data(), static_cast<std::size_t>(n));
}

TEST(RoundingOracle, FourRulesMatchPrintfUnderTheRoundingModes) {
  const oracle_mode modes[] = {{rounding::half_even, FE_TONEAREST},
                               {rounding::toward_zero, FE_TOWARDZERO},
                               {rounding::ceiling, FE_UPWARD},
                               {rounding::floor, FE_DOWNWARD}};
  int mismatches = 0;
  long compared = 0;
  for (const fixfmt_test::sample_case& c : fixfmt_test::value_sample(20000)) {
    for (const oracle_mode& m : modes) {
      const std::string expected = printf_text(c.value, c.decimals, m.fe_mode);
      const std::string actual = fixfmt::to_string(fixed_field(c.value, 0, c.decimals, m.rule));
      ++compared;
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << c.value << " with " << c.decimals << " decimals, rule "
                      << static_cast<int>(m.rule) << "\n  wrote  " << actual.substr(0, 150)
                      << "\n  printf " << expected.substr(0, 150);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << compared;
}

#else

TEST(RoundingOracle, FourRulesMatchPrintfUnderTheRoundingModes) {
  GTEST_SKIP() << "the oracle needs a C library whose printf follows fesetround (glibc's does)";
}

#endif

}  // namespace
