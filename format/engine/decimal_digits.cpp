#include <format/engine/decimal_digits.h>

#include <format/engine/digit_text.h>

namespace fixfmt {
namespace detail {

void raise_last_digit(decimal_digits& number) noexcept {
  if (add_one_to_digits(number.digits, number.count)) {
    number.digits[0] = '1';  // 99...9 + 1: 10...0, one place up, as many digits
    ++number.exponent;
  }
}

// The digits stand at the places exponent, exponent - 1, ...: those at the place of the last
// decimal and up are kept.
void round_at_decimals(decimal_digits& number, int decimals, rounding rule) noexcept {
  const long long kept = number.count == 0 ? 0 : number.exponent + 1LL + decimals;
  if (kept >= number.count) {
    return;
  }
  const char first = kept >= 0 ? number.digits[static_cast<std::size_t>(kept)] : '0';
  bool nonzero_after = kept < 0;  // all the digits lie past the first dropped place
  for (long long i = kept >= 0 ? kept + 1 : 0; i < number.count && !nonzero_after; ++i) {
    nonzero_after = number.digits[i] != '0';
  }
  const dropped_part dropped = dropped_of_digits(first, nonzero_after);
  const bool odd = kept > 0 && (number.digits[static_cast<std::size_t>(kept - 1)] - '0') % 2 != 0;
  number.count = kept > 0 ? static_cast<int>(kept) : 0;
  if (rounds_up(rule, number.negative, dropped, odd)) {
    if (number.count == 0) {
      number.digits[0] = '1';  // one unit of the last decimal
      number.count = 1;
      number.exponent = -decimals;
    } else {
      raise_last_digit(number);
    }
  }
}

}  // namespace detail
}  // namespace fixfmt
