// The precision forms swept over every power of ten and both ends of every binade of double and
// float, both signs, under every rule: the text that the forms write from the value's binary
// digits against the text that they write from a decimal_string of the value's exact expansion.
// The two sources share only the forms' front; their digits come from the binary engine and from
// the decimal text's own digits, and where the forms ask each for an exponent or whether it ends
// by a decimal, each answers from its own representation.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt::rounding;

// The forms swept: significant digits from one to past a double's 17, fraction digits with and
// without zeros to drop, and increments of a multiple that is not a power of ten, of a whole
// multiple and of one unit far past a float's last digit.
const fixfmt::precision_form sweep_forms[] = {
    fixfmt::significant(1),         fixfmt::significant(2),  fixfmt::significant(7),
    fixfmt::significant(17),        fixfmt::significant(25), fixfmt::fraction_digits(0, 3),
    fixfmt::fraction_digits(2, 20), fixfmt::increment(5, 2), fixfmt::increment(25, 0),
    fixfmt::increment(1, 30)};

// Room for the longest text of the sweep: significant(25) of the smallest subnormal double is
// about 350 characters, fraction_digits(2, 20) of the largest double about 330.
constexpr std::size_t room = 2048;

// The nearest value to every power of ten of the type's range (from the one whose nearest value
// is the smallest subnormal or just above it) with its two neighbours, and 2^e and the largest
// value below 2^(e + 1) for every e from the smallest subnormal's to the largest value's.
template <class Float>
std::vector<Float> sweep_values(int lowest_power, int highest_power, int lowest_binade,
                                int highest_binade) {
  std::vector<Float> values;
  for (int k = lowest_power; k <= highest_power; ++k) {
    const std::string text = "1e" + std::to_string(k);
    const Float power =
        static_cast<Float>(sizeof(Float) == sizeof(float) ? std::strtof(text.c_str(), nullptr)
                                                          : std::strtod(text.c_str(), nullptr));
    values.push_back(std::nextafter(power, Float(0)));
    values.push_back(power);
    values.push_back(std::nextafter(power, std::numeric_limits<Float>::infinity()));
  }
  for (int e = lowest_binade; e <= highest_binade; ++e) {
    values.push_back(std::ldexp(Float(1), e));
    // 2^(e + 1) is infinite for the last binade: the value below it is the largest.
    values.push_back(std::nextafter(std::ldexp(Float(1), e + 1), Float(0)));
  }
  return values;
}

// The exact expansion of a finite double (a float's is that of the double holding it) with its
// sign, "-ddd.ddd", trailing zeros and a bare point dropped.
std::string exact_text(double value) {
  std::string text = fixfmt_test::exact_decimal(std::fabs(value));
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return (std::signbit(value) ? "-" : "") + text;
}

std::string form_name(const fixfmt::precision_form& form) {
  switch (form.kind) {
    case fixfmt::form_kind::significant:
      return "significant(" + std::to_string(form.count) + ")";
    case fixfmt::form_kind::increment:
      return "increment(" + std::to_string(form.units) + ", " + std::to_string(form.count) + ")";
    case fixfmt::form_kind::fraction_digits:
      return "fraction_digits(" + std::to_string(form.count) + ", " + std::to_string(form.limit) +
             ")";
  }
  return "?";
}

// The text of a to_chars result into `buffer`, or why there is none (no text of the sweep is too
// long for the room, so either is a failure).
std::string text_of(const char* buffer, std::to_chars_result result) {
  if (result.ec != std::errc()) {
    return result.ec == std::errc::value_too_large ? "<value_too_large>" : "<other error>";
  }
  return std::string(buffer, static_cast<const char*>(result.ptr));
}

// Every value of the sweep and its negation, every form, every rule: the value's text against the
// exact expansion's. Returns the count of mismatches, the first few reported.
template <class Float>
int sweep_mismatches(const std::vector<Float>& values, const char* type) {
  std::vector<char> binary(room);
  std::vector<char> decimal(room);
  char* const binary_last = binary.data() + binary.size();
  char* const decimal_last = decimal.data() + decimal.size();
  int mismatches = 0;
  for (const Float magnitude : values) {
    EXPECT_TRUE(std::isfinite(magnitude) && magnitude > 0) << type << " " << magnitude;
    for (const Float value : {magnitude, -magnitude}) {
      const std::string exact = exact_text(static_cast<double>(value));
      for (const fixfmt::precision_form& form : sweep_forms) {
        for (const rounding rule : fixfmt::rounding_rules) {
          const std::string from_value = text_of(
              binary.data(), fixfmt::to_chars(binary.data(), binary_last, value, form, rule));
          const std::string from_text =
              text_of(decimal.data(), fixfmt::to_chars(decimal.data(), decimal_last,
                                                       fixfmt::decimal_string(exact), form, rule));
          if ((from_value != from_text || from_value[0] == '<') && ++mismatches <= 20) {
            ADD_FAILURE() << type << " " << std::hexfloat << value << std::defaultfloat << " ("
                          << exact.substr(0, 40) << (exact.size() > 40 ? "..." : "") << ") "
                          << form_name(form) << " rule " << static_cast<int>(rule)
                          << "\n  from the value " << from_value << "\n  from its text  "
                          << from_text;
          }
        }
      }
    }
  }
  return mismatches;
}

TEST(PrecisionFormsSweep, DoublesMatchTheirExactExpansions) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  using limits = std::numeric_limits<double>;
  // 10^-323 is the lowest power whose nearest double (twice the smallest subnormal) has a
  // neighbour below it that is not zero (10^-324 rounds to zero); 10^308 the highest.
  const std::vector<double> values =
      sweep_values<double>(-323, 308, limits::min_exponent - 53, limits::max_exponent - 1);
  ASSERT_EQ(std::strtod("1e-324", nullptr), 0.0);
  ASSERT_EQ(values.front(), limits::denorm_min());
  ASSERT_EQ(values.back(), limits::max());
  ASSERT_EQ(values[values.size() - 2 * 2098], limits::denorm_min());
  EXPECT_EQ(sweep_mismatches(values, "double"), 0);
}

TEST(PrecisionFormsSweep, FloatsMatchTheirExactExpansions) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  using limits = std::numeric_limits<float>;
  // 10^-45 rounds to the smallest subnormal float (1.4e-45), whose neighbour below is zero: from
  // 10^-44 with neighbours, and 10^-45 itself as the first binade's end.
  const std::vector<float> values =
      sweep_values<float>(-44, 38, limits::min_exponent - 24, limits::max_exponent - 1);
  ASSERT_EQ(std::strtof("1e-45", nullptr), limits::denorm_min());
  ASSERT_EQ(values.back(), limits::max());
  ASSERT_EQ(values[values.size() - 2 * 277], limits::denorm_min());
  EXPECT_EQ(sweep_mismatches(values, "float"), 0);
}

}  // namespace
