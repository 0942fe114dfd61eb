// The exact decimal digits of a long double, rounded at a fixed number of decimals.
#ifndef FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H

#include "../detail/export.h"
#include "../rounding"
#include "binary_parts.h"
#include "decimal_digits.h"
#include "fraction_decimal.h"
#include "rounding.h"
#include "tiny_decimal.h"
#include "whole_decimal.h"
#include "word_decimal.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fixfmt {
namespace detail {

// Splits a finite long double into the decimal digits of its integer part and a
// source of its decimals, rounded by `rule` at `decimals` places from the exact binary value: the
// exact engine, the last of the producers, which takes any value at any count of decimals. It tries
// no other producer: its callers have tried those that apply before it.
//
// Everything lives in fixed-size members: no allocation, and memory does not grow with the count
// of decimals. The integer digits are known on construction (they may carry from the decimals);
// the decimals are handed out in chunks, so that any count of them can be written.
class fixed_decimal {
 public:
  // `value` must be finite. `decimals` must be 0 or more.
  FIXFMT_API fixed_decimal(const long double& value, int decimals,
                           rounding rule = rounding::half_up) noexcept;

  // The same for a value read into parts already.
  FIXFMT_API fixed_decimal(const binary_parts& parts, int decimals, rounding rule) noexcept;

  // A value's shortest decimal `number` (of the value's sign), rounded at `decimals` by `rule`.
  FIXFMT_API fixed_decimal(const decimal_digits& number, int decimals, rounding rule) noexcept;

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
  int integer_size() const noexcept { return integer_capacity - integer_begin_; }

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
  using limits = std::numeric_limits<long double>;

  // Integer part: below 2^max_exponent, plus room for a carry and a partial limb.
  static constexpr int integer_limbs = limits::max_exponent / limb_bits + significand_limbs + 2;
  // Fraction: the lowest bit of the smallest subnormal, plus the alignment of the significand.
  static constexpr int fraction_limbs = -lowest_scale / limb_bits + significand_limbs + 2;
  static constexpr int limb_count = integer_limbs + fraction_limbs;
  // The largest integer part's digits, one more for a carry, and a block of leading zeros.
  static constexpr int integer_capacity = limits::max_exponent10 + 2 + word_decimals;
  // Up to this many decimals are rounded in one pass through a small buffer; more are rounded
  // by a first pass that only finds where a carry stops, and a second that writes.
  static constexpr int cache_size = 64;

  // How the decimals are handed out: generated from the binary fraction as they come (the value
  // is exact there, or its rounding dropped the rest without a carry), all from the cache,
  // generated with the carry of a round up that reaches carry_digit_, or from a rounded short
  // decimal.
  enum class plan { generated, cached, carried, decimal };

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
  limb next_block(int digits) noexcept;
  void generate(char* out, int count) noexcept;
  bool round_cached() noexcept;
  bool scan_for_carry() noexcept;
  void make_integer_digits(bool carry) noexcept;

  binary_parts parts_;
  int decimals_;
  rounding rule_;
  int handed_out_ = 0;  // decimals handed out so far
  plan plan_ = plan::generated;
  bool round_up_ = false;
  int carry_digit_ = -1;  // plan::carried: the decimal that takes the carry, -1 for none

  // The value as a binary fixed-point number: limbs_[0, fraction_size_) hold the fraction
  // (least significant first, the point after the top limb), limbs_[fraction_size_, ...) the
  // integer part. Only fraction limbs in [low_, high_) may be non-zero.
  limb limbs_[limb_count];
  int fraction_size_ = 0;
  int low_ = 0;
  int high_ = 0;
  int integer_limb_count_ = 0;

  char integer_[integer_capacity];
  int integer_begin_ = integer_capacity;
  char cache_[cache_size];

  // plan::decimal: the rounded decimal's digits below the point, which follow
  // decimal_fraction_offset_ zeros; then zeros.
  char decimal_fraction_[decimal_capacity + 1];
  int decimal_fraction_size_ = 0;
  long long decimal_fraction_offset_ = 0;
};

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

// What round_shortest did: the rounded shortest decimal is in `out`; it was handed to use() as
// a fixed_decimal, being too long for a word_decimal; or there is no shortest decimal at all (a
// double-double that no decimal converts to, or a hand-made source), so that the value is rounded
// from its exact digits.
enum class shortest_fit { fits, handed, none };

// Rounds the shortest decimal of `value` (read into `parts`) in the format that `source` names
// (not exact) at `decimals` places by `rule`: into `out` when it fits, else into a fixed_decimal
// made from that decimal and handed to use(context, it), so that nothing is worked out twice.
FIXFMT_API shortest_fit round_shortest(const long double& value, const binary_parts& parts,
                                       int decimals, rounding rule, digits_from source,
                                       word_decimal& out, fixed_decimal_use use, void* context);

// The shortest digits of a value that the short path refused (`source` not exact), handed to use
// as `quick` where they fit it, else as a fixed_decimal. Returns false when there are none (the
// value is then rounded from its exact digits).
template <class Use>
FIXFMT_INLINE bool use_shortest_digits(const long double& value, const binary_parts& parts,
                                       int decimals, rounding rule, digits_from source,
                                       word_decimal& quick, Use& use) {
  const shortest_fit fit = round_shortest(value, parts, decimals, rule, source, quick,
                                          call_with<std::decay_t<Use>>, &use);
  if (fit == shortest_fit::fits) {
    use(quick);
  }
  return fit != shortest_fit::none;
}

// The short paths for a value read into one word, each tried once: the one multiply of the
// commonest case, else the direct answer for a value that is zero at `decimals`, else the
// general one-word path. Returns false, having called nothing, when none serves. Each number
// lives in its own branch, so that the one in use stays in registers.
template <class Use>
FIXFMT_INLINE bool use_short_paths(const word_parts& word, int decimals, rounding rule,
                                   digits_from source, Use& use) {
  if (word_decimal::in_one_block(word, decimals)) {
    one_block_decimal one;
    if (one.round(word, decimals, rule, source)) {
      use(one);
      return true;
    }
  } else if (is_tiny(word, decimals)) {
    // Zero there: its decimals are known to be zeros, which keeps the merged layout small. A value
    // that the rule raises goes on to the slower paths, whose first step answers it
    // (use_raised_tiny).
    if (word.significand != 0 && raises_too_small(rule, word.negative)) {
      return false;
    }
    tiny_decimal zero(word.negative, decimals, false);
    use(zero);
    return true;
  } else if (word_decimal quick; !fraction_decimal::takes(word, decimals) &&
                                 quick.round(word, decimals, rule, source)) {
    use(quick);
    return true;
  }
  return false;
}

// The direct answer for a value too small to show at `decimals` places that the rule raises to one
// unit of the last: the short paths leave it to the slower ones, which try this first.
template <class Use>
bool use_raised_tiny(const word_parts& word, int decimals, rounding rule, Use& use) {
  if (!is_tiny(word, decimals) || word.significand == 0 || !raises_too_small(rule, word.negative)) {
    return false;
  }
  tiny_decimal unit(word.negative, decimals, true);
  use(unit);
  return true;
}

// The digits of a value below 1 whose fraction is too long for the short paths: from one product
// with a power of ten where few show, else from the exact engine. Kept out of use_exact_digits,
// so that the whole numbers' path there keeps its frame and registers.
template <class Use>
FIXFMT_NOINLINE void use_far_or_engine_digits(const binary_parts& parts, const word_parts& word,
                                              bool in_word, int decimals, rounding rule, Use& use) {
  if (word_decimal far; in_word && far.round_far(word, decimals, rule)) {
    use(far);
    return;
  }
  with_fixed_decimal(parts, decimals, rule, use);
}

// Whether use_exact_digits still has to try the direct answer for a raised tiny value: not when
// its caller has tried it already.
enum class raised_tiny { untried, tried };

// The exact digits of a value that the short paths refused (read into `parts`), from the
// producers that they leave, each tried once in this order: the raised tiny value's direct answer
// (unless `tiny` says that the caller tried it), a long fraction of one word, a whole number's
// blocks, then use_far_or_engine_digits. Each of them takes any value that it accepts, whatever
// the short paths made of it. Kept out of the caller, so that the caller's budget for merging goes
// to the short paths.
template <class Use>
FIXFMT_NOINLINE void use_exact_digits(const binary_parts& parts, int decimals, rounding rule,
                                      Use& use, raised_tiny tiny = raised_tiny::untried) {
  word_parts word{};
  const bool in_word = word_parts_of(parts, word);
  if (tiny == raised_tiny::untried && in_word && use_raised_tiny(word, decimals, rule, use)) {
    return;
  }
  if (in_word && fraction_decimal::takes(word, decimals)) {
    fraction_decimal fraction(word, decimals, rule);
    use(fraction);
    return;
  }
  if (whole_decimal whole; in_word && whole.assign(word, decimals)) {
    use(whole);
    return;
  }
  use_far_or_engine_digits(parts, word, in_word, decimals, rule, use);
}

// The slower paths as written, for a value that the short paths refused (read into `parts`): the
// raised tiny value's direct answer, then its shortest digits, else (a source that names a format
// the value is not of, or a double-double that no decimal converts to) the exact producers that
// follow. Kept out of the caller, so that the caller's budget for merging goes to the short paths.
template <class Use>
FIXFMT_NOINLINE void use_shortest_paths(const long double& value, const binary_parts& parts,
                                        int decimals, rounding rule, digits_from source, Use& use) {
  if (word_parts word{}; word_parts_of(parts, word) && use_raised_tiny(word, decimals, rule, use)) {
    return;
  }
  word_decimal shortest;
  if (!use_shortest_digits(value, parts, decimals, rule, source, shortest, use)) {
    use_exact_digits(parts, decimals, rule, use, raised_tiny::tried);
  }
}

// The short paths of with_rounded_digits (below) for a double, read from its own bits. Returns
// false, having called nothing, when none serves; use_long_digits then takes the value.
template <class Use>
FIXFMT_INLINE bool use_short_digits(double value, int decimals, rounding rule, digits_from source,
                                    Use&& use) {
  return use_short_paths(word_parts_of(value), decimals, rule_or_default(rule),
                         source_or_exact(source), use);
}

// The slower paths, for a double that the short paths refused.
template <class Use>
FIXFMT_INLINE void use_long_digits(double value, int decimals, rounding rule, digits_from source,
                                   Use&& use) {
  rule = rule_or_default(rule);
  source = source_or_exact(source);
  if (source == digits_from::exact) {
    use_exact_digits(binary_parts_of(value), decimals, rule, use);
    return;
  }
  // The value itself, as a long double, only where the shortest digits need it.
  use_shortest_paths(static_cast<long double>(value), binary_parts_of(value), decimals, rule,
                     source, use);
}

// with_rounded_digits (below) for a double, read from its own bits, from the exact value or as
// written (`source` then names a double's or a float's shortest decimal).
template <class Use>
FIXFMT_INLINE void with_rounded_digits(double value, int decimals, rounding rule,
                                       digits_from source, Use&& use) {
  if (!use_short_digits(value, decimals, rule, source, use)) {
    use_long_digits(value, decimals, rule, source, use);
  }
}

template <class Use>
FIXFMT_INLINE void with_rounded_digits(double value, int decimals, rounding rule, Use&& use) {
  with_rounded_digits(value, decimals, rule, digits_from::exact, std::forward<Use>(use));
}

// The short paths for a long double (as for a double above).
template <class Use>
FIXFMT_INLINE bool use_short_digits(const long double& value, int decimals, rounding rule,
                                    digits_from source, Use&& use) {
  word_parts word{};
  return word_parts_of(value, word) &&
         use_short_paths(word, decimals, rule_or_default(rule), source_or_exact(source), use);
}

// The slower paths for a long double that the short paths refused. The value is read again here,
// rather than kept from the short paths, which then would have to hold it in memory.
template <class Use>
FIXFMT_INLINE void use_long_digits(const long double& value, int decimals, rounding rule,
                                   digits_from source, Use&& use) {
  rule = rule_or_default(rule);
  source = source_or_exact(source);
  const binary_parts parts = binary_parts_of(value);
  if (source != digits_from::exact) {
    use_shortest_paths(value, parts, decimals, rule, source, use);
    return;
  }
  use_exact_digits(parts, decimals, rule, use);
}

// Calls use(digits) with the digits of `value` (finite) rounded by `rule` at `decimals` places (0
// or more) from `source`: a one_block_decimal for the commonest values (a fraction of one word,
// at most one block of decimals, rounded in one multiply), a tiny_decimal for zero or a value too
// small to show there (the direct answer: zeros, or one unit of the last place where the rule
// raises it), a word_decimal, a few words on the stack, when the value
// fits one, a fraction_decimal for a fraction of one word at more decimals than a block (from
// the slower paths, so that its code stays out of the caller), a whole_decimal for a larger whole
// number, else a fixed_decimal. Each offers
// negative(), decimals(), integer_size() and the digits. Each path is tried once: what one has
// refused, the next does not try again.
//
// A rule or a source outside its enumeration stands for half_up, or the exact value; a source that
// names a format the value is not of (a float's, for a value that no float holds) rounds the exact
// value too.
template <class Use>
FIXFMT_INLINE void with_rounded_digits(const long double& value, int decimals, rounding rule,
                                       digits_from source, Use&& use) {
  if (!use_short_digits(value, decimals, rule, source, use)) {
    use_long_digits(value, decimals, rule, source, use);
  }
}

// Calls use(digits) with the digits of the integer high * 2^64 + low (any two words) of sign
// `negative`, and `decimals` zeros (0 or more) after the point: every rule leaves an integer as
// it is. Below 2^64 it is a word with no fraction, which the short paths take (a tiny_decimal for
// zero, else a word_decimal); a larger one is a whole_decimal of up to three blocks. No
// floating-point type holds it on the way, so that no digit is lost where long double is narrow.
template <class Use>
FIXFMT_INLINE void with_integer_digits(std::uint64_t high, std::uint64_t low, bool negative,
                                       int decimals, rounding rule, Use&& use) {
  if (high == 0 && use_short_paths(word_parts{low, 0, negative}, decimals, rule_or_default(rule),
                                   digits_from::exact, use)) {
    return;
  }
  whole_decimal whole;
  whole.assign(high, low, negative, decimals);
  use(whole);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_FIXED_DECIMAL_H
