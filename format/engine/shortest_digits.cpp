// The shortest decimal of a float or double, from its bits.
//
// A positive value v = c * 2^q reads back from every decimal strictly between the midpoints to its
// neighbours, and from the midpoints themselves when c is even (a tie goes to the even
// significand). In units of 2^(q-2) the value is 4c, the upper midpoint 4c + 2, and the lower one
// 4c - 2, or 4c - 1 at the bottom of a binade (other than the lowest), where the value below is
// half as far away. The interval is 2^q wide (3/4 of that at a binade's bottom).
//
// With k the largest integer such that 10^k is at most that width, the interval is between 1 and
// 10 units of 10^k wide. So it holds at most one multiple of 10^(k+1), and if it holds one, that
// is the shortest decimal (a decimal with fewer digits still would be such a multiple too). If it
// holds none, it holds at least one multiple of 10^k (it is at least one unit wide) and may hold up
// to ten, all of as many digits: the shortest decimal is the one nearest to v. That is one of the
// two that bracket v, floor(v / 10^k) and the next: any other lies beyond one of them, which lies
// between it and v and so is in the interval too, and nearer. So only those two are tested, and
// where both are in, the nearer is taken. The tests need only floor(v / 10^k) and the midpoints
// against multiples of 10^k, which come from one scaled multiply each, below.
#include <format/engine/shortest_digits.h>

#include <format/detail/inline.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_powers.h>
#include <format/engine/wide_multiply.h>

namespace fixfmt {
namespace detail {
namespace {

// n * 2^q / 10^k, as n * 2^shift * g(k) / 2^128 with g(k) the table's 10^-k to 126 bits (rounded
// up, by at most 1) and shift = q + floor(log2(10^-k)) + 3, from 3 to 6 for every float and double
// (10^k <= 2^q < 10^(k+1), or 10^k <= 3/4 * 2^q at a binade's bottom, puts floor(log2(10^-k))
// between -q and -q + 3). n * 2^shift < 2^56 * 2^6 fits a word, and the quotient, below 40 * 2^53,
// does too.
//
// The result is rounded to odd: floor, with the lowest bit set when the quotient is not a whole
// number. Against the multiples of 4 that it is compared with, that answers every comparison as the
// exact quotient does, and so does the exact quotient when it is a whole number. The rounding up of
// g moves the computed product above the exact one by at most n * 2^shift / 2^128 (its fraction
// in the low 128 bits of the product): only when that fraction is no larger than this could the two
// lie on either side of a whole number. Then the exact quotient is checked for being whole, and if
// it is not, the digits are left to the exact search (returns false).
struct scaled_value {
  std::uint64_t rounded;  // the quotient rounded to odd, or itself when it is a whole number
  bool settled;
};

// Whether n * 2^q / 10^k is a whole number: 5^k must divide n when k > 0, and the power of two
// that remains, 2^(q - k), must not leave a fraction.
bool is_whole(std::uint64_t n, int q, int k) noexcept {
  if (k > 0) {
    if (k > 27) {  // 5^28 > 2^64 > n
      return false;
    }
    std::uint64_t five_to_k = 1;
    for (int i = 0; i < k; ++i) {
      five_to_k *= 5;
    }
    if (n % five_to_k != 0) {
      return false;
    }
    n /= five_to_k;
  }
  const int twos = q - k;  // 10^-k leaves 5^-k (whole) times 2^-k when k <= 0
  return twos >= 0 || (-twos < 64 && (n & ((std::uint64_t{1} << -twos) - 1)) == 0);
}

FIXFMT_INLINE scaled_value scale(const std::uint64_t (&g)[2], std::uint64_t n, int shift, int q,
                                 int k) noexcept {
  const std::uint64_t factor = n << shift;
  const wide_product high = multiply(g[0], factor);
  const wide_product low = multiply(g[1], factor);
  const std::uint64_t middle = high.low + low.high;
  const std::uint64_t whole = high.high + (middle < high.low ? 1 : 0);
  if (middle == 0 && low.low <= factor) {  // too close above a whole number to tell
    return {whole, is_whole(n, q, k)};
  }
  return {whole | 1, true};  // not a whole number: floor with the lowest bit set
}

// At most 31 trailing zeros are taken off, in steps of 16, 8, 4, 2 and 1: a significand here has
// at most 17 digits, none of them zero at the top.
std::uint64_t without_trailing_zeros(std::uint64_t significand, int& exponent) noexcept {
  if (significand % 10 != 0) {
    return significand;  // the common case: a shorter decimal's first zero is off already
  }
  for (int step = 16; step > 0; step /= 2) {
    const std::uint64_t unit = powers_of_ten[step];
    if (significand % unit == 0) {
      significand /= unit;
      exponent += step;
    }
  }
  return significand;
}

// The shortest decimal of c * 2^q (c > 0); see the top of the file. The midpoints' test against a
// multiple m of 10^k is 4m >= lower (the lower rounded to odd, plus one when c is odd and the ends
// do not read back), likewise above.
bool shortest_of(std::uint64_t c, int q, bool binade_bottom, shortest_integer& out) noexcept {
  const int k =
      binade_bottom ? floor_log10_of_three_quarters_power_of_2(q) : floor_log10_of_power_of_2(q);
  const int shift = q + floor_log2_of_power_of_10(-k) + 3;
  const std::uint64_t(&g)[2] = shortest_powers[k - shortest_lowest_k];
  const scaled_value value = scale(g, 4 * c, shift, q, k);
  const scaled_value lower = scale(g, 4 * c - (binade_bottom ? 1 : 2), shift, q, k);
  const scaled_value upper = scale(g, 4 * c + 2, shift, q, k);
  if (!value.settled || !lower.settled || !upper.settled) {
    return false;
  }
  // The tests are taken as numbers and the answer chosen with no branch on them: whether a
  // shorter decimal is in, and which of the two that bracket v is, change from value to value as
  // often as not (at 17 digits about a third of the values have a shorter decimal).
  const std::uint64_t open = c & 1;
  const std::uint64_t least = lower.rounded + open;  // 4m at least this
  const std::uint64_t most = upper.rounded - open;   // and at most this (upper.rounded >= 4)
  const auto holds = [least, most](std::uint64_t m) {
    return static_cast<unsigned>(least <= 4 * m) & static_cast<unsigned>(4 * m <= most);
  };
  const std::uint64_t below = value.rounded / 4;  // floor(v / 10^k)
  // A multiple of 10^(k+1) around v, the one below or the one above (none below 10^(k+1), where
  // a one-digit decimal is the nearer of the two that bracket v).
  const std::uint64_t tens = below / 10;
  const unsigned tens_in = holds(10 * tens);
  const unsigned shorter = static_cast<unsigned>(below >= 10) & (tens_in | holds(10 * tens + 10));
  // Else of the two that bracket v, the one that is in, or where both are, the nearer to v
  // (against their midpoint; a tie to even).
  const std::uint64_t middle = 4 * below + 2;
  const unsigned below_nearer =
      static_cast<unsigned>(value.rounded < middle) |
      (static_cast<unsigned>(value.rounded == middle) & static_cast<unsigned>(below % 2 == 0));
  const unsigned take_below = holds(below) & ((holds(below + 1) ^ 1U) | below_nearer);
  // The shorter decimal, where there is one, in units of 10^(k+1), with one zero off: the two
  // that bracket v end in no zero (a multiple of ten among them would be a shorter one) but where
  // below is 9.
  const std::uint64_t bracket = below + 1 - take_below;
  const std::uint64_t shortened = tens + 1 - tens_in;
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(shorter);
  const std::uint64_t digits = (bracket & ~mask) | (shortened & mask);
  out.exponent = k + static_cast<int>(shorter);
  out.significand = without_trailing_zeros(digits, out.exponent);
  return true;
}

}  // namespace

bool shortest_of_significand(std::uint64_t c, int q, int digits, int lowest,
                             shortest_integer& out) noexcept {
  if (c == 0) {
    out = {0, 0};
    return true;
  }
  // The bottom of a binade, other than the lowest normal one, whose neighbour below is as near.
  return shortest_of(c, q, c == std::uint64_t{1} << (digits - 1) && q > lowest, out);
}

namespace {

// An IEEE binary format of `digits` significand bits (the implicit one included).
template <int digits, int exponent_bits>
bool shortest_of_bits(std::uint64_t bits, shortest_integer& out) noexcept {
  constexpr int fraction_bits = digits - 1;
  constexpr int bias = (1 << (exponent_bits - 1)) - 1;
  constexpr int lowest = 1 - bias - fraction_bits;  // the scale of the smallest subnormal's bit
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  const int exponent = static_cast<int>(bits >> fraction_bits) & ((1 << exponent_bits) - 1);
  if (exponent == 0) {  // zero or a subnormal
    return shortest_of_significand(fraction, lowest, digits, lowest, out);
  }
  const std::uint64_t c = fraction | std::uint64_t{1} << fraction_bits;
  return shortest_of_significand(c, lowest + exponent - 1, digits, lowest, out);
}

}  // namespace

bool shortest_of_double_bits(std::uint64_t bits, shortest_integer& out) noexcept {
  return shortest_of_bits<53, 11>(bits, out);
}

bool shortest_of_float_bits(std::uint32_t bits, shortest_integer& out) noexcept {
  return shortest_of_bits<24, 8>(bits, out);
}

}  // namespace detail
}  // namespace fixfmt
