// How a record settles its width and count of decimals.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// A constructor call's width and decimals with the two values the record must settle on. An
// int_width of -1 means that no whole-part width could be settled, while 0 is a settled width with
// nothing left before the point.
struct request {
  int width;
  int decimals;
  int expected_decimals;
  int expected_int_width;
};

// With decimals above 0, the whole part gets width - decimals - 1, the 1 being the point: 15 and 3
// give 11, 4 and 3 give 0, and 3 and 3 fall to -1. With none, it gets the full width, as in 10 and
// 0. Negative decimals settle to -1, so 8 and -3 keep all 8.
constexpr request requests[] = {
    {15, 3, 3, 11}, {15, 5, 5, 9},  {15, 2, 2, 12},   {15, 4, 4, 10}, {4, 3, 3, 0},
    {3, 3, 3, -1},  {2, 5, 5, -1},  {0, 2, 2, -1},    {-7, 2, 2, -1}, {10, 0, 0, 10},
    {0, 0, 0, 0},   {8, -3, -1, 8}, {-1, -1, -1, -1}, {-7, 0, 0, -1}, {-2, -9, -1, -1},
    {5, 1, 1, 3},   {2, 1, 1, 0},   {1, 1, 1, -1},
};

TEST(FixedFieldRecord, SettlesWidthAndDecimals) {
  for (const request& r : requests) {
    const fixfmt::fixed_field field(1.5L, r.width, r.decimals);
    EXPECT_EQ(field.decimals, r.expected_decimals) << r.width << ", " << r.decimals;
    EXPECT_EQ(field.int_width, r.expected_int_width) << r.width << ", " << r.decimals;
    // The sum holds only where a point is written and the width had room: 11 + 1 + 3 = 15.
    if (field.decimals > 0 && field.int_width != -1) {
      EXPECT_EQ(field.int_width + 1 + field.decimals, r.width);
    }
  }
}

TEST(FixedFieldRecord, KeepsTheValueUnchanged) {
  const long double values[] = {0.0L,
                                -0.0L,
                                9.9999L,
                                1.0L - std::ldexp(1.0L, -64),
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::infinity()};
  for (const long double v : values) {
    for (const request& r : requests) {
      const fixfmt::fixed_field field(v, r.width, r.decimals);
      EXPECT_EQ(field.value, v);
      // 0.0 and -0.0 compare equal, so a lost sign would pass the check above.
      EXPECT_EQ(std::signbit(field.value), std::signbit(v));
    }
  }
}

TEST(FixedFieldRecord, HandlesTheExtremesOfIntWithoutOverflow) {
  constexpr int max = std::numeric_limits<int>::max();
  constexpr int min = std::numeric_limits<int>::min();
  EXPECT_EQ(fixfmt::fixed_field(1, max, max).int_width, -1);
  // max - 3 - 1, the largest whole part beside three decimals.
  EXPECT_EQ(fixfmt::fixed_field(1, max, 3).int_width, max - 4);
  EXPECT_EQ(fixfmt::fixed_field(1, min, min).int_width, -1);
  EXPECT_EQ(fixfmt::fixed_field(1, min, min).decimals, -1);
  EXPECT_EQ(fixfmt::fixed_field(1, max, 0).int_width, max);
}

TEST(FixedFieldRecord, IsAConstantExpressionAndFreelyCopyable) {
  constexpr fixfmt::fixed_field field(9.9999L, 15, 3);
  static_assert(field.int_width == 11 && field.decimals == 3, "settled at compile time");
  fixfmt::fixed_field copy = field;
  // 2 - 3 - 1 is below zero, hence the -1 expected next.
  copy = fixfmt::fixed_field(1, 2, 3);
  EXPECT_EQ(copy.int_width, -1);
}

// Every value that converts to long double makes a record, which holds the converted value: a
// float, a double, an integer of any width, a character, an unscoped enumeration, a class that
// converts; a scoped enumeration or a pointer does not.
enum plain_enum { plain_seven = 7 };
enum class scoped_enum { seven = 7 };
struct converts_to_double {
  operator double() const { return 0.1; }
};

TEST(FixedFieldRecord, TakesEveryValueThatConvertsToLongDouble) {
  static_assert(fixfmt::fixed_field(0.1f, 8, 2).value == static_cast<long double>(0.1f));
  static_assert(fixfmt::fixed_field(0.1, 8, 2).value == static_cast<long double>(0.1));
  static_assert(fixfmt::fixed_field(-3, 8, 2).value == -3.0L);
  static_assert(fixfmt::fixed_field(std::uint64_t{1} << 63, 8, 2).value == 0x1p63L);
  static_assert(fixfmt::fixed_field('A', 8, 2).value == 65.0L);
  static_assert(fixfmt::fixed_field(plain_seven, 8, 2).value == 7.0L);
  static_assert(fixfmt::fixed_field(true, 8, 2, fixfmt::rounding::floor).mode ==
                fixfmt::rounding::floor);
  EXPECT_EQ(fixfmt::fixed_field(converts_to_double(), 8, 2).value, static_cast<long double>(0.1));
  static_assert(!std::is_constructible_v<fixfmt::fixed_field, scoped_enum, int, int>);
  static_assert(!std::is_constructible_v<fixfmt::fixed_field, const char*, int, int>);
  static_assert(noexcept(fixfmt::fixed_field(0.1, 8, 2)));
}

}  // namespace
