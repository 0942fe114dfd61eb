// The rounding rules: a table of hand cases per rule, and every rule against the exact reference
// through the insertion and the buffer forms.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "exact_reference.h"
#include "value_sample.h"
#include "written.h"

namespace {

using fixfmt::fixed_field;
using fixfmt::rounding;
using fixfmt_test::written;

// Sizes every row of expected texts. Adding a rule to rounding_rules lengthens the arrays, and a
// row not extended to match ends in a null pointer.
constexpr std::size_t rule_count = std::size(fixfmt::rounding_rules);

struct hand_case {
  // The table's literals are doubles, and widening them to long double is exact, so 0.15 here
  // still has the double's bits and lies below the tie.
  long double value;
  int decimals;
  // What each rule writes, in the order of fixfmt::rounding_rules.
  std::array<const char*, rule_count> expected;
};

// The doubles nearest 0.15 and 2.675 lie below the ties; 2.5 and 0.125 are exact ties.
const hand_case hand_cases[] = {
    // half_up, half_even, half_down, toward_zero, away_from_zero, ceiling, floor, half_ceiling,
    // half_floor
    {2.5, 0, {"3", "2", "2", "2", "3", "3", "2", "3", "2"}},
    {-2.5, 0, {"-3", "-2", "-2", "-2", "-3", "-2", "-3", "-2", "-3"}},
    {3.5, 0, {"4", "4", "3", "3", "4", "4", "3", "4", "3"}},
    {2.5, 1, {"2.5", "2.5", "2.5", "2.5", "2.5", "2.5", "2.5", "2.5", "2.5"}},
    {0.125, 2, {"0.13", "0.12", "0.12", "0.12", "0.13", "0.13", "0.12", "0.13", "0.12"}},
    {-0.125, 2, {"-0.13", "-0.12", "-0.12", "-0.12", "-0.13", "-0.12", "-0.13", "-0.12", "-0.13"}},
    {0.125, 1, {"0.1", "0.1", "0.1", "0.1", "0.2", "0.2", "0.1", "0.1", "0.1"}},
    {0.125, 0, {"0", "0", "0", "0", "1", "1", "0", "0", "0"}},
    {-0.125, 0, {"-0", "-0", "-0", "-0", "-1", "-0", "-1", "-0", "-0"}},
    {0.15, 1, {"0.1", "0.1", "0.1", "0.1", "0.2", "0.2", "0.1", "0.1", "0.1"}},
    {0.15, 2, {"0.15", "0.15", "0.15", "0.14", "0.15", "0.15", "0.14", "0.15", "0.15"}},
    {2.675, 2, {"2.67", "2.67", "2.67", "2.67", "2.68", "2.68", "2.67", "2.67", "2.67"}},
    {2.675, 1, {"2.7", "2.7", "2.7", "2.6", "2.7", "2.7", "2.6", "2.7", "2.7"}},
    {2.675, 0, {"3", "3", "3", "2", "3", "3", "2", "3", "3"}},
    {-0.001, 2, {"-0.00", "-0.00", "-0.00", "-0.00", "-0.01", "-0.00", "-0.01", "-0.00", "-0.00"}},
    {9.995, 2, {"9.99", "9.99", "9.99", "9.99", "10.00", "10.00", "9.99", "9.99", "9.99"}},
    {-9.9999,
     3,
     {"-10.000", "-10.000", "-10.000", "-9.999", "-10.000", "-9.999", "-10.000", "-10.000",
      "-10.000"}},
    {0.0, 2, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    {-0.0, 0, {"-0", "-0", "-0", "-0", "-0", "-0", "-0", "-0", "-0"}},
};

TEST(Rounding, WritesTheHandCasesByEveryRule) {
  for (const hand_case& c : hand_cases) {
    for (std::size_t m = 0; m < rule_count; ++m) {
      // Width 0 asks for no padding, so the text is the bare number. The index m picks both the
      // rule and its column, which ties each row to the order of rounding_rules.
      EXPECT_EQ(written(fixed_field(c.value, 0, c.decimals, fixfmt::rounding_rules[m])),
                c.expected[m])
          << static_cast<double>(c.value) << " with " << c.decimals << " decimals, rule " << m;
    }
  }
}

TEST(Rounding, RoundsALongDoubleOnItsOwnBits) {
  // A 64-bit significand marks the x87 format. With another significand 0.15L is a different
  // value, which may fall on the other side of the tie.
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "0.15L lies above 0.15 in x87's 80-bit format only";
  }
  // The value lies just above the tie, so all the rules that round to nearest give 0.2, and only
  // toward_zero and floor give 0.1. The double 0.15 in the table above gives 0.1 under half_up, so
  // a conversion through double would show here.
  const std::array<const char*, rule_count> expected = {"0.2", "0.2", "0.2", "0.1", "0.2",
                                                        "0.2", "0.1", "0.2", "0.2"};
  for (std::size_t m = 0; m < rule_count; ++m) {
    EXPECT_EQ(written(fixed_field(0.15L, 0, 1, fixfmt::rounding_rules[m])), expected[m])
        << "rule " << m;
  }
}

TEST(Rounding, HalfUpIsTheDefault) {
  EXPECT_EQ(fixed_field(1, 2, 3).mode, rounding::half_up);
  // An exact tie, which tells half_up from half_even: 0.13 against 0.12. Four spaces fill the
  // width of 8.
  EXPECT_EQ(written(fixed_field(0.125, 8, 2)), "    0.13");
  EXPECT_EQ(fixfmt::to_string(fixed_field(2.5, 0, 0)), "3");
}

// The value 0.125 is a tie at two digits, and ceiling would write 0.13, so the expected 0.12 shows
// that the rule was not used.
TEST(Rounding, DoesNotApplyWhenTheStreamWritesTheValue) {
  // With neither width nor decimals the stream converts: it rounds to even, whatever the rule.
  EXPECT_EQ(written(fixed_field(0.125, -1, -1, rounding::ceiling),
                    [](std::ostream& os) { os.precision(2); }),
            "0.12");
}

// Every rule, through the insertion, the record's buffer form and the value's buffer form.
TEST(Rounding, MatchesTheExactReferenceForEveryRule) {
  int mismatches = 0;
  for (const fixfmt_test::sample_case& c : fixfmt_test::value_sample(6000)) {
    // Taken from the sign bit, since -0.0 < 0 is false and yet its minus must be written.
    const bool negative = std::signbit(c.value);
    // The digits are worked out once per value, without a sign, and then rounded afresh for each
    // rule.
    const std::string exact = fixfmt_test::exact_decimal_long(std::fabs(c.value));
    for (const rounding mode : fixfmt::rounding_rules) {
      // The sign is put back in front, but the rounding must know it too: ceiling takes 2.5 to 3
      // and -2.5 to -2. A negative value that rounds to zero keeps its minus.
      const std::string expected =
          (negative ? "-" : "") + fixfmt_test::round_exact(exact, c.decimals, mode, negative);
      const fixed_field field(c.value, 0, c.decimals, mode);
      // Eight spare characters leave room for a text somewhat longer than expected, which then
      // shows up as a difference.
      std::string buffer(expected.size() + 8, '\0');
      const auto result =
          fixfmt::to_chars(&buffer[0], &buffer[0] + buffer.size(), c.value, c.decimals, mode);
      // Cuts off the unused null characters, which a std::string comparison would count as part of
      // the text.
      buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
      const std::string streamed = written(field);
      // The counter moves only on a difference, and once even if both forms are wrong. After ten
      // reports the loop goes on counting silently, so the final check gives the full number.
      if ((streamed != expected || buffer != expected) && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << c.value << " with " << c.decimals << " decimals, rule "
                      << static_cast<int>(mode) << "\n  stream   " << streamed.substr(0, 150)
                      << "\n  to_chars " << buffer.substr(0, 150) << "\n  expected "
                      << expected.substr(0, 150);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
