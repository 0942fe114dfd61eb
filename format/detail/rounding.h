// The rounding rules, and the one decision that each of them makes at the last decimal written.
#ifndef FIXFMT_FORMAT_DETAIL_ROUNDING_H
#define FIXFMT_FORMAT_DETAIL_ROUNDING_H

namespace fixfmt {

// How the exact binary value is rounded at the last decimal written. Negative values are sign and
// magnitude: a negative value that rounds to zero keeps its sign ("-0.00").
enum class rounding {
  half_up,         // to the nearest; ties away from zero (the default: commercial rounding)
  half_even,       // to the nearest; ties to the even last digit (banker's rounding)
  half_down,       // to the nearest; ties toward zero
  toward_zero,     // the digits past the last decimal are cut off
  away_from_zero,  // any non-zero rest raises the magnitude
  ceiling,         // toward plus infinity
  floor,           // toward minus infinity
};

namespace detail {

// What is left past the last decimal written, as a fraction of one unit of that decimal.
enum class remainder { zero, below_half, half, above_half };

// Whether the magnitude goes up by one unit of the last decimal. `odd` is whether that last digit
// (or, with no decimals, the integer part) is odd.
constexpr bool rounds_up(rounding mode, bool negative, remainder rest, bool odd) noexcept {
  switch (mode) {
    case rounding::half_up:
      return rest >= remainder::half;
    case rounding::half_even:
      return rest > remainder::half || (rest == remainder::half && odd);
    case rounding::half_down:
      return rest > remainder::half;
    case rounding::toward_zero:
      return false;
    case rounding::away_from_zero:
      return rest != remainder::zero;
    case rounding::ceiling:
      return rest != remainder::zero && !negative;
    case rounding::floor:
      return rest != remainder::zero && negative;
  }
  return rest >= remainder::half;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_ROUNDING_H
