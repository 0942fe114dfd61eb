// The digit engine's common case, in a few words of state: a value whose integer part fits one
// 64-bit word and whose binary fraction fits two, rounded at any count of decimals. What it cannot
// take, fixed_decimal does.
#ifndef FIXFMT_FORMAT_ENGINE_WORD_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_WORD_DECIMAL_H

#include "../detail/inline.h"
#include "../rounding"
#include "assertion.h"
#include "binary_parts.h"
#include "decimal_digits.h"
#include "digit_text.h"
#include "rounding.h"
#include "shortest_digits.h"
#include "wide_multiply.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fixfmt {
namespace detail {

// A finite value as sign and significand * 2^scale, the significand in one word.
struct word_parts {
  std::uint64_t significand;
  int scale;
  bool negative;
};

// A double's parts, straight from its bits (no widening to long double).
inline word_parts word_parts_of(double value) noexcept {
  static_assert(std::numeric_limits<double>::is_iec559, "double is IEEE binary64");
  word_parts parts{};
  parts.significand = double_significand(bits_of(value), parts.scale);
  parts.negative = is_negative(value);
  return parts;
}

// A long double's parts, when its significand fits one word: not a double-double whose low
// double counts, nor a binary128 value with bits in its low limbs.
inline bool word_parts_of(const binary_parts& parts, word_parts& out) noexcept {
  if (parts.has_low()) {
    return false;
  }
  for (int i = 0; i + 2 < significand_limbs; ++i) {
    if (parts.significand[i] != 0) {
      return false;
    }
  }
  out.significand = std::uint64_t{parts.significand[significand_limbs - 1]} << limb_bits |
                    parts.significand[significand_limbs - 2];
  out.scale = parts.scale + limb_bits * (significand_limbs - 2);
  out.negative = parts.negative;
  return true;
}

inline bool word_parts_of(const long double& value, word_parts& out) noexcept {
  return word_parts_of(binary_parts_of(value), out);
}

// The shortest decimal of a value lies within half a unit in the last place of the value's own
// format (of a float or double widened to long double, the float's or double's). Returns that
// half unit's binary exponent (for zero, one far below any unit: zero is its own shortest decimal).
inline int shortest_window_exponent(const word_parts& parts, digits_from source) noexcept {
  int digits = std::numeric_limits<long double>::digits;
  int lowest = lowest_scale;  // the exponent of the smallest subnormal
  if (source == digits_from::shortest_float) {
    digits = std::numeric_limits<float>::digits;
    lowest = std::numeric_limits<float>::min_exponent - digits;
  } else if (source == digits_from::shortest_double) {
    digits = std::numeric_limits<double>::digits;
    lowest = std::numeric_limits<double>::min_exponent - digits;
  }
  const int top = parts.scale + bit_length(parts.significand) - 1;
  return std::max(top - (digits - 1), lowest) - 1;
}

// Whether |value| lies below half a unit of the last of `decimals` places (0 or more), so that the
// rules to the nearest round it to zero: |value| < 2^(scale + bits), and 2^(scale + bits) is at
// most 2^(-1 - ceil(10 * decimals / 3)) < 10^-decimals / 2 (10/3 > log2(10)). The shortest
// decimal of such a value lies below that power of two too, so that this holds as written. Zero
// is not taken here.
//
// With c = ceil(10 * decimals / 3) = floor((10 * decimals + 2) / 3), top <= -1 - c is
// c < -top, that is 10 * decimals + 2 < -3 * top: no division. Both sides are far inside a long
// long (decimals below 2^31, top above -2^15).
// below_half_unit(top, decimals) is that bound alone, for |value| < 2^top.
constexpr bool below_half_unit(long long top, int decimals) noexcept {
  return 10LL * decimals + 2 + 3 * top < 0;
}

inline bool too_small_to_show(const word_parts& parts, int decimals) noexcept {
  const long long top = static_cast<long long>(parts.scale) + bit_length(parts.significand);
  return parts.significand != 0 && parts.scale < 0 && below_half_unit(top, decimals);
}

// A non-zero rest past the last decimal, (high, low) / 2^128 of one unit of it, against one half.
// Counted from below_half up, with no branch: the rest is about as often above half as below.
constexpr dropped_part dropped_of(std::uint64_t high, std::uint64_t low) noexcept {
  static_assert(
      static_cast<int>(dropped_part::half) == static_cast<int>(dropped_part::below_half) + 1 &&
          static_cast<int>(dropped_part::above_half) == static_cast<int>(dropped_part::half) + 1,
      "the parts in order");
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const int from_half = static_cast<int>(high >= half);
  const int past_half =
      static_cast<int>(high > half) | (static_cast<int>(high == half) & static_cast<int>(low != 0));
  return static_cast<dropped_part>(static_cast<int>(dropped_part::below_half) + from_half +
                                   past_half);
}

// 2^window_exponent in units of 2^-64 of the last of `decimals` places (at most word_decimals),
// rounded up, and one more for a rest's bits below its top word; 0 when it is half a unit or
// more, where nothing is clear of a boundary.
inline std::uint64_t window_in_units(int decimals, int window_exponent) noexcept {
  const std::uint64_t scale = powers_of_ten[decimals];
  const int shift = window_exponent + 64;
  if (shift >= 0) {
    if (shift >= 63 || scale > (~std::uint64_t{0} >> (shift + 1))) {
      return 0;
    }
    return (scale << shift) + 1;
  }
  return (-shift >= 64 ? 0 : scale >> -shift) + 2;
}

// Whether every value within `window` (window_in_units, not 0) of the exact one rounds as it
// does: `rest` is the top word of what the exact value has past the last decimal, as a fraction
// of 2^64 of one unit of it. Only a rounding boundary within that distance can part them: half a
// unit for the rules to the nearest, a whole unit for the others.
inline bool clear_of_boundaries(std::uint64_t rest, rounding rule, std::uint64_t window) noexcept {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (rounds_to_nearest(rule)) {
    // |rest - half| with no branch: the rest is about as often above half as below. The
    // difference, taken modulo 2^64, has its top bit set when it is negative; then it is negated.
    const std::uint64_t difference = rest - half;
    const std::uint64_t negative = 0 - (difference >> 63);
    const std::uint64_t from_half = (difference ^ negative) - negative;
    return from_half > window;
  }
  // window < rest < 2^64 - 1 - window (~rest > window) in one unsigned compare, with no branch
  // between two: next to a whole unit (money under a directed rule) a rest lies as often just
  // below one as just above. The window lies below one half, so that 2 * window + 1 is a word.
  FIXFMT_ASSERT(window < half);
  return rest - window - 1 < ~(2 * window + 1);
}

// Under a rule that is not to the nearest, as written, the one multiply's rest decides with the
// rule's bias (rest_bias: 0 or all ones) taken exclusive-or with `near`, set here: the largest
// distance (in units of 2^-64 of the last of `decimals` places, at most word_decimals) from the
// value at which a decimal still reads back as it, strictly within half the value's last place in
// its format, 2^window_exponent (shortest_window_exponent), or on it where a tie goes to the
// value's even significand. That half is below half a unit, so that the decimals that read back
// hold at most one whole unit, and it is then the shortest decimal. Of the two units around the
// value, only one can part the shortest decimal's rounding from the exact value's: the one above
// under a rule that keeps the digits (a rest within `near` of it carries: rest + near), the one
// below under a rule that raises them (a rest of at most `near` stays: rest + ~near carries from
// near + 1 up). The other either is the shortest decimal, which rounds to itself as the value
// does, or does not read back and leaves it strictly between the two. Returns false, before the
// multiply, where it cannot tell: half the last place is half a unit or more, the value's bits
// reach below its format's last place (not a value of that format), or under a raising rule the
// significand is a power of two (at the bottom of a binade the interval below is half as wide).
// The branches are on the value's binade and the count of decimals, which change little from
// value to value.
inline bool written_near_distance(const word_parts& parts, int decimals, int window_exponent,
                                  bool raises, std::uint64_t& near) noexcept {
  // The word's last place must be the format's: none of its bits below it (a value of that
  // format), nor one missing (a double's own parts, or a long double's of its own format). Else,
  // rare, the shortest digits decide. Then window_exponent is parts.scale - 1, which the steps
  // below take from the scale, the multiply's own input, so that `near` is ready as soon as the
  // rest is.
  if (window_exponent + 1 != parts.scale) {
    return false;
  }
  if (raises && (parts.significand & (parts.significand - 1)) == 0) {
    return false;
  }
  // Half the last place is scale * 2^shift units; near is its floor, less one where it is a
  // whole number and the significand is odd (whose tie does not read back). That last bit
  // changes from value to value: taken with no branch.
  const std::uint64_t scale = powers_of_ten[decimals];
  const int shift = parts.scale + 63;
  const std::uint64_t odd = parts.significand & 1;
  if (shift >= 0) {
    if (shift >= 63 || scale > (~std::uint64_t{0} >> (shift + 1))) {
      return false;
    }
    near = (scale << shift) - odd;  // scale << shift is at least 1
  } else if (shift > -64) {
    const std::uint64_t whole = (scale & ((std::uint64_t{1} << -shift) - 1)) == 0 ? 1 : 0;
    near = (scale >> -shift) - (whole & odd);
  } else {
    near = 0;  // below one unit: only the value itself reads back
  }
  return true;
}

// The commonest case's digits: a fraction of one word, rounded in one multiply at up to one block
// of decimals (word_decimal::in_one_block below). Its state is a few scalars, no array, so that
// the compiler keeps it in registers where the layout is merged into the caller.
class one_block_decimal {
 public:
  // Rounds `parts` at `decimals` places by `rule` (the two in one block), from the exact binary
  // value, or, for another source, where that rounds as the value's shortest decimal does.
  // Returns false when it may round otherwise.
  bool round(const word_parts& parts, int decimals, rounding rule, digits_from source) noexcept;

  // The number of `units` of the place 10^-decimals (at most a block of decimals, units below
  // 10^19) and sign `negative`: what a caller that has rounded the digits itself (to a multiple of
  // an increment) hands to the layout.
  FIXFMT_INLINE void assign_units(std::uint64_t units, int decimals, bool negative) noexcept {
    FIXFMT_ASSERT(units < 10000000000000000000u && decimals >= 0 && decimals <= word_decimals);
    negative_ = negative;
    decimals_ = decimals;
    integer_ = units / powers_of_ten[decimals];
    block_ = units % powers_of_ten[decimals];
    integer_size_ = digit_count(integer_);
  }
  // The same from its integer part (of `integer_size` digits) and its decimals as a number.
  FIXFMT_INLINE void assign_parts(std::uint64_t integer, int integer_size, std::uint64_t block,
                                  int decimals, bool negative) noexcept {
    negative_ = negative;
    decimals_ = decimals;
    integer_ = integer;
    block_ = block;
    integer_size_ = integer_size;
  }

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept { return integer_size_; }
  std::uint64_t integer() const noexcept { return integer_; }
  std::uint64_t block() const noexcept { return block_; }  // the decimals, as a number

  FIXFMT_INLINE void put_integer(char* out) const noexcept {
    put_digits_merged(out, integer_size_, integer_);
  }
  FIXFMT_INLINE void put_block(char* out) const noexcept {
    put_digits_merged(out, decimals_, block_);
  }
  // Takes digits rounded elsewhere (an exact decimal source's): the integer part and the block of
  // `decimals` places (at most one block), which may be 10^decimals after a round up and then
  // carries into the integer part (the caller leaves it room for that).
  FIXFMT_INLINE void assign(bool negative, std::uint64_t integer, std::uint64_t block,
                            int decimals) noexcept {
    negative_ = negative;
    decimals_ = decimals;
    integer_ = integer;
    set_block(block);
  }

 private:
  void set_block(std::uint64_t block) noexcept;

  std::uint64_t integer_ = 0;
  std::uint64_t block_ = 0;
  int decimals_ = 0;
  int integer_size_ = 1;
  bool negative_ = false;
};

// A one_block_decimal made from an exact decimal source's units of one word (assign), whose
// integer part the layout writes with no branch on its count of digits from 4 to 8, nor on its
// sign: those of amounts change from one to the next, and their branches would be mispredicted
// about as often. (A binary value's common fields keep the branches, which cost nothing where
// the predictor learns them.)
class units_decimal : public one_block_decimal {
 public:
  // The integer digits as put_integer writes them, with no branch on their count from 4 to 8
  // (that of amounts, which changes from one to the next): the eight digits with leading zeros
  // made in a register, the first in its lowest byte, and the last `count` of them stored as two
  // words of four that overlap. Where the processor is not little-endian, as put_integer.
  FIXFMT_INLINE void put_short_integer(char* out) const noexcept {
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_MSC_VER)
    const int size = integer_size();
    if (size >= 4 && size <= 8) {
      const std::uint64_t digits = eight_digit_word(static_cast<std::uint32_t>(integer()));
      const auto first = static_cast<std::uint32_t>(digits >> (8 * (8 - size)));
      const auto last = static_cast<std::uint32_t>(digits >> 32);
      std::memcpy(out, &first, 4);
      std::memcpy(out + size - 4, &last, 4);
      return;
    }
#endif
    put_integer(out);
  }
};

// The value's digits, rounded: the integer part as one word, the decimals as up to seven words of
// nineteen digits each (a fraction of 128 bits has at most 128 decimals), then zeros.
class word_decimal {
 public:
  static constexpr int block_digits = word_decimals;
  static constexpr int max_blocks = (128 + block_digits - 1) / block_digits;
  // A word's twenty digits; with the zeros that follow a shortest decimal's digits, up to 64.
  static constexpr int max_integer_digits = 64;

  // Rounds `parts` at `decimals` places (0 or more) by `rule`, from the exact binary value, or,
  // for another source, where that rounds as the value's shortest decimal does. Returns false,
  // leaving the value to fixed_decimal, when it does not fit or may round otherwise.
  bool round(const word_parts& parts, int decimals, rounding rule,
             digits_from source = digits_from::exact) noexcept;

  // Takes the digits of `number`, already rounded at `decimals` places. Returns false when they do
  // not fit.
  bool take_decimal(const decimal_digits& number, int decimals) noexcept;

  // Rounds the shortest decimal `number` (of a value of that sign) at `decimals` places by `rule`
  // and takes its digits. Returns false only when they do not fit: a whole number of more than
  // max_integer_digits digits (which no rule changes).
  bool take_shortest(const shortest_integer& number, bool negative, int decimals,
                     rounding rule) noexcept;

  // Rounds a value below 1 whose fraction is too long for round() (`parts` of a value below 2^-64,
  // a tiny double say) at `decimals` places, where they show at most 37 of its digits: from 10^
  // decimals to 192 bits, in one product. Returns false where it cannot tell the digits or the
  // rounding for sure from that product (an exact tie or whole number, or a rest within 2^-63 of
  // a boundary), or the digits are more; the exact engine then takes the value.
  FIXFMT_API bool round_far(const word_parts& parts, int decimals, rounding rule) noexcept;

  // Whether round() takes `parts` at `decimals` places in one multiply, its first and commonest
  // case: a fraction of one word, at most one block of decimals.
  static bool in_one_block(const word_parts& parts, int decimals) noexcept {
    return decimals <= block_digits && parts.scale < 0 && parts.scale > -64;
  }

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }

  // The integer part's digits, without sign or leading zeros (one digit for zero).
  int integer_size() const noexcept { return integer_size_; }
  FIXFMT_INLINE void put_integer(char* out) const noexcept {
    put_digits(out, integer_size_ - integer_zeros_, integer_);
    if (integer_zeros_ != 0) {  // rare: a large value as written
      std::memset(out + integer_size_ - integer_zeros_, '0',
                  static_cast<std::size_t>(integer_zeros_));
    }
  }

  // The decimals: fraction_zeros() zeros (where the digits of a value below 1 begin far past the
  // point, as a tiny value's shortest decimal), block_count() blocks, of block_digits digits but
  // the last, then zeros.
  int fraction_zeros() const noexcept { return fraction_zeros_; }
  int block_count() const noexcept { return block_count_; }
  int block_size(int block) const noexcept {
    return block + 1 < block_count_ ? block_digits : last_block_size_;
  }
  FIXFMT_INLINE void put_block(char* out, int block) const noexcept {
    if (block + 1 < block_count_) {
      put_block_digits(out, blocks_[block]);
    } else {
      put_digits_whole(out, last_block_size_, blocks_[block]);
    }
  }
  long long trailing_zeros() const noexcept {
    const long long in_blocks =
        block_count_ == 0 ? 0 : (block_count_ - 1LL) * block_digits + last_block_size_;
    return decimals_ - fraction_zeros_ - in_blocks;
  }

 private:
  static bool split_at_point(std::uint64_t significand, int scale, std::uint64_t& integer,
                             std::uint64_t& high, std::uint64_t& low) noexcept;
  bool round_one_block(const word_parts& parts, rounding rule, digits_from source) noexcept;
  void generate(std::uint64_t& high, std::uint64_t& low) noexcept;
  void raise() noexcept;

  std::uint64_t integer_ = 0;
  std::uint64_t blocks_[max_blocks];
  int block_count_ = 0;
  int last_block_size_ = 0;
  int decimals_ = 0;
  int integer_size_ = 1;
  int integer_zeros_ = 0;   // of integer_size_, the zeros that follow integer_'s digits
  int fraction_zeros_ = 0;  // the zeros between the point and the first block
  bool negative_ = false;
};

// Splits significand * 2^scale into its integer part and its fraction (high, low) / 2^128.
// Returns false when the integer part is 2^64 or more, or the fraction has bits below 2^-128.
inline bool word_decimal::split_at_point(std::uint64_t significand, int scale,
                                         std::uint64_t& integer, std::uint64_t& high,
                                         std::uint64_t& low) noexcept {
  integer = high = low = 0;
  if (significand == 0) {
    return true;
  }
  if (scale < -128 && scale >= -191 && significand % (std::uint64_t{1} << (-128 - scale)) == 0) {
    significand >>= -128 - scale;  // drops only zeros
    scale = -128;
  }
  if (scale >= 0) {
    if (scale >= 64 || (scale > 0 && (significand >> (64 - scale)) != 0)) {
      return false;
    }
    integer = significand << scale;
  } else if (scale > -64) {
    integer = significand >> -scale;
    high = significand << (64 + scale);
  } else if (scale == -64) {
    high = significand;
  } else if (scale > -128) {
    high = significand >> (-64 - scale);
    low = significand << (128 + scale);
  } else if (scale == -128) {
    low = significand;
  } else {
    return false;
  }
  return true;
}

FIXFMT_INLINE bool word_decimal::round(const word_parts& parts, int decimals, rounding rule,
                                       digits_from source) noexcept {
  negative_ = parts.negative;
  decimals_ = decimals;
  block_count_ = 0;
  last_block_size_ = 0;
  integer_zeros_ = 0;
  fraction_zeros_ = 0;
  const bool exact = source == digits_from::exact;
  if (in_one_block(parts, decimals)) {
    return round_one_block(parts, rule, source);
  }
  // Zero and a value too small to show take the direct answer (tiny_decimal) before this; were
  // they to come here, the steps below would still give their digits, or refuse.
  if (!exact && decimals_ > block_digits) {
    return false;  // the boundary check takes one block
  }
  const std::uint64_t window =
      exact ? 0 : window_in_units(decimals_, shortest_window_exponent(parts, source));
  if (!exact && window == 0) {
    return false;
  }
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  if (!split_at_point(parts.significand, parts.scale, integer_, high, low)) {
    return false;  // a fraction past 2^-128: the slower producers take it
  }
  generate(high, low);
  // What is left past the last decimal, as a fraction (high, low) of one unit of it; none when
  // the fraction ended before it.
  const bool past_last = trailing_zeros() == 0 && (high | low) != 0;
  const dropped_part dropped = past_last ? dropped_of(high, low) : dropped_part::zero;
  if (!exact && !clear_of_boundaries(high, rule, window)) {
    return false;
  }
  const bool odd =
      ((decimals_ > 0 && block_count_ > 0 ? blocks_[block_count_ - 1] : integer_) & 1) != 0;
  if (past_last && rounds_up(rule, negative_, dropped, odd)) {
    raise();
  }
  integer_size_ = digit_count(integer_);
  return true;
}

// The commonest case, in one multiply: a fraction of one word, at most one block of decimals.
// The rest past the last decimal is then exactly scaled.low / 2^64 of one unit of it, so that for
// another source the boundary check is the general path's; where that refuses, so would it. A
// window of half a unit or more refuses before the multiply.
FIXFMT_INLINE bool one_block_decimal::round(const word_parts& parts, int decimals, rounding rule,
                                            digits_from source) noexcept {
  negative_ = parts.negative;
  decimals_ = decimals;
  std::uint64_t window = 0;
  std::uint64_t bias = rest_bias(rule, negative_);
  const bool written = source != digits_from::exact;
  const bool nearest = rounds_to_nearest(rule);
  if (written) {
    const int window_exponent = shortest_window_exponent(parts, source);
    if (nearest) {
      window = window_in_units(decimals, window_exponent);
      if (window == 0) {
        return false;
      }
    } else {
      // Next to a whole unit (a boundary of these rules), the value may be one written with
      // `decimals` places or fewer, as money is: its shortest decimal is then that unit, whatever
      // the rule keeps. Taken into the bias, with no branch on the rest: a rest lies as often
      // just below a whole unit as just above.
      std::uint64_t near = 0;
      if (!written_near_distance(parts, decimals, window_exponent, bias != 0, near)) {
        return false;
      }
      bias ^= near;
    }
  }
  integer_ = parts.significand >> -parts.scale;
  const std::uint64_t fraction = parts.significand << (64 + parts.scale);
  const wide_product scaled = multiply(fraction, powers_of_ten[decimals]);  // kept digits, rest
  if (written && nearest && !clear_of_boundaries(scaled.low, rule, window)) {
    return false;  // next to one half: the shortest digits decide
  }
  // The decision taken as a number, 0 or 1, and added: about half the values round up, so that a
  // branch on it would be mispredicted as often. Under the default rule, half_up, it is the
  // rest's top bit (half or more), the shortest way from the multiply to the digits. Under the
  // others it is the carry of the rest plus the rule's bias (rest_bias, read from the rule and
  // the sign alone, ahead of the multiply), which the compiler adds into the block with the
  // carry: one addition more than half up's shift, and no load or compare after the multiply.
  // An exact tie under half_even, rare, takes the last digit (the only rule whose tie does: see
  // rest_bias_table). With no decimals the block is 0, and one unit of it is 10^0: the carry
  // below then moves it into the integer part.
  std::uint64_t block = scaled.high + (scaled.low >> 63);
  if (rule != rounding::half_up) {
    const std::uint64_t biased = scaled.low + bias;
    block = scaled.high + (biased < scaled.low ? 1 : 0);
  }
  if (rule == rounding::half_even && scaled.low == rest_bias_table::half) {
    const bool odd = ((decimals > 0 ? scaled.high : integer_) & 1) != 0;
    block = scaled.high + (rounds_up(rule, negative_, dropped_part::half, odd) ? 1 : 0);
  }
  set_block(block);
  return true;
}

// The decimals, rounded: below 10^decimals, or just that, which carries into the integer part
// (which has room for it: the value lies below 2^63). With no decimals the block is the rounding's
// 0 or 1, added to the integer part as it is: a branch on whether it is 1, taken as often as the
// value rounds up (nearly always under the rules away from zero), was mispredicted about as often
// among values at other counts of decimals, and only once the multiply was done; the branch on
// the count of decimals is settled from the start. A carry past nines of decimals is rare.
FIXFMT_INLINE void one_block_decimal::set_block(std::uint64_t block) noexcept {
  if (decimals_ == 0) {
    integer_ += block;
    block_ = 0;
  } else {
    block_ = block;
    if (block_ == powers_of_ten[decimals_]) {
      block_ = 0;
      ++integer_;
    }
  }
  integer_size_ = digit_count(integer_);
}

FIXFMT_INLINE bool word_decimal::round_one_block(const word_parts& parts, rounding rule,
                                                 digits_from source) noexcept {
  one_block_decimal one;
  if (!one.round(parts, decimals_, rule, source)) {
    return false;
  }
  integer_ = one.integer();
  blocks_[0] = one.block();
  block_count_ = decimals_ > 0 ? 1 : 0;
  last_block_size_ = decimals_;
  integer_size_ = one.integer_size();
  return true;
}

// Writes the fraction's decimals into blocks, up to decimals_ of them or until it is used up.
inline void word_decimal::generate(std::uint64_t& high, std::uint64_t& low) noexcept {
  for (int left = decimals_; left > 0 && (high | low) != 0;) {
    const int count = std::min(left, block_digits);
    const std::uint64_t scale = powers_of_ten[count];
    // (high, low) * 10^count: the part above the point is the block, the rest the new fraction.
    const wide_product upper = multiply(high, scale);
    std::uint64_t carry = 0;
    if (low != 0) {
      const wide_product lower = multiply(low, scale);
      low = lower.low;
      high = upper.low + lower.high;
      carry = high < upper.low ? 1 : 0;
    } else {
      high = upper.low;
    }
    blocks_[block_count_++] = upper.high + carry;
    last_block_size_ = count;
    left -= count;
  }
}

// Adds one unit of the last decimal, with the carry into the integer part (which has room for
// it: a value with a fraction lies below 2^63).
inline void word_decimal::raise() noexcept {
  const int last = block_count_ - 1;
  const auto block = [this, last](int i) -> std::uint64_t& { return blocks_[last - i]; };
  const auto top = [this, last](int i) { return powers_of_ten[block_size(last - i)] - 1; };
  if (add_one_with_carry(block_count_, std::uint64_t{0}, block, top)) {
    ++integer_;
  }
}

// A value below half a unit of the last decimal, too small for two words of fraction: it rounds
// to zero, or up to one unit of the last decimal. Taken for up to max_blocks blocks of decimals.

// |value| at a count of decimals before it is rounded: integer * 10^decimals + block, and the
// rest past the last decimal, rest / 2^64 of one unit of it, exactly. For a caller that rounds
// it otherwise than at the last decimal (to a multiple of an increment), with the rule's
// decision its own.
struct unrounded_decimal {
  std::uint64_t integer;
  std::uint64_t block;  // below 10^decimals
  std::uint64_t rest;
};

// The one-block path's first step alone, for what word_decimal::in_one_block takes: the integer
// part shifted out, and the fraction of one word times 10^decimals in one multiply, whose high
// word is the decimals and whose low word the rest (the product is exact).
FIXFMT_INLINE unrounded_decimal unrounded_one_block(const word_parts& parts,
                                                    int decimals) noexcept {
  FIXFMT_ASSERT(word_decimal::in_one_block(parts, decimals));
  const std::uint64_t fraction = parts.significand << (64 + parts.scale);
  const wide_product scaled = multiply(fraction, powers_of_ten[decimals]);
  return {parts.significand >> -parts.scale, scaled.high, scaled.low};
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_WORD_DECIMAL_H
