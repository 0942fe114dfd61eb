// The exact decimal sources' digits: a number given as decimal digits (a decimal_string's text,
// or a scaled integer's units written into a small buffer), rounded at a count of decimals by a
// rule, and read straight from those digits while the layout writes it. Nothing is copied and no
// memory grows with the text: the rounding is a cut, one raised digit and zeros after it.
//
// What other forms need of a source, in one place (each takes a decimal_text that scan_decimal
// found, or that scaled_source_text made):
//   (a) with_source_digits(text, decimals, rule, use): use(number) with its digits at `decimals`
//       places (0 or more) by `rule`: a units_decimal where the number fits one word at up to
//       19 places, else a source_decimal;
//   (b) source_exponent(text, exponent): the exact decimal exponent of its first non-zero digit
//       (10^exponent <= |value| < 10^(exponent + 1)); false for zero;
//   (c) source_cut_at(text, places): the class of what lies past `places` decimals (any count,
//       negative ones cut in the integer part), and whether the last digit kept is odd.
#ifndef FIXFMT_FORMAT_ENGINE_SOURCE_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_SOURCE_DECIMAL_H

#include "../detail/inline.h"
#include "../parse/decimal_text.h"
#include "../rounding"
#include "assertion.h"
#include "decimal_digits.h"
#include "digit_text.h"
#include "rounding.h"
#include "whole_decimal.h"
#include "word_decimal.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace fixfmt {
namespace detail {

// a + b, saturated at the ends of long long: a text's counts, a saturated exponent and a count
// of decimals are summed this way, so that no sum overflows whatever they are.
constexpr long long saturating_sum(long long a, long long b) noexcept {
  if (b > 0 && a > LLONG_MAX - b) {
    return LLONG_MAX;
  }
  if (b < 0 && a < LLONG_MIN - b) {
    return LLONG_MIN;
  }
  return a + b;
}

// The digits of a number in text as one string: the integer digits, then the fraction digits,
// index 0 the first. The digit at index k stands at the place 10^(point - 1 - k); past either end
// of the string stand zeros.
class source_digits {
 public:
  explicit source_digits(const decimal_text& text) noexcept
      : text_(text),
        integer_count_(text.integer_last - text.integer_first),
        count_(integer_count_ + (text.fraction_last - text.fraction_first)),
        point_(saturating_sum(integer_count_, text.exponent)) {}

  long long count() const noexcept { return count_; }
  long long point() const noexcept { return point_; }
  long long fraction_count() const noexcept { return count_ - integer_count_; }
  bool negative() const noexcept { return text_.negative; }
  long long exponent() const noexcept { return text_.exponent; }

  // The digit at index k, '0' outside the string.
  char at(long long k) const noexcept {
    if (k < 0 || k >= count_) {
      return '0';
    }
    return k < integer_count_ ? text_.integer_first[k] : text_.fraction_first[k - integer_count_];
  }

  // Calls run.text(pointer, size) for the text of [from, to), within the string, in its pieces
  // (the integer digits and the fraction digits lie apart, around the point).
  template <class Run>
  void for_each_text(long long from, long long to, Run& run) const {
    FIXFMT_ASSERT(0 <= from && to <= count_);
    if (from < integer_count_ && from < to) {
      const long long end = std::min(to, integer_count_);
      run.text(text_.integer_first + from, static_cast<std::size_t>(end - from));
      from = end;
    }
    if (from < to) {
      run.text(text_.fraction_first + (from - integer_count_), static_cast<std::size_t>(to - from));
    }
  }

  // The first index in [from, to) (within the string) whose digit is not 0; `to` where there is
  // none.
  long long first_nonzero(long long from, long long to) const noexcept {
    for (; from < to; ++from) {
      if (at(from) != '0') {
        return from;
      }
    }
    return to;
  }

  // The last index below `to` (within the string) whose digit is not 9; -1 where there is none.
  long long last_not_nine(long long to) const noexcept {
    for (long long k = to - 1; k >= 0; --k) {
      if (at(k) != '9') {
        return k;
      }
    }
    return -1;
  }

 private:
  decimal_text text_;
  long long integer_count_;
  long long count_;
  long long point_;
};

// What lies past a cut of a source's digits: the dropped part's class and whether the last digit
// kept is odd (a zero in front of the digits, or past them, is even).
struct source_cut {
  dropped_part dropped;
  bool odd;
};

// The cut before index `kept` of the digit string (any index: before the string, every digit is
// dropped, in front of them a zero; past it, nothing is).
inline source_cut cut_before(const source_digits& digits, long long kept) noexcept {
  source_cut cut{dropped_part::zero, ((digits.at(kept - 1) - '0') & 1) != 0};
  if (kept >= digits.count()) {
    return cut;
  }
  if (kept < 0) {
    const bool nonzero = digits.first_nonzero(0, digits.count()) < digits.count();
    cut.dropped = nonzero ? dropped_part::below_half : dropped_part::zero;
    return cut;
  }
  const bool rest = digits.first_nonzero(kept + 1, digits.count()) < digits.count();
  cut.dropped = dropped_of_digits(digits.at(kept), rest);
  return cut;
}

// (c): the cut at `places` decimals (any count; -2 cuts at the hundreds).
inline source_cut source_cut_at(const decimal_text& text, long long places) noexcept {
  const source_digits digits(text);
  return cut_before(digits, saturating_sum(digits.point(), places));
}

// (b): the decimal exponent of the first non-zero digit; false for zero. Exact but where the
// text's exponent saturated (at exponent_bound, far past any count of digits written).
inline bool source_exponent(const decimal_text& text, long long& exponent) noexcept {
  const source_digits digits(text);
  const long long first = digits.first_nonzero(0, digits.count());
  if (first == digits.count()) {
    return false;
  }
  exponent = saturating_sum(digits.point(), -1 - first);
  return true;
}

// A source's digits rounded at `decimals` places (0 or more) by a rule: its digit string kept up
// to keep (unchanged before it), then, where the rule raised it, the digit at keep raised by one
// (a zero in front of the digits becomes 1), then zeros. The carry of a raise runs over the nines
// before the cut: the raised digit is the last one kept that is not 9, and the nines after it
// become zeros; where all are nines, a 1 stands in front of them, so that the integer part may
// grow by a digit, which integer_size() counts before the layout writes.
class source_decimal {
 public:
  // The most integer digits written: the layout counts them in an int. fits() says whether the
  // rounded number has no more; one that has more is too long for any output (to_chars gives
  // value_too_large).
  static constexpr long long max_integer_size = INT_MAX;

  source_decimal(const decimal_text& text, int decimals, rounding rule) noexcept
      : digits_(text), decimals_(decimals) {
    FIXFMT_ASSERT(decimals >= 0);
    const long long point = digits_.point();
    const long long kept = saturating_sum(point, decimals);
    const source_cut cut = cut_before(digits_, kept);
    const bool up = cut.dropped != dropped_part::zero &&
                    rounds_up(rule, digits_.negative(), cut.dropped, cut.odd);
    keep_ = std::min(kept, digits_.count());
    if (up) {
      // A dropped part that is not zero leaves kept below count(): the digits before the cut are
      // all in the string.
      const long long raised = digits_.last_not_nine(keep_);
      keep_ = raised >= 0 ? raised : std::min(keep_, 0LL) - 1;
      raised_ = raised >= 0 ? static_cast<char>(digits_.at(raised) + 1) : '1';
    }
    // The first non-zero digit of the rounded string: among those kept, else the raised one.
    const long long unchanged = std::max(0LL, keep_);
    const long long first = digits_.first_nonzero(0, unchanged);
    const bool none = first == unchanged && raised_ == '\0';
    const long long leading = first < unchanged ? first : keep_;
    zero_ = none;
    integer_size_ = none || leading >= point ? 1 : point - leading;
  }

  bool negative() const noexcept { return digits_.negative(); }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept {
    return static_cast<int>(std::min(integer_size_, max_integer_size));
  }
  bool fits() const noexcept { return integer_size_ <= max_integer_size; }

  // Whether the rounded number is zero (of either sign).
  bool is_zero() const noexcept { return zero_; }

  // The rounded digits of [from, to), in runs: run.text(pointer, size) for digits of the text,
  // run.zeros(count) for zeros, run.digit(c) for the raised digit.
  template <class Run>
  void for_each_run(long long from, long long to, Run& run) const {
    long long at = from;
    const long long unchanged = std::min(to, keep_);
    if (at < unchanged) {
      const long long zeros = std::min(unchanged, 0LL) - at;  // in front of the digit string
      if (zeros > 0) {
        run.zeros(zeros);
        at += zeros;
      }
      if (at < unchanged) {
        digits_.for_each_text(at, unchanged, run);
        at = unchanged;
      }
    }
    if (at < to && at == keep_ && raised_ != '\0') {
      run.digit(raised_);
      ++at;
    }
    if (at < to) {
      run.zeros(to - at);
    }
  }

  // The integer digits' runs, then the decimals'.
  template <class Run>
  void for_each_integer_run(Run& run) const {
    const long long point = digits_.point();
    for_each_run(point - integer_size_, point, run);
  }
  template <class Run>
  void for_each_decimal_run(Run& run) const {
    const long long point = digits_.point();
    for_each_run(point, point + decimals_, run);
  }

 private:
  source_digits digits_;
  long long keep_ = 0;
  long long integer_size_ = 1;
  int decimals_;
  char raised_ = '\0';
  bool zero_ = false;
};

// The count of decimals a source writes as it is, with no count asked: those of its text, less
// its exponent, 0 for none (saturated, so that a count past an int's range shows as one).
inline long long own_decimals(const decimal_text& text) noexcept {
  const long long fraction = text.fraction_last - text.fraction_first;
  const long long places =
      saturating_sum(fraction, text.exponent == LLONG_MIN ? LLONG_MAX : -text.exponent);
  return places > 0 ? places : 0;
}

// Whether [first, first + size) is one number, whole (a decimal_string's text must be), and where
// its parts lie.
inline bool read_whole_text(const char* first, std::size_t size, decimal_text& text) noexcept {
  return scan_decimal(first, first + size, text) && text.end == first + size;
}

// The room for a scaled integer's digits: 39 for the largest 128-bit magnitude.
constexpr int units_digits_room = 40;

// A scaled integer as a short decimal text with an exponent: the units' digits in `buffer`, the
// exponent -scale (an int's negation, which a long long holds for INT_MIN too).
inline decimal_text scaled_source_text(std::uint64_t high, std::uint64_t low, bool negative,
                                       int scale, char (&buffer)[units_digits_room]) noexcept {
  int size = 0;
  if (high == 0) {  // a word's digits (one for zero)
    size = digit_count(low);
    put_digits(buffer, size, low);
  } else {  // two words', in blocks of nineteen
    whole_decimal whole;
    whole.assign(high, low, false, 0);
    size = whole.integer_size();
    whole.put_integer(buffer);
  }
  FIXFMT_ASSERT(size >= 1 && size < units_digits_room);
  decimal_text text{};
  text.integer_first = buffer;
  text.integer_last = buffer + size;
  text.fraction_first = text.integer_last;
  text.fraction_last = text.integer_last;
  text.exponent = -static_cast<long long>(scale);
  text.negative = negative;
  text.end = text.integer_last;
  return text;
}

// value / 10^exponent (0 to 19), by a division by a constant for each exponent: a multiply and
// a shift, where a division by a power read from a table takes the processor's slow divide.
template <int exponent = 0>
FIXFMT_INLINE std::uint64_t divide_by_power(std::uint64_t value, int power) noexcept {
  if constexpr (exponent > word_decimals) {
    return 0;  // not reached: the power is at most word_decimals
  } else {
    if (power == exponent) {
      return value / powers_of_ten[exponent];
    }
    return divide_by_power<exponent + 1>(value, power);
  }
}

// The commonest source, in a few words: units of one word at a scale of 0 to 19, rounded at 0 to
// 19 decimals, as a units_decimal (the integer part and one block). False, having set
// nothing, for any other.
FIXFMT_INLINE bool round_word_units(std::uint64_t units, bool negative, int scale, int decimals,
                                    rounding rule, units_decimal& number) noexcept {
  if (static_cast<unsigned>(scale) > word_decimals ||
      static_cast<unsigned>(decimals) > word_decimals) {
    return false;
  }
  const std::uint64_t unit = powers_of_ten[scale];
  const std::uint64_t integer = divide_by_power(units, scale);
  const std::uint64_t fraction = units - integer * unit;  // below 10^scale
  if (decimals >= scale) {
    // Every digit kept, and zeros after them: below 10^decimals, which a word holds.
    number.assign(negative, integer, fraction * powers_of_ten[decimals - scale], decimals);
    return true;
  }
  // scale - decimals places dropped, from 1 to 19: their value against half of 10^places. With
  // scale 1 or more, the integer part lies below 2^64 / 10, which has room for the carry.
  const std::uint64_t dropped_unit = powers_of_ten[scale - decimals];
  const std::uint64_t kept = divide_by_power(fraction, scale - decimals);
  const std::uint64_t rest = fraction - kept * dropped_unit;
  const std::uint64_t half = dropped_unit / 2;
  const auto dropped = static_cast<dropped_part>(
      static_cast<int>(rest != 0) + static_cast<int>(rest >= half) + static_cast<int>(rest > half));
  const bool odd = ((decimals > 0 ? kept : integer) & 1) != 0;
  number.assign(negative, integer, kept + (rounds_up(rule, negative, dropped, odd) ? 1 : 0),
                decimals);
  return true;
}

// A text of at most 19 digits as units of one word at a scale (its fraction digits less its
// exponent, when that lies from 0 to 19); false for any other.
inline bool word_units_of(const decimal_text& text, std::uint64_t& units, int& scale) noexcept {
  const long long integer_count = text.integer_last - text.integer_first;
  const long long fraction_count = text.fraction_last - text.fraction_first;
  if (integer_count + fraction_count > word_decimals || text.exponent > word_decimals ||
      text.exponent < -word_decimals) {
    return false;
  }
  const long long places = fraction_count - text.exponent;
  if (places < 0 || places > word_decimals) {
    return false;
  }
  std::uint64_t value = 0;
  for (const char* p = text.integer_first; p != text.integer_last; ++p) {
    value = value * 10 + digit_value(*p);
  }
  for (const char* p = text.fraction_first; p != text.fraction_last; ++p) {
    value = value * 10 + digit_value(*p);
  }
  units = value;
  scale = static_cast<int>(places);
  return true;
}

// (a): use(number) with the source's digits at `decimals` places (0 or more) by `rule`. Returns
// false, having called nothing, where the rounded number has more integer digits than
// source_decimal::max_integer_size (too long for any output).
template <class Use>
bool with_source_digits(const decimal_text& text, int decimals, rounding rule, Use&& use) {
  rule = rule_or_default(rule);
  std::uint64_t units = 0;
  int scale = 0;
  if (units_decimal one; word_units_of(text, units, scale) &&
                         round_word_units(units, text.negative, scale, decimals, rule, one)) {
    use(one);
    return true;
  }
  source_decimal number(text, decimals, rule);
  if (!number.fits()) {
    return false;
  }
  use(number);
  return true;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_SOURCE_DECIMAL_H
