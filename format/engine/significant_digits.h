// A long double rounded to a count of significant digits, from its exact binary value: the digits
// of the default notation.
#ifndef FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H
#define FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H

#include "../rounding"
#include "assertion.h"
#include "decimal_digits.h"
#include "rounding.h"

namespace fixfmt {
namespace detail {

// What a number's digits, fed in order (integer, then decimals), hold for rounding them at
// `count` significant digits (1 or more): where the first non-zero one stands (its index among
// those fed), the digit past the `count` from there and whether any non-zero one follows, and
// whether the last kept is odd. The one scan of the engine's significant digits and of the
// formatters' counts past them. The engine's (`probe` false) keeps the digits in room for
// `count` of them and reads the last one's parity from there; the formatters' (`probe` true),
// at any count, keeps none and follows the last kept digit that is odd, not 9 and not 0 as they
// pass (their places counted from the first kept), which the engine's loop then does not carry.
template <bool probe>
class significant_scan {
 public:
  explicit significant_scan(long long count, char* kept = nullptr) noexcept
      : count_(count), kept_(kept) {
    FIXFMT_ASSERT(probe || kept != nullptr);
  }

  void take(char c) noexcept {
    const long long index = seen_++;
    if (first_ < 0) {
      if (c == '0') {
        return;  // a leading zero
      }
      first_ = index;
    }
    const long long place = index - first_;
    if (place < count_) {
      if constexpr (probe) {
        not_nine_ = c != '9' ? place : not_nine_;
        not_zero_ = c != '0' ? place : not_zero_;
        odd_ = (c - '0') % 2 != 0;
      } else {
        kept_[place] = c;
      }
    } else if (place == count_) {
      first_dropped_ = c;
    } else if (c != '0') {
      nonzero_after_ = true;
    }
  }
  // `count` zeros: past the first dropped digit they change nothing but the count fed.
  void take_zeros(long long count) noexcept {
    if (first_ >= 0 && seen_ - first_ > count_) {
      seen_ += count;
      return;
    }
    for (; count > 0; --count) {
      take('0');
    }
  }

  long long first() const noexcept { return first_; }  // -1: all zeros so far
  // The kept digits fed so far: `count` once the number reaches that far.
  long long kept() const noexcept {
    return first_ < 0 ? 0 : seen_ - first_ < count_ ? seen_ - first_ : count_;
  }
  // What the digits past the kept ones are worth; `beyond` says whether the number has non-zero
  // digits past the last one fed.
  dropped_part dropped(bool beyond = false) const noexcept {
    return dropped_of_digits(first_dropped_, nonzero_after_ || beyond);
  }
  bool odd() const noexcept {
    if constexpr (probe) {
      return odd_;
    } else {
      return kept() > 0 && (kept_[kept() - 1] - '0') % 2 != 0;
    }
  }
  long long last_not_nine() const noexcept { return not_nine_; }  // -1: all nines (probe)
  long long last_not_zero() const noexcept { return not_zero_; }  // (probe)

 private:
  long long count_;
  char* kept_;
  long long seen_ = 0;
  long long first_ = -1;
  long long not_nine_ = -1;
  long long not_zero_ = 0;
  char first_dropped_ = '0';
  bool nonzero_after_ = false;
  bool odd_ = false;
};

// The finite, non-zero `value` rounded to `precision` significant digits (1 to decimal_capacity)
// by `rule`, from its exact binary value; trailing zeros are kept. Returns what was dropped.
dropped_part round_significant(const long double& value, int precision, rounding rule,
                               decimal_digits& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_SIGNIFICANT_DIGITS_H
