#include <format/engine/fraction_decimal.h>

#include <format/engine/rounding.h>
#include <format/engine/wide_multiply.h>

namespace fixfmt {
namespace detail {

void fraction_decimal::put_integer_digits(char* out) const noexcept {
  put_digits(out, integer_size_, integer_);
}

// Sixteen decimals a multiply: f * 10^16 has the next sixteen above the point (below 10^16,
// since f < 2^64) and the new fraction below it. The last multiply takes the 0 to 15 that are
// left.
void fraction_decimal::put_decimals(char* out) const noexcept {
  constexpr std::uint64_t sixteen_digits = 10000000000000000u;
  std::uint64_t fraction = fraction_;
  int left = digits_;
  char* next = out;
  for (; left >= 16; left -= 16, next += 16) {
    const wide_product scaled = multiply(fraction, sixteen_digits);
    put_sixteen_digits(next, scaled.high);
    fraction = scaled.low;
  }
  if (left > 0) {
    const wide_product scaled = multiply(fraction, powers_of_ten[left]);
    put_digits(next, left, scaled.high);
    fraction = scaled.low;
  }
  // What is left, fraction / 2^64 of one unit of the last decimal, is not zero only when
  // decimals were dropped (digits_ == decimals_). Under half_up the decision is its top bit.
  bool up = (fraction >> 63) != 0;
  if (rule_ != rounding::half_up) {
    const bool odd = ((out[digits_ - 1] - '0') & 1) != 0;
    up = fraction != 0 && rounds_up(rule_, negative_, dropped_of(fraction, 0), odd);
  }
  if (up) {
    add_one_to_digits(out, digits_);  // never carries out (see the class comment)
  }
}

}  // namespace detail
}  // namespace fixfmt
