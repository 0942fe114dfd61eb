// An independent reference for the formatter's digits: exact decimal expansions of binary
// floating-point values, computed by other means, and decimal half-up rounding of such strings.
#ifndef FIXFMT_TESTS_EXACT_REFERENCE_H
#define FIXFMT_TESTS_EXACT_REFERENCE_H

#include <string>

namespace fixfmt_test {

// The exact value of a finite, non-negative double as "digits.digits", from std::to_chars with
// enough precision that nothing is rounded.
std::string exact_decimal(double value);

// The exact value of a finite, non-negative long double, by doubling or halving the decimal
// string of its integer significand.
std::string exact_decimal_long(long double value);

// Rounds an exact "digits.digits" string half up to `decimals` places: "I" alone for 0 places,
// else "I.DDD" with exactly `decimals` digits.
std::string round_half_up(const std::string& exact, int decimals);

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_EXACT_REFERENCE_H
