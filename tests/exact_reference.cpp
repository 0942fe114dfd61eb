#include "exact_reference.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fixfmt_test {
namespace {

// A double has at most 1074 fractional bits, so as many decimals print it exactly.
constexpr int double_exact_decimals = 1074;

// Multiplies a decimal fixed-point number, given as its digits, by 2.
void double_in_place(std::string& digits) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int d = (*it - '0') * 2 + carry;
    *it = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  if (carry != 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry));
  }
}

// Divides by 2, appending one more fraction digit.
void halve_in_place(std::string& digits, std::size_t& fraction) {
  digits.push_back('0');
  ++fraction;
  int remainder = 0;
  for (char& c : digits) {
    const int d = remainder * 10 + (c - '0');
    c = static_cast<char>('0' + d / 2);
    remainder = d % 2;
  }
}

std::string with_point(std::string digits, std::size_t fraction) {
  while (digits.size() < fraction + 1) {
    digits.insert(digits.begin(), '0');
  }
  std::size_t leading = 0;
  while (leading + 1 < digits.size() - fraction && digits[leading] == '0') {
    ++leading;
  }
  digits.erase(0, leading);
  if (fraction == 0) {
    return digits;
  }
  digits.insert(digits.size() - fraction, ".");
  return digits;
}

}  // namespace

std::string exact_decimal(double value) {
  std::string out(400 + double_exact_decimals, '\0');
  const auto result = std::to_chars(out.data(), out.data() + out.size(), value,
                                    std::chars_format::fixed, double_exact_decimals);
  if (result.ec != std::errc()) {
    throw std::runtime_error("to_chars failed");
  }
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

std::string exact_decimal_long(long double value) {
  if (value == 0) {
    return "0";
  }
  // value = significand * 2^exponent with a 64-bit integer significand.
  const int exponent = std::ilogb(value) - 63;
  const auto significand = static_cast<std::uint64_t>(std::scalbn(value, -exponent));
  if (std::scalbn(static_cast<long double>(significand), exponent) != value) {
    throw std::runtime_error("long double wider than 64 bits");
  }
  std::string digits = std::to_string(significand);
  std::size_t fraction = 0;
  for (int i = 0; i < exponent; ++i) {
    double_in_place(digits);
  }
  for (int i = 0; i > exponent; --i) {
    halve_in_place(digits, fraction);
  }
  return with_point(digits, fraction);
}

namespace {

// Whether the magnitude is raised, from the digits past the last place kept: `first` is the
// first of them, `rest_zero` whether all after it are zeros, `last` the last digit kept.
bool raises(fixfmt::rounding mode, bool negative, char first, bool rest_zero, char last) {
  using fixfmt::rounding;
  const bool nothing = first == '0' && rest_zero;
  const bool tie = first == '5' && rest_zero;
  const bool above = first > '5' || (first == '5' && !rest_zero);
  switch (mode) {
    case rounding::half_up:
      return first >= '5';
    case rounding::half_even:
      return above || (tie && (last - '0') % 2 == 1);
    case rounding::half_down:
      return above;
    case rounding::toward_zero:
      return false;
    case rounding::away_from_zero:
      return !nothing;
    case rounding::ceiling:
      return !negative && !nothing;
    case rounding::floor:
      return negative && !nothing;
  }
  throw std::logic_error("unknown rounding mode");
}

}  // namespace

std::string round_exact(const std::string& exact, int decimals, fixfmt::rounding mode,
                        bool negative) {
  const std::size_t point = exact.find('.');
  const std::string integer = exact.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : exact.substr(point + 1);
  const auto kept = static_cast<std::size_t>(decimals);
  if (fraction.size() < kept + 1) {
    fraction.resize(kept + 1, '0');
  }
  const bool rest_zero = fraction.find_first_not_of('0', kept + 1) == std::string::npos;
  std::string digits = integer + fraction.substr(0, kept);
  if (raises(mode, negative, fraction[kept], rest_zero, digits.back())) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[--i] = '0';
    }
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return with_point(digits, kept);
}

}  // namespace fixfmt_test
