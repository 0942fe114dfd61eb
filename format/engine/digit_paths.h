// The dispatcher: which producer gives a value's digits at a count of decimals. The short paths,
// merged into the fronts, come first; the slower ones, each kept out of line, follow in a fixed
// order, and none is tried twice.
#ifndef FIXFMT_FORMAT_ENGINE_DIGIT_PATHS_H
#define FIXFMT_FORMAT_ENGINE_DIGIT_PATHS_H

#include "../detail/inline.h"
#include "../rounding"
#include "binary_parts.h"
#include "fixed_decimal.h"
#include "fraction_decimal.h"
#include "rounded_shortest.h"
#include "rounding.h"
#include "tiny_decimal.h"
#include "whole_decimal.h"
#include "word_decimal.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace fixfmt {
namespace detail {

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
//
// With `shortest_in_one_block` (the character-range front of a double), as written, where the one
// multiply cannot tell the shortest decimal's rounding (at 17 decimals, say, that decimal reaches
// past the window), the shortest digits are rounded into the same field, out of line, rather than
// in the slower paths' state and layout. Not for the fronts whose own layout the merged field
// is costlier to (a record through {fmt}: 2 ns a value on the money set).
template <bool shortest_in_one_block = false, class Use>
FIXFMT_INLINE bool use_short_paths(const word_parts& word, int decimals, rounding rule,
                                   digits_from source, Use& use) {
  if (word_decimal::in_one_block(word, decimals)) {
    one_block_decimal one;
    bool rounded = one.round(word, decimals, rule, source);
    if constexpr (shortest_in_one_block) {
      if (!rounded && source != digits_from::exact) {
        one_block_decimal shortest;
        rounded = round_shortest_in_one_block(word, decimals, rule, source, shortest);
        one = shortest;
      }
    }
    if (rounded) {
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
// (`shortest_in_one_block`: see use_short_paths.)
template <bool shortest_in_one_block = false, class Use>
FIXFMT_INLINE bool use_short_digits(double value, int decimals, rounding rule, digits_from source,
                                    Use&& use) {
  return use_short_paths<shortest_in_one_block>(
      word_parts_of(value), decimals, rule_or_default(rule), source_or_exact(source), use);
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
template <bool shortest_in_one_block = false, class Use>
FIXFMT_INLINE bool use_short_digits(const long double& value, int decimals, rounding rule,
                                    digits_from source, Use&& use) {
  word_parts word{};
  return word_parts_of(value, word) &&
         use_short_paths<shortest_in_one_block>(word, decimals, rule_or_default(rule),
                                                source_or_exact(source), use);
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

#endif  // FIXFMT_FORMAT_ENGINE_DIGIT_PATHS_H
