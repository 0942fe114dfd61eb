// The shortest decimal of a value, rounded at a count of decimals: the producer for values as
// written, whose digits are those of the shortest decimal that reads back as the value in its own
// format (past them, zeros).
#ifndef FIXFMT_FORMAT_ENGINE_ROUNDED_SHORTEST_H
#define FIXFMT_FORMAT_ENGINE_ROUNDED_SHORTEST_H

#include "../detail/export.h"
#include "../rounding"
#include "binary_parts.h"
#include "fixed_decimal.h"
#include "word_decimal.h"

namespace fixfmt {
namespace detail {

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

// Rounds the shortest decimal of the value `word` in the format that `source` names (not exact)
// at `decimals` places (at most one block, word_decimals) by `rule`, into `out`: the short paths'
// field for a value as written whose shortest decimal the one multiply cannot tell. Returns false,
// having left `out` in any state, where the value is not of that format, the integer arithmetic
// leaves its digits to the exact search, or the integer part has more than word_decimals digits
// (a whole number as written, 1e19 say); round_shortest then takes the value.
bool round_shortest_in_one_block(word_parts word, int decimals, rounding rule, digits_from source,
                                 one_block_decimal& out) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_ROUNDED_SHORTEST_H
