// The benchmarks' sets of values (bench/value_sets.h), written under every rule, exactly and as
// written, against the references: what is timed is right. Every n-th value where the build runs
// slowly (FIXFMT_TEST_FLOAT_STRIDE).
#include <format/fixed_field>

#include <bench/value_sets.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "exact_reference.h"

namespace {

constexpr std::size_t stride = FIXFMT_TEST_FLOAT_STRIDE;

template <class Number>
std::string chars_of(Number number, int decimals, fixfmt::rounding rule) {
  char text[4096];
  const auto result = fixfmt::to_chars(text, text + sizeof text, number, decimals, rule);
  return result.ec == std::errc() ? std::string(text, result.ptr) : "(error)";
}

// The magnitude's shortest decimal as "digits.digits", from std::to_chars.
std::string shortest_plain(double value) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  return fixfmt_test::plain_from_scientific(std::string(text, result.ptr));
}

TEST(ValueSets, EverySetIsWrittenAsTheReferencesWriteItUnderEveryRule) {
  for (const fixfmt_bench::named_set& set : fixfmt_bench::value_sets) {
    const auto values = set.make();
    ASSERT_EQ(values.size(), fixfmt_bench::set_size) << set.name;
    int mismatches = 0;
    const auto expect = [&](const std::string& actual, const std::string& expected,
                            const char* form, double value, int decimals, fixfmt::rounding rule) {
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << set.name << ", " << form << ": " << std::hexfloat << value << " with "
                      << decimals << " decimals, rule " << static_cast<int>(rule) << "\n  wrote    "
                      << actual.substr(0, 120) << "\n  expected " << expected.substr(0, 120);
      }
    };
    for (std::size_t i = 0; i < values.size(); i += stride) {
      const auto [value, decimals] = values[i];
      const bool negative = std::signbit(value);
      const std::string sign = negative ? "-" : "";
      const std::string exact = fixfmt_test::exact_decimal(std::fabs(value));
      const std::string shortest = shortest_plain(value);
      char text[4096];
      const auto theirs =
          std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
      expect(chars_of(value, decimals, fixfmt::rounding::half_even), std::string(text, theirs.ptr),
             "std::to_chars", value, decimals, fixfmt::rounding::half_even);
      for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
        expect(chars_of(value, decimals, rule),
               sign + fixfmt_test::round_exact(exact, decimals, rule, negative), "exact", value,
               decimals, rule);
        expect(chars_of(fixfmt::as_written(value), decimals, rule),
               sign + fixfmt_test::round_exact(shortest, decimals, rule, negative), "as written",
               value, decimals, rule);
      }
    }
    EXPECT_EQ(mismatches, 0) << set.name;
  }
}

}  // namespace
