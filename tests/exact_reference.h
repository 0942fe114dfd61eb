// An independent reference for the formatter's digits: exact decimal expansions of binary
// floating-point values, computed by other means, and decimal half-up rounding of such strings.
#ifndef FIXFMT_TESTS_EXACT_REFERENCE_H
#define FIXFMT_TESTS_EXACT_REFERENCE_H

#include <format/fixed_field>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace fixfmt_test {

// The exact value of a finite, non-negative double as "digits.digits", from std::to_chars with
// enough precision that nothing is rounded.
std::string exact_decimal(double value);

// The exact value of a finite, non-negative long double of any format: peeled into doubles whose
// exact expansions are added, by doubling or halving decimal strings.
std::string exact_decimal_long(long double value);

// Rounds an exact "digits.digits" string, the magnitude of a value of the given sign, to
// `decimals` places by `mode`: "I" alone for 0 places, else "I.DDD" with exactly `decimals`
// digits. No sign is written.
std::string round_exact(const std::string& exact, int decimals, fixfmt::rounding mode,
                        bool negative);

// Adds one to a string of decimal digits, carrying ("199" becomes "200", "99" becomes "100").
void add_one_to_digits(std::string& digits);

// The decimal that std::to_chars's scientific text ("-1.2345e-07") stands for, as the magnitude's
// "digits.digits" (or "digits" for a whole number), for round_exact.
std::string plain_from_scientific(const std::string& scientific);

// The widest unsigned integer type the compiler has: what any integer's magnitude fits in.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 widest_unsigned;
#else
using widest_unsigned = unsigned long long;
#endif

// An integer's decimal text ("-123"), by repeated division of its magnitude: no formatting or
// parsing on the way.
template <class Int>
std::string decimal_of(Int value) {
  const bool negative = Int(-1) < Int(0) && value < Int(0);
  widest_unsigned magnitude = static_cast<widest_unsigned>(value);  // modulo 2^N
  if (negative) {
    magnitude = widest_unsigned{0} - magnitude;
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

// A table's expected texts, one a rule in the order of fixfmt::rounding_rules, separated by
// spaces; a single text stands for every rule.
inline std::vector<std::string> split_by_rule(const char* texts) {
  std::vector<std::string> out;
  const std::string all = texts;
  for (std::size_t at = 0; at <= all.size();) {
    const std::size_t end = std::min(all.find(' ', at), all.size());
    out.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  if (out.size() == 1) {
    out.resize(std::size(fixfmt::rounding_rules), out[0]);
  }
  return out;
}

inline std::string round_half_up(const std::string& exact, int decimals) {
  return round_exact(exact, decimals, fixfmt::rounding::half_up, false);
}

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_EXACT_REFERENCE_H
