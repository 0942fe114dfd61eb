// The exact decimal digits of a long double, rounded at a fixed number of decimals.
#ifndef FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H

#include "../detail/export.h"
#include "../rounding"
#include "binary_parts.h"
#include "decimal_digits.h"
#include "rounding.h"
#include "word_decimal.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace fixfmt {
namespace detail {

// Splits a finite long double into the decimal digits of its integer part and a
// source of its decimals, rounded by `rule` at `decimals` places from the exact binary value: the
// exact engine, the last of the producers, which takes any value at any count of decimals. It tries
// no other producer: its callers have tried those that apply before it.
//
// Everything lives in fixed-size memory: no allocation, and memory does not grow with the count
// of decimals. The integer digits are known on construction (they may carry from the decimals);
// the decimals are handed out in chunks, so that any count of them can be written. The binary
// number and the integer digits live in room that the caller gives (fixed_decimal_storage, below),
// sized for the value's range: a double's needs a tenth of what the widest long double's does.
struct fixed_decimal_room {
  limb* limbs;
  int limb_count;
  char* integer;  // the integer part's digits
  int integer_capacity;
};

class fixed_decimal {
 public:
  // `parts` of a finite value, which the room holds (fits_room). `decimals` must be 0 or more.
  FIXFMT_API fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                           fixed_decimal_room room) noexcept;

  // A value's shortest decimal `number` (of the value's sign), rounded at `decimals` by `rule`;
  // its integer part must fit the room's digits (fits_room).
  FIXFMT_API fixed_decimal(const decimal_digits& number, int decimals, rounding rule,
                           fixed_decimal_room room) noexcept;

  fixed_decimal(const fixed_decimal&) = delete;
  fixed_decimal& operator=(const fixed_decimal&) = delete;

  // The count of decimals it was made for.
  int decimals() const noexcept { return decimals_; }

  // Whether the value has its sign bit set (negative zero included).
  bool negative() const noexcept { return parts_.negative; }

  // The integer part's digits after rounding, without sign or leading zeros ("0" for zero).
  std::string_view integer_digits() const noexcept {
    return {integer_ + integer_begin_, static_cast<std::size_t>(integer_size())};
  }
  int integer_size() const noexcept { return integer_capacity_ - integer_begin_; }

  // All the decimals at once, when they are few enough to have been worked out on construction;
  // else empty.
  std::string_view cached_decimals() const noexcept {
    return plan_ == plan::cached ? std::string_view(cache_, static_cast<std::size_t>(decimals_))
                                 : std::string_view();
  }

  // Writes the next decimals, at most `capacity` of them, to `out` and returns how many it wrote:
  // 0 once all of them have been handed out.
  FIXFMT_API std::size_t next_decimals(char* out, std::size_t capacity) noexcept;

 private:
  // Up to this many decimals are rounded in a small buffer on construction; more are rounded as
  // they are handed out, each made once (plan::held).
  static constexpr int cache_size = 64;

  // How the decimals are handed out: generated from the binary fraction as they come (the value
  // is exact there, or its rounding carried into the integer part and they are all zeros), all
  // from the cache, generated with the last decimal that is not a 9 and the 9s after it held
  // back until the rule decides at the last decimal, or from a rounded short decimal.
  enum class plan { generated, cached, held, decimal };

  // The members that both public constructors set from their arguments and the room.
  struct in_room {};
  fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                const fixed_decimal_room& room, in_room) noexcept;

  void round_binary() noexcept;
  void round_decimal(decimal_digits& number) noexcept;
  void put_fraction(char* out, int first, int count) const noexcept;
  bool round_whole_number() noexcept;
  void load() noexcept;
  void add_term(const limb* significand, int scale, bool subtract, int used) noexcept;
  bool fraction_is_zero() const noexcept { return low_ == high_; }
  dropped_part dropped() const noexcept;
  bool integer_is_odd() const noexcept;
  bool rounds_up_here(bool odd) const noexcept {
    return detail::rounds_up(rule_, parts_.negative, dropped(), odd);
  }
  long long exact_decimals() const noexcept;
  std::uint64_t next_word_digits(int digits) noexcept;
  void generate(char* out, int count) noexcept;
  bool round_cached() noexcept;
  bool carries_into_integer() noexcept;
  void hand_out_held(char* out, int count) noexcept;
  void make_integer_digits(bool carry) noexcept;

  binary_parts parts_;
  int decimals_;
  rounding rule_;
  int handed_out_ = 0;  // decimals handed out so far
  plan plan_ = plan::generated;

  // plan::held: of the decimals made so far (made_), the last that is not a 9 (held_, 0 before
  // the first) and the 9s after it (nines_, a count, not memory) wait for the rule's decision at
  // the last decimal. What a later digit settles is handed out first: settled_digit_ (0 for
  // none), a run of settled_run_ digits settled_run_digit_ (the 9s, or the 0s of a round up),
  // then block_[settled_begin_, settled_end_). The block's digits from read_ to block_end_ are
  // made but not yet read.
  int made_ = 0;
  char held_ = 0;
  int nines_ = 0;
  char settled_digit_ = 0;
  char settled_run_digit_ = '9';
  int settled_run_ = 0;
  int settled_begin_ = 0;
  int settled_end_ = 0;
  int read_ = 0;
  int block_end_ = 0;
  bool decided_ = false;
  char block_[word_decimals];

  // The value as a binary fixed-point number: limbs_[0, fraction_size_) hold the fraction
  // (least significant first, the point after the top limb), limbs_[fraction_size_, ...) the
  // integer part. Only fraction limbs in [low_, high_) may be non-zero.
  limb* limbs_;
  int fraction_size_ = 0;
  int low_ = 0;
  int high_ = 0;
  int integer_limb_count_ = 0;

  char* integer_;
  int integer_capacity_;
  int integer_begin_;
  char cache_[cache_size];

  // plan::decimal: the rounded decimal's digits below the point, which follow
  // decimal_fraction_offset_ zeros; then zeros.
  char decimal_fraction_[decimal_capacity + 1];
  int decimal_fraction_size_ = 0;
  long long decimal_fraction_offset_ = 0;
};

// Room for the fixed_decimal of any value below 2^MaxExponent with no bit below 2^LowestScale.
template <int MaxExponent, int LowestScale>
struct fixed_decimal_storage {
  // Integer part: below 2^MaxExponent, plus room for a carry and a partial limb.
  static constexpr int integer_limbs = MaxExponent / limb_bits + significand_limbs + 2;
  // Fraction: the lowest bit, plus the alignment of the significand.
  static constexpr int fraction_limbs = -LowestScale / limb_bits + significand_limbs + 2;
  static constexpr int limb_count = integer_limbs + fraction_limbs;
  // The largest integer part's digits (0.30103 is above log10(2)), one more for a carry, and a
  // block of leading zeros.
  static constexpr int integer_capacity =
      static_cast<int>(MaxExponent * 30103LL / 100000) + 2 + word_decimals;

  limb limbs[static_cast<std::size_t>(limb_count)];
  char integer[static_cast<std::size_t>(integer_capacity)];

  fixed_decimal_room room() noexcept { return {limbs, limb_count, integer, integer_capacity}; }
};

// Every long double; and every double (a double-double's two doubles included), in a tenth of
// the room where long double is wider.
using long_double_storage =
    fixed_decimal_storage<std::numeric_limits<long double>::max_exponent, lowest_scale>;
using double_storage = fixed_decimal_storage<std::numeric_limits<double>::max_exponent,
                                             std::numeric_limits<double>::min_exponent -
                                                 std::numeric_limits<double>::digits>;

// Whether a room of `limb_count` limbs and `integer_capacity` digits holds the fixed_decimal of
// `parts`, or of a decimal `number`.
FIXFMT_API bool fits_room(const binary_parts& parts, int limb_count, int integer_capacity) noexcept;
FIXFMT_API bool fits_room(const decimal_digits& number, int integer_capacity) noexcept;

// The callback through which the compiled library hands a fixed_decimal to the caller's code.
using fixed_decimal_use = void (*)(void*, fixed_decimal&);

template <class Use>
void call_with(void* context, fixed_decimal& number) {
  (*static_cast<Use*>(context))(number);
}

// Builds a fixed_decimal of the exact digits of a value read into parts and calls use(context,
// it): for a value that the other producers have refused. Compiled in the library, so that its
// large state lives in a frame of its own, taken only when they cannot serve.
FIXFMT_API void with_fixed_decimal(const binary_parts& parts, int decimals, rounding rule,
                                   fixed_decimal_use use, void* context);

// The same for a shortest decimal, already rounded at `decimals` by `rule`.
FIXFMT_API void with_fixed_decimal(const decimal_digits& number, int decimals, rounding rule,
                                   fixed_decimal_use use, void* context);

template <class Use>
void with_fixed_decimal(const binary_parts& parts, int decimals, rounding rule, Use& use) {
  with_fixed_decimal(parts, decimals, rule, call_with<Use>, &use);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H
