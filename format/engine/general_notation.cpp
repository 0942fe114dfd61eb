// Six significant digits of a long double in "%g" style, from the exact digit source.
#include <format/engine/general_notation.h>

#include <format/engine/binary_parts.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/rounding.h>
#include <format/engine/significant_digits.h>

#include <string_view>

namespace fixfmt {
namespace detail {
namespace {

// Rounds the value once to six digits and a decimal exponent, then only lays those digits out as
// text. The sign goes first, zero returns early, and the exponent picks the layout. Each piece is
// appended through text_writer, whose write position is the result's own size.
constexpr int precision = 6;

class text_writer {
 public:
  explicit text_writer(general_text& text) noexcept : text_(text) {}
  void put(char c) noexcept { text_.data[text_.size++] = c; }
  void put(std::string_view s) noexcept {
    for (const char c : s) {
      put(c);
    }
  }

 private:
  general_text& text_;
};

}  // namespace

general_text general_notation(const long double& value) noexcept {
  general_text text{};
  text_writer out(text);
  if (is_negative(value)) {
    out.put('-');
  }
  if (is_zero(binary_parts_of(value))) {
    out.put('0');
    return text;
  }
  decimal_digits number;
  round_significant(value, precision, rounding::half_even, number);
  const std::string_view all(number.digits, precision);
  // Without trailing zeros; the point goes only before digits that remain.
  const std::string_view digits = all.substr(0, all.find_last_not_of('0') + 1);
  const int exponent = number.exponent;
  // Tested on the rounded exponent: 999999.5 becomes 1000000, exponent 6, and so prints as
  // "1e+06".
  if (exponent < -4 || exponent >= precision) {
    out.put(digits[0]);
    if (digits.size() > 1) {
      out.put('.');
      out.put(digits.substr(1));
    }
    out.put(exponent < 0 ? "e-" : "e+");
    const int magnitude = exponent < 0 ? -exponent : exponent;
    char buffer[8];
    int size = 0;
    // Lowest digit first, so the loop below reverses them; size < 2 pads 7 to "07".
    for (int rest = magnitude; rest > 0 || size < 2; rest /= 10) {
      buffer[size++] = static_cast<char>('0' + rest % 10);
    }
    while (size > 0) {
      out.put(buffer[--size]);
    }
  } else if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // Taken from `all`, since `digits` has lost zeros that the integer part needs: 100 is "1"
    // there.
    out.put(all.substr(0, whole));
    if (digits.size() > whole) {
      out.put('.');
      out.put(digits.substr(whole));
    }
  } else {
    out.put("0.");
    // Exponent -3 gives two zeros, as in 0.00123.
    for (int i = exponent + 1; i < 0; ++i) {
      out.put('0');
    }
    out.put(digits);
  }
  return text;
}

}  // namespace detail
}  // namespace fixfmt
