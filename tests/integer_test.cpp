// Integers through to_chars, written from their own digits: every integer type at its edges (its
// least and greatest values, 0, +-1, the powers of ten +-1), at several counts of decimals, under
// every rule, into a buffer of exactly the text's size and into one a byte short. The reference
// is the integer's own decimal text, from std::to_chars of the integer (or, for 128 bits, built
// here by repeated division), with "." and zeros: no floating-point type is on either side.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "exact_reference.h"

namespace {

#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 int_128;
__extension__ typedef unsigned __int128 uint_128;
#endif

enum unsigned_wide : unsigned long long { unsigned_wide_zero };
enum signed_wide : long long { signed_wide_zero };

// The integer type that a case's values are made from: the type itself, or an enumeration's
// underlying type.
template <class T, bool = std::is_enum_v<T>>
struct integer_of {
  using type = T;
};
template <class T>
struct integer_of<T, true> {
  using type = std::underlying_type_t<T>;
};

template <class Integer>
constexpr bool is_signed_integer = Integer(-1) < Integer(0);

// The greatest value of a type of N bits: 2^N - 1, or 2^(N - 1) - 1 for a signed one, summed so
// that no step overflows (numeric_limits has no 128-bit types in strict mode).
template <class Integer>
constexpr Integer greatest() {
  if constexpr (is_signed_integer<Integer>) {
    constexpr Integer quarter = Integer(1) << (8 * sizeof(Integer) - 2);
    return quarter - 1 + quarter;
  } else {
    return Integer(~Integer(0));
  }
}

template <class Integer>
constexpr Integer least() {
  if constexpr (is_signed_integer<Integer>) {
    return Integer(-greatest<Integer>() - 1);
  } else {
    return Integer(0);
  }
}

template <class Integer>
std::vector<Integer> edge_values() {
  std::vector<Integer> values = {least<Integer>(), greatest<Integer>(), Integer(0), Integer(1)};
  if constexpr (is_signed_integer<Integer>) {
    values.push_back(Integer(-1));
    values.push_back(Integer(least<Integer>() + 1));
  } else {
    values.push_back(Integer(greatest<Integer>() - 1));
  }
  for (Integer power = 10;; power = Integer(power * 10)) {
    for (const Integer value : {Integer(power - 1), power, Integer(power + 1)}) {
      values.push_back(value);
      if constexpr (is_signed_integer<Integer>) {
        values.push_back(Integer(-value));
      }
    }
    if (power > greatest<Integer>() / 10) {
      break;  // the next power does not fit
    }
  }
  return values;
}

// The integer's decimal text: std::to_chars's integer overload, exact for every standard type.
template <class Integer>
std::string decimal_text(Integer value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

#if defined(__SIZEOF_INT128__)
// std::to_chars has no overload for them: the reference's repeated division.
std::string decimal_text(uint_128 value) {
  return fixfmt_test::decimal_of(value);
}
std::string decimal_text(int_128 value) {
  return fixfmt_test::decimal_of(value);
}
#endif

// The text with `decimals` zeros after a point (six for a negative count; none, and no point,
// for 0).
std::string with_zeros(const std::string& digits, int decimals) {
  const int places = decimals < 0 ? 6 : decimals;
  return places == 0 ? digits : digits + "." + std::string(static_cast<std::size_t>(places), '0');
}

// Writes `value` into a buffer of `room` characters inside a larger one, and checks the result
// against `expected`, which fits only when room is its size; no byte outside the room changes.
template <class Value>
void check_into_room(Value value, int decimals, fixfmt::rounding rule, const std::string& expected,
                     std::size_t room) {
  constexpr std::size_t guard = 16;
  constexpr char untouched = '#';
  std::vector<char> buffer(guard + room + guard, untouched);
  char* const first = buffer.data() + guard;
  char* const last = first + room;
  const std::to_chars_result result = fixfmt::to_chars(first, last, value, decimals, rule);
  if (room >= expected.size()) {
    ASSERT_EQ(result.ec, std::errc());
    EXPECT_EQ(std::string(first, result.ptr), expected);
  } else {
    ASSERT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, last);
  }
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (i < guard || i >= guard + room) {
      ASSERT_EQ(buffer[i], untouched) << "a byte written outside the buffer, at " << i;
    }
  }
}

template <class T>
class IntegerToChars : public testing::Test {};

using integer_types = testing::Types<signed char, short, int, long, long long, unsigned char,
                                     unsigned short, unsigned, unsigned long, unsigned long long,
#if defined(__SIZEOF_INT128__)
                                     int_128, uint_128,
#endif
                                     unsigned_wide, signed_wide>;
// Each type's name: its signedness and size (long and long long may be alike), with its place in
// the list, an enumeration's after the word enum.
struct type_name {
  template <class T>
  static std::string GetName(int index) {
    using integer = typename integer_of<T>::type;
    const std::string kind = std::is_enum_v<T> ? "enum_" : "";
    const std::string sign = is_signed_integer<integer> ? "int" : "uint";
    return kind + sign + std::to_string(8 * sizeof(integer)) + "_" + std::to_string(index);
  }
};
TYPED_TEST_SUITE(IntegerToChars, integer_types, type_name);

TYPED_TEST(IntegerToChars, WritesEveryEdgeValueFromItsOwnDigits) {
  using integer = typename integer_of<TypeParam>::type;
  const std::vector<integer> values = edge_values<integer>();
  ASSERT_GE(values.size(), 9u);
  for (const integer value : values) {
    const std::string digits = decimal_text(value);
    for (const int decimals : {0, 1, 2, 20, -1}) {
      const std::string expected = with_zeros(digits, decimals);
      for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
        SCOPED_TRACE(digits + " with " + std::to_string(decimals) + " decimals, rule " +
                     std::to_string(static_cast<int>(rule)));
        const auto as_case = static_cast<TypeParam>(value);
        check_into_room(as_case, decimals, rule, expected, expected.size());
        check_into_room(as_case, decimals, rule, expected, expected.size() - 1);
      }
    }
  }
}

// Four 32-bit limbs of high * 2^64 + low, divided by ten until nothing is left: the decimal text
// of any two words, on every platform (the engine's division is by 10^19, from a reciprocal).
std::string decimal_of_words(std::uint64_t high, std::uint64_t low, bool negative) {
  std::uint32_t limbs[4] = {static_cast<std::uint32_t>(high >> 32),
                            static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(low >> 32),
                            static_cast<std::uint32_t>(low)};
  std::string digits;
  bool zero = false;
  while (!zero) {
    std::uint64_t rest = 0;
    zero = true;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t part = rest << 32 | limb;
      limb = static_cast<std::uint32_t>(part / 10);
      rest = part % 10;
      zero = zero && limb == 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rest));
  }
  return negative ? "-" + digits : digits;
}

// The compiled library's integer form at two words, which only 128-bit types reach through the
// header: magnitudes of every size around 2^64, 10^19 and 10^38, and at random.
TEST(IntegerToChars, WritesAnyTwoWordMagnitude) {
  constexpr std::uint64_t ones = ~std::uint64_t{0};
  constexpr std::uint64_t ten_to_19 = 10000000000000000000u;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> magnitudes = {
      {0, 0},
      {0, 1},
      {0, ten_to_19 - 1},
      {0, ten_to_19},
      {0, ones},
      {1, 0},
      {1, ones},
      {ten_to_19 - 1, ones},
      {ten_to_19, 0},
      {ones, ones},
      {0x4b3b4ca85a86c47a, 0x098a223fffffffff},  // 10^38 - 1
      {0x4b3b4ca85a86c47a, 0x098a224000000000},  // 10^38
      {0x0000000000000036, 0x35c9adc5dea00000},  // 10^21
  };
  std::mt19937_64 random(64);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t high = random() >> (random() % 64);
    magnitudes.emplace_back(high, random() >> (random() % 64));
  }
  for (const auto& [high, low] : magnitudes) {
    for (const bool negative : {false, true}) {
      const bool minus = negative && (high | low) != 0;  // an integer has no negative zero
      const std::string expected = with_zeros(decimal_of_words(high, low, minus), 3);
      char text[64];
      const std::to_chars_result result = fixfmt::detail::integer_to_chars(
          text, text + sizeof text, high, low, minus, 3, fixfmt::rounding::half_even);
      ASSERT_EQ(result.ec, std::errc());
      ASSERT_EQ(std::string(text, result.ptr), expected) << high << ' ' << low;
    }
  }
}

}  // namespace
