#include "exact_reference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fixfmt_test {
namespace {

// A fault of the reference itself, not of the code under test.
[[noreturn]] void reference_fault(const char* what) {
#if FIXFMT_HAS_EXCEPTIONS
  throw std::logic_error(what);
#else
  std::fprintf(stderr, "exact reference: %s\n", what);
  std::abort();
#endif
}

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
    reference_fault("to_chars failed");
  }
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

namespace {

// Sums and differences of non-negative decimal integers, as digit strings.
std::string add_decimal(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    sum.insert(sum.begin(), static_cast<char>('0' + (x + y + carry) % 10));
    carry = (x + y + carry) / 10;
  }
  return sum;
}

// a - b for a >= b.
std::string subtract_decimal(const std::string& a, const std::string& b) {
  std::string difference = a;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char& digit = difference[a.size() - 1 - i];
    int d = (digit - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0 ? 1 : 0;
    digit = static_cast<char>('0' + d + 10 * borrow);
  }
  if (borrow != 0) {
    reference_fault("negative difference");
  }
  return difference;
}

struct binary_term {
  std::int64_t significand;  // signed
  int exponent;              // the term is significand * 2^exponent
};

binary_term term_of(double part) {
  int exponent = 0;
  const double fraction = std::frexp(part, &exponent);  // part = fraction * 2^exponent
  return {static_cast<std::int64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

constexpr bool is_double_double =
    std::numeric_limits<long double>::digits == 106 && sizeof(long double) == 2 * sizeof(double);

// A double-double is read from its bytes, high double first, and not split by arithmetic, so
// that a split by the same arithmetic as the code under test cannot agree with it by mistake.
[[maybe_unused]] std::vector<binary_term> double_double_terms(long double value) {
  double parts[2];
  std::memcpy(parts, &value, sizeof parts);
  if (static_cast<long double>(parts[0]) + parts[1] != value ||
      std::fabs(parts[1]) > std::fabs(parts[0])) {
    reference_fault("a double-double whose bytes are not (high, low)");
  }
  std::vector<binary_term> terms = {term_of(parts[0])};
  if (parts[1] != 0) {
    terms.push_back(term_of(parts[1]));
  }
  return terms;
}

// Peels a finite long double into doubles, each exact, whatever the long double's format: the
// nearest double, then the nearest double to what is left, until nothing is. Formats wider than a
// double's range are first scaled into it (exact: only the exponent changes); a double-double's
// parts are its two doubles.
std::vector<binary_term> peel(long double value, int& scale) {
  scale = 0;
  if constexpr (is_double_double) {
    return double_double_terms(value);
  }
  if (std::numeric_limits<long double>::max_exponent > std::numeric_limits<double>::max_exponent) {
    scale = std::ilogb(value);
    value = std::scalbn(value, -scale);
  }
  std::vector<binary_term> terms;
  for (int round = 0; value != 0; ++round) {
    if (round == 8) {
      reference_fault("the value did not peel into doubles");
    }
    const auto part = static_cast<double>(value);
    value -= part;
    terms.push_back(term_of(part));
  }
  return terms;
}

}  // namespace

std::string exact_decimal_long(long double value) {
  if (value == 0) {
    return "0";
  }
  int scale = 0;
  const std::vector<binary_term> terms = peel(value, scale);
  int lowest = terms.front().exponent;
  for (const binary_term& t : terms) {
    lowest = std::min(lowest, t.exponent);
  }
  // value = (sum of significand * 2^(exponent - lowest)) * 2^(lowest + scale)
  std::string positive = "0";
  std::string negative = "0";
  for (const binary_term& t : terms) {
    std::string digits = std::to_string(t.significand < 0 ? -t.significand : t.significand);
    for (int i = lowest; i < t.exponent; ++i) {
      double_in_place(digits);
    }
    (t.significand < 0 ? negative : positive) =
        add_decimal(t.significand < 0 ? negative : positive, digits);
  }
  std::string digits = subtract_decimal(positive, negative);
  std::size_t fraction = 0;
  const int exponent = lowest + scale;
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
    case rounding::half_ceiling:
      return above || (tie && !negative);
    case rounding::half_floor:
      return above || (tie && negative);
  }
  reference_fault("unknown rounding mode");
}

}  // namespace

void add_one_to_digits(std::string& digits) {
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
    add_one_to_digits(digits);
  }
  return with_point(digits, kept);
}

std::string plain_from_scientific(const std::string& scientific) {
  const std::size_t e = scientific.find('e');
  const std::size_t sign = scientific[0] == '-' ? 1 : 0;
  std::string digits = scientific.substr(sign, e - sign);
  if (digits.size() > 1) {
    digits.erase(1, 1);  // the point
  }
  const long whole = std::strtol(scientific.c_str() + e + 1, nullptr, 10) + 1;
  if (whole <= 0) {
    return "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
  }
  if (static_cast<std::size_t>(whole) >= digits.size()) {
    return digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
  }
  return digits.substr(0, static_cast<std::size_t>(whole)) + "." +
         digits.substr(static_cast<std::size_t>(whole));
}

}  // namespace fixfmt_test
