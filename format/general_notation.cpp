// Six significant digits of a long double, from the exact digit source: the digits are cut off a
// few places past the sixth significant one, and that cut-off rest decides the rounding.
#include <format/detail/general_notation.h>

#include <format/detail/binary_parts.h>
#include <format/detail/fixed_decimal.h>
#include <format/detail/rounding.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace fixfmt {
namespace detail {
namespace {

constexpr int precision = 6;

// The leading significant digits of a number's decimal expansion, fed to it in order, and what
// the digits past them are worth.
class significant_digits {
 public:
  char digits[precision] = {};
  int exponent = 0;  // of the first significant digit: its place is 10^exponent

  // `position` is the place value (as an exponent of ten) of the first digit of `chunk`.
  void take(std::string_view chunk, int position) noexcept {
    for (const char c : chunk) {
      if (count_ == 0 && c == '0') {
        --position;
        continue;  // a leading zero
      }
      if (count_ == 0) {
        exponent = position;
      }
      if (count_ < precision) {
        digits[count_] = c;
      } else if (count_ == precision) {
        first_past_ = c;
      } else if (c != '0') {
        nonzero_past_ = true;
      }
      ++count_;
      --position;
    }
  }

  // What the digits past the kept ones are worth, as a fraction of one unit of the last kept
  // digit; `beyond` is whether the value has non-zero digits past the last one fed. At least one
  // digit past the kept ones must have been fed.
  remainder past(bool beyond) const noexcept {
    const bool more = nonzero_past_ || beyond;
    if (first_past_ == '5') {
      return more ? remainder::above_half : remainder::half;
    }
    if (first_past_ == '0') {
      return more ? remainder::below_half : remainder::zero;
    }
    return first_past_ > '5' ? remainder::above_half : remainder::below_half;
  }

  // Adds one unit of the last kept digit; a carry out of the first makes 100000 one place up.
  void raise() noexcept {
    for (int i = precision - 1; i >= 0; --i) {
      if (digits[i] != '9') {
        ++digits[i];
        return;
      }
      digits[i] = '0';
    }
    digits[0] = '1';
    ++exponent;
  }

 private:
  int count_ = 0;
  char first_past_ = '0';
  bool nonzero_past_ = false;
};

// A lower bound of the decimal exponent of a non-zero |value|, two or three below it, so that at
// least two digits past the sixth significant one are generated.
int decimal_exponent_below(const long double& value) noexcept {
  int binary = 0;
  static_cast<void>(std::frexp(value, &binary));  // 2^(binary - 1) <= |value| < 2^binary
  const long long scaled = static_cast<long long>(binary - 1) * 30103;  // log10(2) ~ 0.30103
  const long long floor = scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000);
  return static_cast<int>(floor) - 2;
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
int binary_places(const long double& value) noexcept {
  const binary_parts parts = split(value);
  const int lowest = parts.has_low() ? lowest_set_bit(parts.low_significand, parts.low_scale)
                                     : lowest_set_bit(parts.significand, parts.scale);
  return lowest < 0 ? -lowest : 0;
}

// The six significant digits of a finite, non-zero value, rounded to nearest, ties to even.
significant_digits round_to_precision(const long double& value) noexcept {
  const int low = decimal_exponent_below(value);
  const int decimals = std::max(0, precision - 1 - low);  // enough for six digits, and a few more
  fixed_decimal number(value, decimals, rounding::toward_zero);
  significant_digits result;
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
  const remainder rest = result.past(binary_places(value) > decimals);
  const bool odd = (result.digits[precision - 1] - '0') % 2 != 0;
  if (rounds_up(rounding::half_even, number.negative(), rest, odd)) {
    result.raise();
  }
  return result;
}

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
  if (std::signbit(value)) {
    out.put('-');
  }
  if (value == 0) {
    out.put('0');
    return text;
  }
  const significant_digits number = round_to_precision(value);
  const std::string_view all(number.digits, precision);
  // Without trailing zeros; the point goes only before digits that remain.
  const std::string_view digits = all.substr(0, all.find_last_not_of('0') + 1);
  const int exponent = number.exponent;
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
    for (int rest = magnitude; rest > 0 || size < 2; rest /= 10) {
      buffer[size++] = static_cast<char>('0' + rest % 10);
    }
    while (size > 0) {
      out.put(buffer[--size]);
    }
  } else if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    out.put(all.substr(0, whole));
    if (digits.size() > whole) {
      out.put('.');
      out.put(digits.substr(whole));
    }
  } else {
    out.put("0.");
    for (int i = exponent + 1; i < 0; ++i) {
      out.put('0');
    }
    out.put(digits);
  }
  return text;
}

}  // namespace detail
}  // namespace fixfmt
