// The shortest decimal of a float, double or long double. Floats and doubles have it from their
// bits, by integer arithmetic (shortest_digits.cpp). A long double has it from the exact engine:
// rounded to p significant digits for the fewest p at which the digits nearest to it, or those on
// its other side, read back as it. "Reads back" is decided here, exactly, against the midpoints to
// the neighbouring values, as a correctly rounding conversion in the default rounding mode reads a
// decimal: no call into the C library, so that neither the caller's rounding mode nor errno has a
// say.
#include <format/engine/shortest_decimal.h>

#include <format/engine/big_number.h>
#include <format/engine/binary_parts.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_digits.h>
#include <format/engine/word_decimal.h>

#include <algorithm>
#include <cstdint>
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
  int bias;
};

constexpr ieee_format float_format{24, -149, 127, 127};
constexpr ieee_format double_format{53, -1074, 1023, 1023};

// The bits of the `format` value equal to `parts` (positive), when there is one: built from
// integers, so that no conversion instruction (which -ffast-math's start-up code may set to flush
// subnormals) is involved.
bool exact_bits(const binary_parts& parts, const ieee_format& format,
                std::uint64_t& bits) noexcept {
  word_parts word{};
  if (!word_parts_of(parts, word)) {
    return false;
  }
  bits = 0;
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
  const std::uint64_t significand =
      below > 0 ? word.significand >> below : word.significand << -below;  // below 2^digits
  const int fraction_bits = format.digits - 1;
  bits = top >= 1 - format.bias  // normal: the top bit is the implicit one
             ? static_cast<std::uint64_t>(top + format.bias) << fraction_bits |
                   (significand & ((std::uint64_t{1} << fraction_bits) - 1))
             : significand;
  return true;
}

// 128 bits as two words, with the few operations the midpoints take.
struct wide_bits {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool is_zero() const noexcept { return (high | low) == 0; }
  int length() const noexcept { return high != 0 ? 64 + bit_length(high) : bit_length(low); }
  int trailing_zeros() const noexcept {
    int count = 0;
    for (wide_bits x = *this; !x.is_zero() && (x.low & 1) == 0; x = x.shifted_right(1)) {
      ++count;
    }
    return count;
  }
  wide_bits shifted_left(int count) const noexcept {  // count below 128
    if (count == 0) {
      return *this;
    }
    if (count >= 64) {
      return {low << (count - 64), 0};
    }
    return {high << count | low >> (64 - count), low << count};
  }
  wide_bits shifted_right(int count) const noexcept {  // count below 128
    if (count == 0) {
      return *this;
    }
    if (count >= 64) {
      return {0, high >> (count - 64)};
    }
    return {high >> count, low >> count | high << (64 - count)};
  }
  wide_bits plus(const wide_bits& other) const noexcept {
    const std::uint64_t sum = low + other.low;
    return {high + other.high + (sum < low ? 1 : 0), sum};
  }
  wide_bits minus(const wide_bits& other) const noexcept {
    return {high - other.high - (low < other.low ? 1 : 0), low - other.low};
  }
  bool operator==(const wide_bits& other) const noexcept {
    return high == other.high && low == other.low;
  }
};

// The decimals that read back as a value m * 2^scale of a format of `digits` bits: those strictly
// between the midpoints to its neighbours, below = c * 2^shift and above, and those on a midpoint
// when m is even (a tie goes to the even significand).
struct read_back_interval {
  wide_bits below;
  int below_shift;
  wide_bits above;
  int above_shift;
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

// Sizes of the numbers that the comparison forms. A decimal of n digits d * 10^k, with k from
// -(n + 4951) (below the smallest x87 subnormal) up to the largest exponent, is compared with
// c * 2^shift, c below 2^115: as d * 5^k against c when k >= 0, where d * 5^k = d * 10^k / 2^k is
// below 2^(max_exponent + 8); as d against c * 5^-k otherwise, where 5^-k < 2^(2.33 * -k).
constexpr int most_digit_limbs = decimal_capacity * 3322 / 1000 / 32 + 2;
constexpr int most_negative_exponent = decimal_capacity + 2 + (-lowest_scale) * 30103 / 100000 + 1;
constexpr int most_power_bits_below = most_negative_exponent * 2322 / 1000 + 1 + 128;
constexpr int most_power_bits_above = std::numeric_limits<long double>::max_exponent + 64;
constexpr int most_power_limbs =
    (most_power_bits_below > most_power_bits_above ? most_power_bits_below
                                                   : most_power_bits_above) /
        32 +
    2;
using digit_number = big_number<most_digit_limbs>;
using power_number = big_number<most_power_limbs>;

// Whether `number` (positive) lies in the interval: number = digits * 10^exponent against each
// midpoint c * 2^shift, as digits * 5^exponent * 2^exponent against c * 2^shift when the exponent
// is 0 or more, else as digits * 2^exponent against c * 5^-exponent * 2^shift.
bool reads_back(const decimal_digits& number, const read_back_interval& interval) noexcept {
  digit_number digits;
  digits.assign(0, 0);
  for (int i = 0; i < number.count; ++i) {
    digits.multiply_add(10, static_cast<std::uint32_t>(number.digits[i] - '0'));
  }
  const int exponent = number.exponent + 1 - number.count;
  power_number scaled;  // digits * 5^exponent, or 5^-exponent when the exponent is negative
  if (exponent >= 0) {
    scaled.assign_product(digits, 0, 1);
    scaled.multiply_by_power_of_five(exponent);
  } else {
    scaled.assign(0, 1);
    scaled.multiply_by_power_of_five(-exponent);
  }
  const auto side = [&](const wide_bits& c, int shift) {
    if (exponent >= 0) {
      digit_number bound;
      bound.assign(c.high, c.low);
      return compare_scaled(scaled, exponent, bound, shift);
    }
    power_number bound;
    bound.assign_product(scaled, c.high, c.low);
    return compare_scaled(digits, exponent, bound, shift);
  };
  const int below = side(interval.below, interval.below_shift);
  if (below < 0 || (below == 0 && !interval.ends_read_back)) {
    return false;
  }
  const int above = side(interval.above, interval.above_shift);
  return above < 0 || (above == 0 && interval.ends_read_back);
}

// The p-digit decimal nearest to `value`, or the one on its other side, if either reads back as
// it; the nearest first.
bool round_trips_at(const long double& value, const read_back_interval& interval, int precision,
                    decimal_digits& out) noexcept {
  decimal_digits below;
  const dropped_part rest = round_significant(value, precision, rounding::toward_zero, below);
  if (rest == dropped_part::zero) {
    out = below;  // exactly p digits
    return reads_back(out, interval);
  }
  decimal_digits above = below;
  raise_last_digit(above);
  const bool odd = (below.digits[below.count - 1] - '0') % 2 != 0;
  const bool nearest_above = rest > dropped_part::half || (rest == dropped_part::half && odd);
  for (const decimal_digits* candidate :
       {nearest_above ? &above : &below, nearest_above ? &below : &above}) {
    if (reads_back(*candidate, interval)) {
      out = *candidate;
      return true;
    }
  }
  return false;
}

// The fewest digits that read back are found by bisection: if p digits do, so do p + 1 (the same
// decimal with a zero more). `most` digits always do.
bool shortest_in(const long double& value, const read_back_interval& interval, int most,
                 decimal_digits& out) noexcept {
  int low = 0;  // no p <= low reads back
  int high = most;
  if (!round_trips_at(value, interval, high, out)) {
    return false;
  }
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    decimal_digits trial;
    if (round_trips_at(value, interval, middle, trial)) {
      high = middle;
      out = trial;
    } else {
      low = middle;
    }
  }
  return true;
}

bool shortest_long_double(const long double& value, decimal_digits& out) noexcept {
  read_back_interval interval{};
  if (!long_double_interval(value, interval)) {
    return false;
  }
  constexpr int most =
      is_double_double ? decimal_capacity : std::numeric_limits<long double>::max_digits10;
  return shortest_in(value, interval, most, out);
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

bool shortest_of_bits(const ieee_format& ieee, std::uint64_t bits, shortest_integer& out) noexcept {
  return &ieee == &float_format ? shortest_of_float_bits(static_cast<std::uint32_t>(bits), out)
                                : shortest_of_double_bits(bits, out);
}

// The shortest decimal of a float or double given as `value` and its `parts`; false when the
// value is not one. Should the integer arithmetic not settle the digits, the exact search does.
bool shortest_narrow(const long double& value, const binary_parts& parts, const ieee_format& ieee,
                     decimal_digits& out) noexcept {
  std::uint64_t bits = 0;
  if (!exact_bits(parts, ieee, bits)) {
    return false;
  }
  shortest_integer number{};
  if (shortest_of_bits(ieee, bits, number)) {
    put_shortest(number, parts.negative, out);
    return true;
  }
  read_back_interval interval{};
  return interval_of(wide_of(parts.significand), parts.scale, ieee.digits, ieee.lowest, interval) &&
         shortest_in(value, interval, &ieee == &float_format ? 9 : 17, out);
}

}  // namespace

bool shortest_integer_of(const binary_parts& parts, digits_from format,
                         shortest_integer& out) noexcept {
  const ieee_format* ieee = narrow_format(format);
  std::uint64_t bits = 0;
  return ieee != nullptr && exact_bits(parts, *ieee, bits) && shortest_of_bits(*ieee, bits, out);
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
  const bool found = narrow != nullptr ? shortest_narrow(value, parts, *narrow, out)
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
