// The shortest decimal of a float, double or long double. Floats and doubles have it from their
// bits, by integer arithmetic (shortest_digits.cpp). A long double has it from exact integers: the
// interval of decimals that read back as it, between the midpoints to the neighbouring values, and
// the digits of the value over a power of ten, generated one at a time until a decimal of that
// length lies in the interval. "Reads back" is decided as a correctly rounding conversion in the
// default rounding mode reads a decimal: no call into the C library, so that neither the caller's
// rounding mode nor errno has a say.
#include <format/engine/shortest_decimal.h>

#include <format/engine/assertion.h>
#include <format/engine/big_number.h>
#include <format/engine/binary_parts.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_digits.h>
#include <format/engine/word_decimal.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace fixfmt {
namespace detail {
namespace {

// An IEEE binary format: its significand's bits (the implicit one included), the scale of its
// smallest subnormal's bit, and its largest exponent.
struct ieee_format {
  int digits;
  int lowest;
  int max_exponent;
};

constexpr ieee_format float_format{24, -149, 127};
constexpr ieee_format double_format{53, -1074, 1023};

// The `format` value equal to `parts` (positive), when there is one, as c * 2^q with c below
// 2^digits and q the scale of its last place (shortest_of_significand's form): from integers, so
// that no conversion instruction (which -ffast-math's start-up code may set to flush subnormals)
// is involved.
bool narrow_significand(const word_parts& word, const ieee_format& format, std::uint64_t& c,
                        int& q) noexcept {
  c = 0;
  q = format.lowest;
  if (word.significand == 0) {
    return true;
  }
  // The format's last place at the value's size: digits - 1 places below its top bit, but not
  // below the smallest subnormal's. No set bit may lie below it.
  const int top = word.scale + bit_length(word.significand) - 1;
  const int unit = std::max(top - (format.digits - 1), format.lowest);
  const int below = unit - word.scale;  // the significand's bits below the last place
  if (top > format.max_exponent ||
      (below > 0 && (below >= 64 || (word.significand & ((std::uint64_t{1} << below) - 1)) != 0))) {
    return false;  // not a value of that format
  }
  c = below > 0 ? word.significand >> below : word.significand << -below;  // below 2^digits
  q = unit;
  return true;
}
bool narrow_significand(const binary_parts& parts, const ieee_format& format, std::uint64_t& c,
                        int& q) noexcept {
  word_parts word{};
  return word_parts_of(parts, word) && narrow_significand(word, format, c, q);
}

// The decimals that read back as a value m * 2^scale of a format of `digits` bits: those strictly
// between the midpoints to its neighbours, below = c * 2^shift and above, and those on a midpoint
// when m is even (a tie goes to the even significand).
struct read_back_interval {
  wide_bits below;
  int below_shift;
  wide_bits above;
  int above_shift;
  wide_bits value;  // the value itself, value * 2^value_shift
  int value_shift;
  bool ends_read_back;
};

// The interval of the positive value significand * 2^scale, in a binary format of `digits`
// significant bits whose lowest bit is 2^lowest. False when the value is not one of the format's.
bool interval_of(wide_bits significand, int scale, int digits, int lowest,
                 read_back_interval& out) noexcept {
  if (significand.is_zero()) {
    return false;
  }
  const int top = scale + significand.length() - 1;
  const int unit = top - (digits - 1) > lowest ? top - (digits - 1) : lowest;  // the ulp's scale
  if (scale + significand.trailing_zeros() < unit) {
    return false;  // bits below the format's last place
  }
  const wide_bits m = unit >= scale ? significand.shifted_right(unit - scale)
                                    : significand.shifted_left(scale - unit);
  const wide_bits one{0, 1};
  const wide_bits twice = m.shifted_left(1);
  out.above = twice.plus(one);
  out.above_shift = unit - 1;
  // At the bottom of a binade, other than the lowest, the value below is half as far away.
  const bool binade_bottom = m == one.shifted_left(digits - 1) && unit > lowest;
  out.below = binade_bottom ? m.shifted_left(2).minus(one) : twice.minus(one);
  out.below_shift = binade_bottom ? unit - 2 : unit - 1;
  out.value = m;
  out.value_shift = unit;
  out.ends_read_back = (m.low & 1) == 0;
  return true;
}

wide_bits wide_of(const limb* significand) noexcept {
  wide_bits out;
  for (int i = significand_limbs - 1; i >= 0; --i) {
    out = out.shifted_left(limb_bits);
    out.low |= significand[i];
  }
  return out;
}

// A double-double's interval. It reads back only as what a decimal converts to: the value rounded
// to 106 bits (down to the smallest subnormal's bit), split into the double nearest to it and the
// rest. So its value must have no more bits than that, and its high double must be that nearest
// double (ties to even); any other pair (two doubles far apart, or a pair made by hand) has no
// decimal that reads back.
[[maybe_unused]] bool double_double_interval(const long double& value,
                                             read_back_interval& out) noexcept {
  const double_pair pair = double_pair_of(value);
  constexpr std::uint64_t magnitude = ~(std::uint64_t{1} << 63);
  if ((pair.low & magnitude) > (pair.high & magnitude)) {
    return false;
  }
  limb high_limbs[2] = {};
  limb low_limbs[2] = {};
  int high_scale = 0;
  int low_scale = 0;
  double_significand(pair.high, high_limbs, high_scale);
  double_significand(pair.low, low_limbs, low_scale);
  const wide_bits high{0, std::uint64_t{high_limbs[1]} << limb_bits | high_limbs[0]};
  wide_bits low{0, std::uint64_t{low_limbs[1]} << limb_bits | low_limbs[0]};
  if (low.is_zero()) {
    return interval_of(high, high_scale, 106, double_format.lowest, out);
  }
  const int low_zeros = low.trailing_zeros();
  low = low.shifted_right(low_zeros);
  low_scale += low_zeros;
  // The sum's bits run from the high double's top to the low one's lowest set bit: more than 106
  // of them once the low double lies more than 54 places below the high one's last.
  const int apart = high_scale - low_scale;
  if (apart > 54) {
    return false;
  }
  const bool subtract = (pair.low >> 63) != (pair.high >> 63);
  const wide_bits sum = subtract ? high.shifted_left(apart).minus(low)
                                 : high.shifted_left(apart).plus(low);  // * 2^low_scale
  if (sum.is_zero()) {
    return false;
  }
  // The high double must be the sum rounded to 53 bits, ties to even.
  const int top = low_scale + sum.length() - 1;
  const int unit = top - 52 > double_format.lowest ? top - 52 : double_format.lowest;
  const int dropped = unit - low_scale;  // 1 or more: the low double is not zero
  if (dropped <= 0 || dropped > 120) {
    return false;
  }
  wide_bits rounded = sum.shifted_right(dropped);
  const wide_bits rest = sum.minus(rounded.shifted_left(dropped));
  const wide_bits half = wide_bits{0, 1}.shifted_left(dropped - 1);
  const bool above_half = rest.high > half.high || (rest.high == half.high && rest.low > half.low);
  if (above_half || (rest == half && (rounded.low & 1) != 0)) {
    rounded = rounded.plus(wide_bits{0, 1});
  }
  const int rounded_zeros = rounded.trailing_zeros();
  const int high_zeros = high.trailing_zeros();
  if (!(rounded.shifted_right(rounded_zeros) == high.shifted_right(high_zeros)) ||
      unit + rounded_zeros != high_scale + high_zeros) {
    return false;
  }
  return interval_of(sum, low_scale, 106, double_format.lowest, out);
}

// The interval of a positive long double.
bool long_double_interval(const long double& value, read_back_interval& out) noexcept {
  if constexpr (is_double_double) {
    return double_double_interval(value, out);
  } else {
    const binary_parts parts = binary_parts_of(value);
    return interval_of(wide_of(parts.significand), parts.scale,
                       std::numeric_limits<long double>::digits, lowest_scale, out);
  }
}

// The numbers of the digit generation below: the value, the interval's ends and their distances
// to it, times a power of ten and of two, below 2^(max_exponent + 140) for a large value and below
// 2^(-lowest_scale + 140) for a small one (where the value's bits, under 2^118, are scaled by
// 10^-k < 2^(-lowest_scale + 4) with the place of the unit up to 2^-lowest_scale).
constexpr int most_scaled_bits = (std::numeric_limits<long double>::max_exponent > -lowest_scale
                                      ? std::numeric_limits<long double>::max_exponent
                                      : -lowest_scale) +
                                 140;
using scaled_number = big_number<most_scaled_bits / 32 + 2>;

template <class Number>
Number number_of(const wide_bits& x) noexcept {
  Number out;
  out.assign(x.high, x.low);
  return out;
}

// The top bits of a divisor s that estimate each quotient digit: y = floor(s / 2^t), where
// t = bit_length(s) - 60 (or 0), so that y >= 2^59 unless t = 0 (and y = s).
struct divisor_top {
  long long t;
  std::uint64_t y;
};

template <class Number>
divisor_top top_of(const Number& s) noexcept {
  const long long length = s.bit_length();
  const long long t = length > 60 ? length - 60 : 0;
  return {t, s.bits_at(t)};
}

// The next digit, floor(r / s), for r below 10 s, with r left as r mod s. The estimate from the
// top bits: x = floor(r / 2^t) < 10 (y + 1) < 2^64, and x / y is exact when t = 0, else
//   x / y <= (r / 2^t) / (s / 2^t - 1) < r / s + 10 * 2^-58    and
//   x / y >  (r / 2^t - 1) / (s / 2^t) >= r / s - 2^-59,
// so q = floor(x / y) is the digit, or one more or one less. One less than q is never too many;
// what is left after taking that many s is below 3 s, and at most two more come off.
template <class Number>
int next_digit(Number& r, const Number& s, const divisor_top& top) noexcept {
  std::uint64_t q = r.bits_at(top.t) / top.y;
  if (q > 0) {
    --q;
    r.subtract_multiple(s, static_cast<typename Number::limb>(q));
  }
  while (compare(r, s) >= 0) {
    r.subtract_multiple(s, 1);
    ++q;
  }
  return static_cast<int>(q);
}

// The shortest decimal that reads back, of those nearest to the value: the digits of the value
// over 10^k, one at a time, with exact integers, until the digits so far, or those with one more
// unit in their last place, lie in the interval (its ends included when they read back). At the
// first such place no decimal of fewer digits lies in the interval, and these two are the only
// ones of that length that can; where both do, the nearer is taken, a tie going to the even digit.
// v, low and high are the value and the interval's ends, times 2^shift; 10^k lies above high.
template <class Number>
void generate_shortest(const wide_bits& v, const wide_bits& low, const wide_bits& high, int shift,
                       long long k, bool inclusive, decimal_digits& out) noexcept {
  // r / s = v / 10^k, and m_low / s, m_high / s the distances from v to the ends.
  Number r = number_of<Number>(v);
  Number m_low = number_of<Number>(v.minus(low));
  Number m_high = number_of<Number>(high.minus(v));
  Number s;
  s.assign(0, 1);
  if (shift >= 0) {
    r.shift_left(shift);
    m_low.shift_left(shift);
    m_high.shift_left(shift);
  } else {
    s.shift_left(-static_cast<long long>(shift));
  }
  if (k >= 0) {
    multiply_by_power_of_five(s, static_cast<int>(k));
    s.shift_left(k);
  } else {
    for (Number* n : {&r, &m_low, &m_high}) {
      multiply_by_power_of_five(*n, static_cast<int>(-k));
      n->shift_left(-k);
    }
  }
  // One too large when the interval lies below 10^(k - 1): then v / 10^k is v * 10 / 10^(k - 1).
  Number sum = r;
  sum.add(m_high);
  sum.multiply_add(10, 0);
  const int top = compare(sum, s);  // 10 (r + m_high) against s
  const bool one_less = top < 0 || (top == 0 && !inclusive);
  if (one_less) {
    --k;
    r.multiply_add(10, 0);
    m_low.multiply_add(10, 0);
    m_high.multiply_add(10, 0);
  }
  out.count = 0;
  out.exponent = static_cast<int>(k - 1);
  const divisor_top top_of_s = top_of(s);
  while (out.count < decimal_capacity) {
    r.multiply_add(10, 0);
    m_low.multiply_add(10, 0);
    m_high.multiply_add(10, 0);
    const int digit = next_digit(r, s, top_of_s);
    FIXFMT_ASSERT(digit >= 0 && digit <= 9);  // the value lies below 10^k
    const int to_low = compare(r, m_low);     // r - m_low < 0: the digits so far are above low
    const int to_high = compare_sum(r, m_high, s);  // r + m_high > s: one unit more is below high
    const bool down = to_low < 0 || (to_low == 0 && inclusive);
    const bool up = to_high > 0 || (to_high == 0 && inclusive);
    out.digits[out.count++] = static_cast<char>('0' + digit);
    if (!down && !up) {
      continue;
    }
    bool raise = up;
    if (down && up) {
      sum = r;
      sum.shift_left(1);
      const int half = compare(sum, s);  // 2 r against s: the rest against half a unit
      raise = half > 0 || (half == 0 && digit % 2 != 0);
    }
    if (raise) {
      raise_last_digit(out);  // the digit plus one, ten carrying into those before it
    }
    return;
  }
}

void shortest_in(const read_back_interval& interval, decimal_digits& out) noexcept {
  // The value v, the ends low and high, all as integers times 2^shift.
  const int shift = std::min({interval.below_shift, interval.above_shift, interval.value_shift});
  const wide_bits v = interval.value.shifted_left(interval.value_shift - shift);
  const wide_bits low = interval.below.shifted_left(interval.below_shift - shift);
  const wide_bits high = interval.above.shifted_left(interval.above_shift - shift);
  // 10^k > high * 2^shift for the k below, from its bit length b: high * 2^shift < 2^b, and
  // k = floor(b * log10(2)) + 1 > b * log10(2). Since high * 2^shift >= 2^(b - 1), and
  // 10^(k - 2) <= 2^b / 10 < 2^(b - 1), k is at most one too large. b lies within
  // [lowest_scale - 2, max_exponent + 2], inside the range where the floor is exact.
  const int bits = high.length() + shift;
  FIXFMT_ASSERT(bits >= -32768 && bits <= 32768);
  const long long k = floor_log10_of_power_of_2(bits) + 1;
  // The divisor s = 10^k * 2^-shift (either power left out where its exponent is negative) is
  // below 2^(3.33 k + 1 - shift); r stays below 100 s, and r + m_high below 101 s. Where s is
  // below 2^120 all of them fit two words.
  const long long divisor_bits =
      (k > 0 ? (k * 3322 + 999) / 1000 : 0) + (shift < 0 ? -static_cast<long long>(shift) : 0) + 1;
  if (divisor_bits <= 120) {
    generate_shortest<two_word_number>(v, low, high, shift, k, interval.ends_read_back, out);
  } else {
    generate_shortest<scaled_number>(v, low, high, shift, k, interval.ends_read_back, out);
  }
}

bool shortest_long_double(const long double& value, decimal_digits& out) noexcept {
  read_back_interval interval{};
  if (!long_double_interval(value, interval)) {
    return false;
  }
  shortest_in(interval, out);
  return true;
}

// The format of a float or double that `format` names, if it names one.
const ieee_format* narrow_format(digits_from format) noexcept {
  if (format == digits_from::shortest_float) {
    return &float_format;
  }
  const bool long_double_is_double = format == digits_from::shortest_long_double &&
                                     long_double_format == long_double_layout::binary64;
  return format == digits_from::shortest_double || long_double_is_double ? &double_format : nullptr;
}

// The shortest decimal of a float or double given as `value` and its `parts`; false when the
// value is not one. Should the integer arithmetic not settle the digits, the exact search does.
bool shortest_narrow(const binary_parts& parts, const ieee_format& ieee,
                     decimal_digits& out) noexcept {
  std::uint64_t c = 0;
  int q = 0;
  if (!narrow_significand(parts, ieee, c, q)) {
    return false;
  }
  shortest_integer number{};
  if (shortest_of_significand(c, q, ieee.digits, ieee.lowest, number)) {
    put_shortest(number, parts.negative, out);
    return true;
  }
  read_back_interval interval{};
  if (!interval_of(wide_of(parts.significand), parts.scale, ieee.digits, ieee.lowest, interval)) {
    return false;
  }
  shortest_in(interval, out);
  return true;
}

}  // namespace

bool shortest_integer_of(const binary_parts& parts, digits_from format,
                         shortest_integer& out) noexcept {
  const ieee_format* ieee = narrow_format(format);
  std::uint64_t c = 0;
  int q = 0;
  return ieee != nullptr && narrow_significand(parts, *ieee, c, q) &&
         shortest_of_significand(c, q, ieee->digits, ieee->lowest, out);
}

bool shortest_integer_of(word_parts word, digits_from format, shortest_integer& out) noexcept {
  const ieee_format* ieee = narrow_format(format);
  std::uint64_t c = 0;
  int q = 0;
  return ieee != nullptr && narrow_significand(word, *ieee, c, q) &&
         shortest_of_significand(c, q, ieee->digits, ieee->lowest, out);
}

void put_shortest(const shortest_integer& number, bool negative, decimal_digits& out) noexcept {
  out.negative = negative;
  out.count = number.significand == 0 ? 0 : digit_count(number.significand);
  put_digits(out.digits, out.count, number.significand);
  out.exponent = number.significand == 0 ? 0 : number.exponent + out.count - 1;
}

bool shortest_decimal(const long double& value, digits_from format, decimal_digits& out) noexcept {
  const binary_parts parts = binary_parts_of(value);
  out.count = 0;
  out.exponent = 0;
  out.negative = parts.negative;
  if (is_zero(parts)) {
    return true;
  }
  const ieee_format* narrow = narrow_format(format);
  const bool found = narrow != nullptr ? shortest_narrow(parts, *narrow, out)
                     : format == digits_from::shortest_long_double
                         ? shortest_long_double(value, out)
                         : false;
  if (!found) {
    out.count = 0;  // no digits to read: the caller rounds from the exact value
    return false;
  }
  // No trailing zeros: the decimal is as short as it gets.
  while (out.count > 1 && out.digits[out.count - 1] == '0') {
    --out.count;
  }
  return true;
}

}  // namespace detail
}  // namespace fixfmt
