// A number in scientific notation whose significant digits fit one word, and its exponent as the
// libraries write it: how the layout writes the e and E types of the formatters.
#ifndef FIXFMT_FORMAT_LAYOUT_SCIENTIFIC_WORD_H
#define FIXFMT_FORMAT_LAYOUT_SCIENTIFIC_WORD_H

#include "../detail/inline.h"
#include "../engine/assertion.h"
#include "../engine/digit_text.h"
#include "field_layout.h"
#include "range_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fixfmt {
namespace detail {

// An exponent as the libraries write it: its mark, its sign and at least two digits ("e+05",
// "E-300"); any int's.
struct exponent_text {
  char data[16];
  std::size_t size = 0;

  exponent_text(int exponent, bool upper) noexcept {
    data[size++] = upper ? 'E' : 'e';
    data[size++] = exponent < 0 ? '-' : '+';
    const unsigned magnitude =
        exponent < 0 ? 0 - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    if (magnitude < 100) {  // the commonest: two digits, one pair
      std::memcpy(data + size, digit_pairs + 2 * magnitude, 2);
      size += 2;
      return;
    }
    char reversed[12];
    int count = 0;
    for (unsigned rest = magnitude; rest > 0; rest /= 10) {
      reversed[count++] = static_cast<char>('0' + rest % 10);
    }
    while (count > 0) {
      data[size++] = reversed[--count];
    }
  }
  std::string_view view() const noexcept { return {data, size}; }
};

// `count` significant digits (1 to 19) held as one number, `digits` (10^(count - 1) <= digits <
// 10^count), and the decimal exponent of the first: d.ddd followed by the exponent. The point
// follows the first digit where others do, or where the style's showpoint asks for it.
struct scientific_word {
  std::uint64_t digits;
  int count;
  int exponent;
  bool minus;
  bool upper;

  bool negative() const noexcept { return minus; }
  int integer_size() const noexcept { return 1; }
  // The exponent's characters: its mark, its sign and two digits, or more past 99.
  int exponent_size() const noexcept {
    const unsigned magnitude =
        exponent < 0 ? 0 - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    return 2 + (magnitude < 100 ? 2 : digit_count(magnitude));
  }
};

template <class CharT>
constexpr field_tail tail_of(const scientific_word& number,
                             const field_style<CharT>& style) noexcept {
  return {number.count > 1 || style.showpoint, false,
          static_cast<long long>(number.count - 1 + number.exponent_size())};
}

template <class Sink, class CharT>
void put_integer(Sink& sink, const scientific_word& number, const field_style<CharT>&) {
  FIXFMT_ASSERT(number.count >= 1 && number.count <= word_decimals &&
                number.digits >= powers_of_ten[number.count - 1] &&
                number.digits < powers_of_ten[number.count]);
  sink.put(CharT('0' + number.digits / powers_of_ten[number.count - 1]));
}

// The digits after the first, then the exponent.
template <class Sink, class CharT>
void put_decimals(Sink& sink, const scientific_word& number, CharT) {
  char text[word_decimals];
  const int rest = number.count - 1;
  put_digits(text, rest, number.digits % powers_of_ten[rest]);
  sink.put_ascii(std::string_view(text, static_cast<std::size_t>(rest)));
  sink.put_ascii(exponent_text(number.exponent, number.upper).view());
}

// Such a field standing alone in memory that the sink handed out whole, with an exponent of two
// digits. At 3 to 7 digits ("{:.6e}" has 7), the first digit, the point and the others are made
// in one word from the digits' eight (eight_digit_word) and stored at once, then the exponent
// over the word's spill: no loop, and no branch on the digits. At 8 to 19, the digits are written
// out whole first and copied after the first digit and the point, with no division by a power of
// ten for the first digit, which the part-by-part layout takes.
FIXFMT_INLINE void put_field(claimed_sink& sink, scientific_word& number,
                             const field_style<char>& style, char sign, const field_tail& tail,
                             const padding<char>& pad, const no_placement& placed) {
  const int count = number.count;
  if (pad.count != 0 || style.suffix_size != 0 || count < 3 || number.exponent <= -100 ||
      number.exponent >= 100) {
    put_field<claimed_sink, scientific_word, char, no_placement>(sink, number, style, sign, tail,
                                                                 pad, placed);
    return;
  }
  put_sign<char>(sink, sign);
  char* const out = sink.next();
  if (count <= 7) {
    // The digits in the word's lowest `count` bytes, the first lowest; then the point after it.
    const std::uint64_t digits =
        eight_digit_word(static_cast<std::uint32_t>(number.digits)) >> (8 * (8 - count));
    const std::uint64_t text = (digits & 0xff) |
                               std::uint64_t{static_cast<unsigned char>(style.point)} << 8 |
                               (digits >> 8) << 16;
    put_word(out, text);  // count + 1 characters, the rest under the exponent (count >= 3)
  } else {
    char text[word_decimals];
    put_digits(text, count, number.digits);
    out[0] = text[0];
    out[1] = style.point;
    copy_chars(out + 2, text + 1, static_cast<std::size_t>(count - 1));
  }
  const int magnitude = number.exponent < 0 ? -number.exponent : number.exponent;
  char* const mark = out + count + 1;
  mark[0] = number.upper ? 'E' : 'e';
  mark[1] = number.exponent < 0 ? '-' : '+';
  std::memcpy(mark + 2, digit_pairs + 2 * magnitude, 2);
  sink.skip(static_cast<std::size_t>(count) + 5);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_SCIENTIFIC_WORD_H
