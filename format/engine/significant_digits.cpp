// A long double rounded to a count of significant digits, from the exact digit source: the digits
// are cut off a few places past the last significant one kept, and the value's count of binary
// places tells whether anything lies beyond them.
#include <format/engine/significant_digits.h>

#include <format/engine/assertion.h>
#include <format/engine/binary_parts.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/fixed_decimal.h>
#include <format/engine/shortest_digits.h>
#include <format/engine/word_decimal.h>

#include <algorithm>
#include <string_view>

namespace fixfmt {
namespace detail {
namespace {

// The leading significant digits of a number's decimal expansion, fed to it in chunks in order,
// each with the place of its first digit, and what the digits past them are worth: the scan
// (significant_scan), with the exponent of the first non-zero digit.
class significant_digits {
 public:
  significant_digits(decimal_digits& out, int precision) noexcept
      : out_(out), scan_(precision, out.digits) {
    out_.count = 0;
    out_.exponent = 0;
  }

  // `position` is the place value (as an exponent of ten) of the first digit of `chunk`.
  void take(std::string_view chunk, int position) noexcept {
    for (const char c : chunk) {
      if (scan_.first() < 0 && c != '0') {
        out_.exponent = position;
      }
      scan_.take(c);
      --position;
    }
    out_.count = static_cast<int>(scan_.kept());
  }

  // What the digits past the kept ones are worth, as a fraction of one unit of the last kept
  // digit; `beyond` is whether the value has non-zero digits past the last one fed. At least one
  // digit past the kept ones must have been fed.
  dropped_part dropped(bool beyond) const noexcept { return scan_.dropped(beyond); }
  bool odd() const noexcept { return scan_.odd(); }

 private:
  decimal_digits& out_;
  significant_scan<false> scan_;
};

// A lower bound of the decimal exponent of a non-zero value, two or three below it, so that at
// least two digits past the last significant one kept are generated.
int decimal_exponent_below(const binary_parts& parts) noexcept {
  // 2^(binary - 1) <= |value| < 2^binary, from the high part's top bit (a double-double's low
  // part may take the value below that power: the bound is then one lower still).
  int binary = parts.scale;
  for (int i = significand_limbs - 1; i >= 0; --i) {
    if (limb top = parts.significand[i]; top != 0) {
      binary += limb_bits * i;
      for (; top != 0; top >>= 1) {
        ++binary;
      }
      break;
    }
  }
  binary -= parts.low_subtract ? 1 : 0;
  // floor((binary - 1) * log10(2)), exact over every format's range, is the decimal exponent of
  // 2^(binary - 1): the value's exponent is that or one more. The 2 taken off leaves at least two
  // digits past the last significant one kept, three where the value lies at or above the next
  // power of ten.
  FIXFMT_ASSERT(binary - 1 >= -32768 && binary - 1 <= 32768);
  return floor_log10_of_power_of_2(binary - 1) - 2;
}

// The place of the lowest set bit of significand * 2^scale (a non-zero significand).
int lowest_set_bit(const limb* significand, int scale) noexcept {
  int place = scale;
  for (int i = 0; i < significand_limbs; ++i, place += limb_bits) {
    if (limb bits = significand[i]; bits != 0) {
      for (; (bits & 1) == 0; bits >>= 1) {
        ++place;
      }
      return place;
    }
  }
  return place;
}

// The count of binary places of a non-zero `value`, which is also the count of its decimals. A
// double-double's low double, when it has one, holds its lowest bit.
int binary_places(const binary_parts& parts) noexcept {
  const int lowest = parts.has_low() ? lowest_set_bit(parts.low_significand, parts.low_scale)
                                     : lowest_set_bit(parts.significand, parts.scale);
  return lowest < 0 ? -lowest : 0;
}

// Feeds the digits of a value cut toward zero at `decimals` places from one word (word_decimal's
// path); false, having fed nothing, where that path does not serve.
bool take_word_digits(const word_parts& word, int decimals, significant_digits& result) noexcept {
  word_decimal number;
  if (!number.round(word, decimals, rounding::toward_zero)) {
    return false;
  }
  char text[word_decimal::max_integer_digits > word_decimal::block_digits
                ? word_decimal::max_integer_digits
                : word_decimal::block_digits];
  number.put_integer(text);
  const int integer_size = number.integer_size();
  if (integer_size != 1 || text[0] != '0') {
    result.take(std::string_view(text, static_cast<std::size_t>(integer_size)), integer_size - 1);
  }
  // The decimals: the zeros before the blocks are skipped as leading zeros would be, and those
  // past them add nothing.
  int position = -1 - number.fraction_zeros();
  for (int block = 0; block < number.block_count(); ++block) {
    const int size = number.block_size(block);
    number.put_block(text, block);
    result.take(std::string_view(text, static_cast<std::size_t>(size)), position);
    position -= size;
  }
  return true;
}

// Feeds the digits of a value cut toward zero at `decimals` places from the exact engine.
void take_exact_digits(const binary_parts& parts, int decimals,
                       significant_digits& result) noexcept {
  auto take = [&result](fixed_decimal& number) {
    const std::string_view integer = number.integer_digits();
    if (integer != "0") {
      result.take(integer, static_cast<int>(integer.size()) - 1);
    }
    char chunk[256];
    for (int position = -1;;) {
      const std::size_t n = number.next_decimals(chunk, sizeof chunk);
      if (n == 0) {
        break;
      }
      result.take(std::string_view(chunk, n), position);
      position -= static_cast<int>(n);
    }
  };
  with_fixed_decimal(parts, decimals, rounding::toward_zero, take);
}

}  // namespace

dropped_part round_significant(const long double& value, int precision, rounding rule,
                               decimal_digits& out) noexcept {
  const binary_parts parts = binary_parts_of(value);
  out.negative = parts.negative;
  // Enough decimals for `precision` digits, and a few more.
  const int decimals = std::max(0, precision - 1 - decimal_exponent_below(parts));
  significant_digits result(out, precision);
  if (word_parts word{}; !word_parts_of(parts, word) || !take_word_digits(word, decimals, result)) {
    take_exact_digits(parts, decimals, result);
  }
  const dropped_part dropped = result.dropped(binary_places(parts) > decimals);
  if (rounds_up(rule, out.negative, dropped, result.odd())) {
    raise_last_digit(out);
  }
  return dropped;
}

}  // namespace detail
}  // namespace fixfmt
