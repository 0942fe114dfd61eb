// The precision forms' value sources (form_front.h's interface) for a double, a long double, a
// value as written and an integer, and the exported writers that pair them with the forms.
#include <format/fixed_field>

#include <format/engine/binary_parts.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/decimal_exponent.h>
#include <format/engine/digit_paths.h>
#include <format/engine/digit_text.h>
#include <format/engine/shortest_decimal.h>
#include <format/engine/significant_digits.h>
#include <format/engine/source_decimal.h>
#include <format/engine/word_decimal.h>
#include <format/fronts/chars_front.h>
#include <format/fronts/form_front.h>
#include <format/fronts/source_front.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace fixfmt {
namespace detail {

namespace {

// The exact exponent of a finite non-zero long double: its first significant digit's place.
int exact_exponent(const long double& value) noexcept {
  decimal_digits digits;
  round_significant(value, 1, rounding::toward_zero, digits);
  return digits.exponent;
}

// A double rounded from its exact value, read from its bits.
struct exact_double_value {
  double value;

  bool finite() const noexcept { return kind_of(value) == value_kind::finite; }
  bool negative() const noexcept { return is_negative(value); }
  bool zero() const noexcept { return is_zero_double(value); }
  std::to_chars_result to_chars_at(char* first, char* last, int decimals,
                                   rounding rule) const noexcept {
    return exact_double_to_chars(first, last, value, decimals, rule);
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    with_rounded_digits(value, decimals, rule, digits_from::exact, use);
  }
  int exponent() const noexcept {
    const int quick = exponent_of_double(value);
    return quick != no_exponent ? quick : exact_exponent(static_cast<long double>(value));
  }
  // m * 2^q times 10^d = m * 5^d * 2^(q + d), a whole number exactly when q + d plus the trailing
  // zero bits of m is not negative (5^d is odd).
  bool ends_by(int decimals) const noexcept {
    const word_parts parts = word_parts_of(value);
    if (parts.significand == 0) {
      return true;
    }
    const long long lowest_bit =
        static_cast<long long>(parts.scale) + trailing_zero_count(parts.significand);
    return lowest_bit + decimals >= 0;
  }
  bool unrounded_at(int decimals, unrounded_decimal& out) const noexcept {
    const word_parts parts = word_parts_of(value);
    if (!word_decimal::in_one_block(parts, decimals)) {
      return false;
    }
    out = unrounded_one_block(parts, decimals);
    return true;
  }
};

// A long double rounded from its exact value.
struct exact_long_double_value {
  const long double& value;

  bool finite() const noexcept { return kind_of(value) == value_kind::finite; }
  bool negative() const noexcept { return is_negative(value); }
  bool zero() const noexcept { return is_zero(binary_parts_of(value)); }
  std::to_chars_result to_chars_at(char* first, char* last, int decimals,
                                   rounding rule) const noexcept {
    return to_chars(first, last, value, decimals, rule);
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    with_rounded_digits(value, decimals, rule, digits_from::exact, use);
  }
  int exponent() const noexcept { return exact_exponent(value); }
  bool ends_by(int decimals) const { return ends_by_digits(*this, decimals); }
  bool unrounded_at(int decimals, unrounded_decimal& out) const noexcept {
    word_parts parts{};
    if (!word_parts_of(value, parts) || !word_decimal::in_one_block(parts, decimals)) {
      return false;
    }
    out = unrounded_one_block(parts, decimals);
    return true;
  }
};

// A double (a float's value too) or a long double rounded from its shortest decimal in the format
// that `source` names; where it has none (a format that it is not of), from its exact value, as
// the engine rounds it then.
template <class Float>
struct written_value {
  value_ref<Float> value;
  digits_from source;
  decimal_digits shortest{};
  bool has_shortest = false;

  written_value(value_ref<Float> number, digits_from format) noexcept
      : value(number), source(format) {
    has_shortest = finite() && !zero() &&
                   shortest_decimal(static_cast<long double>(value), source, shortest) &&
                   shortest.count > 0;
  }

  bool finite() const noexcept { return kind_of(value) == value_kind::finite; }
  bool negative() const noexcept { return is_negative(value); }
  bool zero() const noexcept { return is_zero(binary_parts_of(static_cast<long double>(value))); }
  std::to_chars_result to_chars_at(char* first, char* last, int decimals,
                                   rounding rule) const noexcept {
    return shortest_to_chars(first, last, value, source, decimals, rule);
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    with_rounded_digits(value, decimals, rule, source, use);
  }
  int exponent() const noexcept {
    return has_shortest ? shortest.exponent : exact_exponent(static_cast<long double>(value));
  }
  // The shortest decimal's last non-zero digit, at place 10^(exponent - index), within reach.
  bool ends_by(int decimals) const {
    if (!has_shortest) {
      return ends_by_digits(*this, decimals);
    }
    int index = shortest.count - 1;
    while (index > 0 && shortest.digits[index] == '0') {
      --index;
    }
    return static_cast<long long>(index) - shortest.exponent <= decimals;
  }
  // Rounded from its shortest decimal, not from the bits that the one-block path reads.
  bool unrounded_at(int, unrounded_decimal&) const noexcept { return false; }
};

// An integer's magnitude high * 2^64 + low and sign, from its own digits.
struct integer_value {
  std::uint64_t high;
  std::uint64_t low;
  bool minus;

  bool finite() const noexcept { return true; }
  bool negative() const noexcept { return minus; }
  bool zero() const noexcept { return high == 0 && low == 0; }
  std::to_chars_result to_chars_at(char* first, char* last, int decimals,
                                   rounding rule) const noexcept {
    return integer_to_chars(first, last, high, low, minus, decimals, rule);
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    with_integer_digits(high, low, minus, decimals, rule, use);
  }
  int exponent() const {
    int size = 0;
    with_digits(0, rounding::toward_zero, [&size](auto& number) { size = number.integer_size(); });
    return size - 1;
  }
  bool ends_by(int) const noexcept { return true; }
  // An integer of one word is its own integer part, with no decimals and no rest.
  bool unrounded_at(int decimals, unrounded_decimal& out) const noexcept {
    if (high != 0 || decimals > word_decimals) {
      return false;
    }
    out = {low, 0, 0};
    return true;
  }
};

// An exact decimal source (a decimal text, or a scaled integer's units written as one), from its
// own digits: form_of_source_to_chars below takes none whose integer part is too long for them.
struct source_value {
  const decimal_text& text;

  bool finite() const noexcept { return true; }
  bool negative() const noexcept { return text.negative; }
  bool zero() const noexcept {
    long long exponent = 0;
    return !source_exponent(text, exponent);
  }
  std::to_chars_result to_chars_at(char* first, char* last, int decimals,
                                   rounding rule) const noexcept {
    return text_source_to_chars(first, last, text, decimals, rule);
  }
  template <class Use>
  void with_digits(int decimals, rounding rule, Use&& use) const {
    const bool written = with_source_digits(text, decimals, rule, use);
    FIXFMT_ASSERT(written);
    static_cast<void>(written);
  }
  // A far exponent (saturated) stands at an int's end: the forms then want more decimals than an
  // int counts, or an integer part that form_of_source_to_chars has refused.
  int exponent() const noexcept {
    long long exponent = 0;
    source_exponent(text, exponent);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, exponent)));
  }
  bool ends_by(int decimals) const noexcept {
    return source_cut_at(text, decimals).dropped == dropped_part::zero;
  }
  bool unrounded_at(int, unrounded_decimal&) const noexcept { return false; }  // no binary value
};

// A source through a form. Its digits have at most one more integer digit than the unrounded
// value (a carry): one whose integer part could pass what a source's number counts (INT_MAX
// digits) fits no output.
std::to_chars_result form_of_source_to_chars(char* first, char* last, const decimal_text& text,
                                             const precision_form& form, rounding rule) noexcept {
  if (form.error() != form_error::none) {
    return {first, std::errc::invalid_argument};
  }
  long long exponent = 0;
  if (source_exponent(text, exponent) && exponent >= source_decimal::max_integer_size - 2) {
    return {last, std::errc::value_too_large};
  }
  return form_of_value_to_chars(first, last, source_value{text}, form, rule);
}

// A double as written through a form, out of line: the exact value's roads (the commonest) then
// share their function with no other source's state.
FIXFMT_NOINLINE std::to_chars_result written_form_to_chars(char* first, char* last, double value,
                                                           digits_from source,
                                                           const precision_form& form,
                                                           rounding rule) noexcept {
  return form_of_value_to_chars(first, last, written_value<double>(value, source), form, rule);
}

}  // namespace

std::to_chars_result scaled_form_to_chars(char* first, char* last, std::uint64_t high,
                                          std::uint64_t low, bool negative, int scale,
                                          const precision_form& form, rounding rule) noexcept {
  char buffer[units_digits_room];
  return form_of_source_to_chars(
      first, last, scaled_source_text(high, low, negative, scale, buffer), form, rule);
}

std::to_chars_result text_form_to_chars(char* first, char* last, const char* text, std::size_t size,
                                        const precision_form& form, rounding rule) noexcept {
  decimal_text number{};
  if (!read_whole_text(text, size, number)) {
    return {first, std::errc::invalid_argument};
  }
  return form_of_source_to_chars(first, last, number, form, rule);
}

std::to_chars_result form_to_chars(char* first, char* last, double value, digits_from source,
                                   const precision_form& form, rounding rule) noexcept {
  if (source_or_exact(source) == digits_from::exact) {
    return form_of_value_to_chars(first, last, exact_double_value{value}, form, rule);
  }
  return written_form_to_chars(first, last, value, source, form, rule);
}

std::to_chars_result form_to_chars(char* first, char* last, const long double& value,
                                   digits_from source, const precision_form& form,
                                   rounding rule) noexcept {
  if (source_or_exact(source) == digits_from::exact) {
    return form_of_value_to_chars(first, last, exact_long_double_value{value}, form, rule);
  }
  return form_of_value_to_chars(first, last, written_value<long double>(value, source), form, rule);
}

std::to_chars_result form_to_chars(char* first, char* last, std::uint64_t high, std::uint64_t low,
                                   bool negative, const precision_form& form,
                                   rounding rule) noexcept {
  return form_of_value_to_chars(first, last, integer_value{high, low, negative}, form, rule);
}

void report_form_error(form_error error) {
#if FIXFMT_HAS_EXCEPTIONS
  switch (error) {
    case form_error::none:
      return;
    case form_error::digits_below_one:
      throw std::invalid_argument("fixfmt::significant: fewer than 1 significant digit");
    case form_error::units_below_one:
      throw std::invalid_argument("fixfmt::increment: units below 1");
    case form_error::decimals_below_zero:
      throw std::invalid_argument("fixfmt::increment: a negative count of decimals");
    case form_error::least_below_zero:
      throw std::invalid_argument("fixfmt::fraction_digits: a negative least count");
    case form_error::least_above_greatest:
      throw std::invalid_argument("fixfmt::fraction_digits: the least count above the greatest");
  }
#else
  static_cast<void>(error);
#endif
}

void report_form_text_error() {
#if FIXFMT_HAS_EXCEPTIONS
  throw std::invalid_argument("fixfmt::decimal_string: the text is not one decimal number");
#endif
}

void report_form_length() {
#if FIXFMT_HAS_EXCEPTIONS
  throw std::length_error("fixfmt::to_string: the text passes what a string holds");
#endif
}

}  // namespace detail
}  // namespace fixfmt
