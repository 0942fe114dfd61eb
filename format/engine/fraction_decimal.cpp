#include <format/engine/fraction_decimal.h>

#include <format/engine/assertion.h>
#include <format/engine/rounding.h>
#include <format/engine/wide_multiply.h>

namespace fixfmt {
namespace detail {

void fraction_decimal::put_integer_digits(char* out) const noexcept {
  put_digits(out, integer_size_, integer_);
}

// Sixteen decimals a multiply: f * 10^16 has the next sixteen above the point (below 10^16,
// since f < 2^64) and the new fraction below it. The last multiply takes the 1 to 16 that are
// left, and is rounded as a number before its digits are written: the decision is then added
// as 0 or 1, with no branch on it (about half the values round up), and read from the rest with
// no store of the digits and load of the last one in between.
void fraction_decimal::put_decimals(char* out) const noexcept {
  constexpr std::uint64_t sixteen_digits = 10000000000000000u;
  FIXFMT_ASSERT(digits_ > 0);
  std::uint64_t fraction = fraction_;
  int left = digits_;
  char* next = out;
  for (; left > 16; left -= 16, next += 16) {
    const wide_product scaled = multiply(fraction, sixteen_digits);
    put_sixteen_digits(next, scaled.high);
    fraction = scaled.low;
  }
  // What is left, scaled.low / 2^64 of one unit of the last decimal, is not zero only when
  // decimals were dropped (digits_ == decimals_). The decision as in one_block_decimal::round:
  // under half_up the rest's top bit, else the carry of the rest plus the rule's bias, and a
  // tie under half_even by the last digit (whose parity is the number's).
  const wide_product scaled = multiply(fraction, powers_of_ten[left]);
  std::uint64_t last = scaled.high + (scaled.low >> 63);
  if (rule_ != rounding::half_up) {
    const std::uint64_t biased = scaled.low + rest_bias(rule_, negative_);
    last = scaled.high + (biased < scaled.low ? 1 : 0);
  }
  if (rule_ == rounding::half_even && scaled.low == rest_bias_table::half) {
    last = scaled.high +
           (rounds_up(rule_, negative_, dropped_part::half, (scaled.high & 1) != 0) ? 1 : 0);
  }
  if (last == powers_of_ten[left]) {
    // Rare: the last digits were nines, and carry into those before them. Those are there, and
    // the carry stops within them: a rest is dropped only at decimals_ > word_decimals places, of
    // which 16 at most are left here, and no carry reaches the integer part (see the class
    // comment).
    FIXFMT_ASSERT(digits_ > left);
    put_digits(next, left, 0);
    const bool out_of_digits = add_one_to_digits(out, digits_ - left);
    FIXFMT_ASSERT(!out_of_digits);
    static_cast<void>(out_of_digits);
    return;
  }
  put_digits(next, left, last);
}

}  // namespace detail
}  // namespace fixfmt
