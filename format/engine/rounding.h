// The one decision that each rounding rule makes at the last decimal written.
#ifndef FIXFMT_FORMAT_ENGINE_ROUNDING_H
#define FIXFMT_FORMAT_ENGINE_ROUNDING_H

#include "../detail/inline.h"
#include "../rounding"
#include "assertion.h"

#include <cstdint>
#include <iterator>

namespace fixfmt {
namespace detail {

// Whether `rule` is one of the rules. The switch has no default, so that -Wswitch names a rule
// that is missing here.
constexpr bool is_rule(rounding rule) noexcept {
  switch (rule) {
    case rounding::half_up:
    case rounding::half_even:
    case rounding::half_down:
    case rounding::toward_zero:
    case rounding::away_from_zero:
    case rounding::ceiling:
    case rounding::floor:
    case rounding::half_ceiling:
    case rounding::half_floor:
      return true;
  }
  return false;
}

// The rule that a value outside the enumeration (a record's member set by hand, say) stands for:
// the default, half_up. (The rules are numbered from 0 without gaps, as checked below.)
constexpr rounding rule_or_default(rounding rule) noexcept {
  return static_cast<unsigned>(rule) < std::size(rounding_rules) ? rule : rounding::half_up;
}

// The same for what rounding starts from: a value outside the enumeration is the exact value.
constexpr digits_from source_or_exact(digits_from source) noexcept {
  return source <= digits_from::shortest_long_double ? source : digits_from::exact;
}

// rounding_rules holds every rule, in order, and nothing after them is a rule.
constexpr bool lists_every_rule() noexcept {
  int index = 0;
  for (const rounding rule : rounding_rules) {
    if (static_cast<int>(rule) != index++) {
      return false;
    }
  }
  return !is_rule(static_cast<rounding>(index));
}
static_assert(lists_every_rule(), "rounding_rules must list every rule of the enumeration");

// Whether the rule rounds to the nearest, so that only a rest of one half can be a boundary.
constexpr bool rounds_to_nearest(rounding rule) noexcept {
  return rule == rounding::half_up || rule == rounding::half_even || rule == rounding::half_down ||
         rule == rounding::half_ceiling || rule == rounding::half_floor;
}

// What is left past the last decimal written, as a fraction of one unit of that decimal.
enum class dropped_part { zero, below_half, half, above_half };

// Whether the magnitude goes up by one unit of the last decimal, by the rule's own definition.
// `odd` is whether that last digit (or, with no decimals, the integer part) is odd. The rules'
// table below is made from it; rounds_up reads the table.
constexpr bool rule_rounds_up(rounding rule, bool negative, dropped_part dropped,
                              bool odd) noexcept {
  switch (rule) {
    case rounding::half_up:
      return dropped >= dropped_part::half;
    case rounding::half_even:
      return dropped > dropped_part::half || (dropped == dropped_part::half && odd);
    case rounding::half_down:
      return dropped > dropped_part::half;
    case rounding::toward_zero:
      return false;
    case rounding::away_from_zero:
      return dropped != dropped_part::zero;
    case rounding::ceiling:
      return dropped != dropped_part::zero && !negative;
    case rounding::floor:
      return dropped != dropped_part::zero && negative;
    case rounding::half_ceiling:
      return dropped > dropped_part::half || (dropped == dropped_part::half && !negative);
    case rounding::half_floor:
      return dropped > dropped_part::half || (dropped == dropped_part::half && negative);
  }
  return dropped >= dropped_part::half;
}

// Each rule's 16 decisions as the bits of one word, bit (dropped * 4 + negative * 2 + odd), so that
// the decision is a shift of it: the dropped part's class and the odd digit change from value to
// value, and a branch on them would be mispredicted about as often as they change.
struct rule_table {
  unsigned short decisions[std::size(rounding_rules)];

  constexpr rule_table() noexcept : decisions() {
    for (const rounding rule : rounding_rules) {
      unsigned bits = 0;
      for (unsigned index = 0; index < 16; ++index) {
        const auto dropped = static_cast<dropped_part>(index >> 2);
        if (rule_rounds_up(rule, (index & 2) != 0, dropped, (index & 1) != 0)) {
          bits |= 1u << index;
        }
      }
      decisions[static_cast<unsigned>(rule)] = static_cast<unsigned short>(bits);
    }
  }
};
inline constexpr rule_table rule_decisions{};

// The rule's decisions (a value outside the enumeration: half_up's), where a caller that decides
// for many values at once takes them once.
constexpr unsigned decisions_of(rounding rule) noexcept {
  return rule_decisions.decisions[static_cast<unsigned>(rule_or_default(rule))];
}

// The decision from a rule's decisions, with no branch.
FIXFMT_INLINE constexpr bool decide(unsigned decisions, bool negative, dropped_part dropped,
                                    bool odd) noexcept {
  const unsigned index = static_cast<unsigned>(dropped) << 2 |
                         static_cast<unsigned>(negative) << 1 | static_cast<unsigned>(odd);
  return ((decisions >> index) & 1) != 0;
}

// The same decisions for a rest held as a fraction r / 2^64 of one unit of the last decimal (0 for
// none), as the carry out of r + bias: a rule goes up from some class of the rest on, so that it
// is one addition, whose carry a caller adds straight into the kept digits. The bias is chosen
// by the rule and the sign alone, ahead of the rest, so that between the rest and the digits
// there is only the addition:
//   2^64 - 1  up from any rest above zero (away from zero, the rules toward the value's side),
//   2^63      up from one half on (a tie goes up),
//   2^63 - 1  up above one half (a tie stays),
//   0         never up.
// Only a tie under half_even depends on the last digit as well: the carry then says "stays", and
// the caller takes decide() there (tie_needs_digit names the rules whose tie does).
struct rest_bias_table {
  std::uint64_t biases[std::size(rounding_rules) * 2];  // [rule * 2 + negative]

  static constexpr std::uint64_t half = std::uint64_t{1} << 63;

  static constexpr std::uint64_t bias_of(rounding rule, bool negative) noexcept {
    // The tie's decision for an even digit: an odd one differs from it only under half_even.
    if (rule_rounds_up(rule, negative, dropped_part::below_half, false)) {
      return ~std::uint64_t{0};
    }
    if (rule_rounds_up(rule, negative, dropped_part::half, false)) {
      return half;
    }
    if (rule_rounds_up(rule, negative, dropped_part::above_half, false)) {
      return half - 1;
    }
    return 0;
  }

  constexpr rest_bias_table() noexcept : biases() {
    for (const rounding rule : rounding_rules) {
      for (int negative = 0; negative < 2; ++negative) {
        biases[static_cast<unsigned>(rule) * 2 + static_cast<unsigned>(negative)] =
            bias_of(rule, negative != 0);
      }
    }
  }
};
inline constexpr rest_bias_table rest_biases{};

// The bias of rest_bias_table for `rule`, one of the rules (the callers take a value outside the
// enumeration for half_up first, as the dispatcher does: rule_or_default), and the sign.
FIXFMT_INLINE constexpr std::uint64_t rest_bias(rounding rule, bool negative) noexcept {
  FIXFMT_ASSERT(is_rule(rule));
  return rest_biases.biases[static_cast<unsigned>(rule) * 2 + static_cast<unsigned>(negative)];
}

// Whether a tie (a rest of exactly one half) rounds by the last digit under `rule`, so that the
// bias's carry does not decide it.
constexpr bool tie_needs_digit(rounding rule) noexcept {
  for (int negative = 0; negative < 2; ++negative) {
    if (rule_rounds_up(rule, negative != 0, dropped_part::half, false) !=
        rule_rounds_up(rule, negative != 0, dropped_part::half, true)) {
      return true;
    }
  }
  return false;
}

// The carry of rest + bias is the rule's decision at every rest, the classes' edges included,
// but a tie where the digit decides: checked here for each rule, sign and digit.
constexpr bool biases_decide_as_the_rules() noexcept {
  constexpr std::uint64_t half = rest_bias_table::half;
  constexpr std::uint64_t rests[] = {0, 1, half - 1, half, half + 1, ~std::uint64_t{0}};
  for (const rounding rule : rounding_rules) {
    for (int negative = 0; negative < 2; ++negative) {
      for (int odd = 0; odd < 2; ++odd) {
        for (const std::uint64_t rest : rests) {
          const dropped_part dropped = rest == 0      ? dropped_part::zero
                                       : rest < half  ? dropped_part::below_half
                                       : rest == half ? dropped_part::half
                                                      : dropped_part::above_half;
          const bool wanted = rule_rounds_up(rule, negative != 0, dropped, odd != 0);
          const bool carry = rest + rest_bias(rule, negative != 0) < rest;
          if (carry != wanted && !(rest == half && tie_needs_digit(rule))) {
            return false;
          }
        }
      }
    }
  }
  return true;
}
static_assert(biases_decide_as_the_rules(), "each rule's bias gives its decisions");

// Whether half_even is the one rule whose tie the last digit decides, as the callers of
// rest_bias that test for a tie under half_even alone take it.
constexpr bool only_half_even_ties_by_digit() noexcept {
  for (const rounding rule : rounding_rules) {
    if (tie_needs_digit(rule) != (rule == rounding::half_even)) {
      return false;
    }
  }
  return true;
}
static_assert(only_half_even_ties_by_digit(), "only half_even's tie depends on the last digit");

// Whether a value too small to show (a rest below half, and nothing kept) goes up to one unit of
// the last decimal: the rules away from zero, toward the value's side. The rule's definition
// itself, which the compiler reduces to a few comparisons for this one rest, where the table's
// load would stand on the direct answer's short path.
constexpr bool raises_too_small(rounding rule, bool negative) noexcept {
  return rule_rounds_up(rule, negative, dropped_part::below_half, false);
}

// Whether the magnitude goes up by one unit of the last decimal, by `rule` (rule_rounds_up).
FIXFMT_INLINE constexpr bool rounds_up(rounding rule, bool negative, dropped_part dropped,
                                       bool odd) noexcept {
  return decide(decisions_of(rule), negative, dropped, odd);
}

// The carry of a round up: one unit added to the least significant place of a number held in
// `count` places of any kind (the digits of a text, blocks of decimals, limbs of a binary number).
// `at(i)` is the i-th place from the least significant one up, and `top(i)` the largest value it
// holds: a place at its top becomes `zero` and the carry moves on to the next. Returns whether the
// carry runs out past the most significant place, all of whose places are zero then.
template <class Place, class At, class Top>
constexpr bool add_one_with_carry(int count, Place zero, At at, Top top) noexcept {
  for (int i = 0; i < count; ++i) {
    Place& place = at(i);
    if (place != top(i)) {
      ++place;
      return false;
    }
    place = zero;
  }
  return true;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_ROUNDING_H
