// The layout of a field around its digits: sign, padding, digit grouping, point and decimals,
// written through any sink (a stream buffer, a character range).
#ifndef FIXFMT_FORMAT_LAYOUT_FIELD_LAYOUT_H
#define FIXFMT_FORMAT_LAYOUT_FIELD_LAYOUT_H

#include "../detail/inline.h"
#include "../engine/assertion.h"
#include "../engine/fixed_decimal.h"
#include "../engine/fraction_decimal.h"
#include "../engine/source_decimal.h"
#include "../engine/tiny_decimal.h"
#include "../engine/whole_decimal.h"
#include "../engine/word_decimal.h"
#include "digit_grouping.h"
#include "field_placement.h"
#include "range_sink.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fixfmt {
namespace detail {

enum class adjustment { right, left, internal };

// The width that a record with `decimals` and `int_width` gives its integer part itself: 0 for
// none (no decimals requested, or no positive width).
constexpr long long own_integer_width(int decimals, int int_width) noexcept {
  return decimals >= 0 && int_width > 0 ? int_width : 0;
}

// The count of decimals written for a record that asks for `decimals`: six when it asks for none.
constexpr int decimal_places(int decimals) noexcept {
  return decimals < 0 ? 6 : decimals;
}

// The width in which a non-finite value is aligned, so that it lines up with the finite values
// of the same record: the integer part's width `integer_width` (the record's own, or else the
// caller's) with the point and the decimals, or 1 + decimals for a record whose integer part has
// a width of 0. 0 for none.
constexpr long long non_finite_width(int decimals, int int_width,
                                     long long integer_width) noexcept {
  const int places = decimal_places(decimals);
  const long long tail = places > 0 ? 1LL + places : 0LL;
  if (integer_width > 0) {
    return add_counts(integer_width, tail);
  }
  return decimals >= 0 && int_width == 0 ? tail : 0;
}

// How the digits are dressed: what a stream's flags, fill and locale say, or plain defaults.
template <class CharT>
struct field_style {
  CharT fill = CharT(' ');
  adjustment adjust = adjustment::right;
  char plus = '\0';         // the sign of a value that is not negative: '+' (showpos), ' ', or none
  bool showpoint = false;   // a point even with no decimals
  bool drop_minus = false;  // a negative number written unsigned: a zero after rounding (z)
  bool group_zeros = false;  // a placement's zeros are integer digits, grouped as they are
  CharT point = CharT('.');
  unsigned char suffix_size = 0;
  const digit_grouping<CharT>* grouping = nullptr;  // none: the integer digits are not grouped
  // ASCII after the decimals, suffix_size characters: an exponent, a percent sign. A pointer and
  // a byte rather than a string view, which would take the stack of every field's style.
  const char* suffix = nullptr;

  void set_suffix(std::string_view text) noexcept {
    suffix = text.data();
    suffix_size = static_cast<unsigned char>(text.size());
  }
};

// The placement of a field that stands as it is, known so where the layout is compiled: the
// streams', to_chars's and the formatters' common field, whose layout then holds no placement's
// code. Any other is a field_placement, by its address.
struct no_placement {};

// A sink takes characters in order: put(CharT), put_repeated(CharT, count), put_ascii(text) and
// put_direct(count, write), where write(char* out) writes `count` ASCII characters (at most
// max_direct) into the sink's own memory where it can; and it says failed() once it has dropped
// anything. The layout checks a sink for these.
static_assert(word_decimal::block_digits <= max_direct &&
                  word_decimal::max_integer_digits <= max_direct && 64 <= max_direct,
              "a word's digits, or a word of fraction's, go to a sink in one put_direct");

using ascii_writer = void (*)(char*);

// A count that converts to long long and to nothing else: a sink's put_repeated must take its
// count as a long long, since a field's padding may pass what an int or a 32-bit streamsize holds.
struct long_long_count {
  template <class T, class = std::enable_if_t<std::is_same_v<T, long long>>>
  operator T() const noexcept;
};

template <class Sink, class CharT, class = void>
struct is_sink : std::false_type {};

template <class Sink, class CharT>
struct is_sink<
    Sink, CharT,
    std::void_t<decltype(std::declval<Sink&>().put(CharT())),
                decltype(std::declval<Sink&>().put_repeated(CharT(), long_long_count())),
                decltype(std::declval<Sink&>().put_ascii(std::string_view())),
                decltype(std::declval<Sink&>().put_direct(std::size_t(), ascii_writer())),
                decltype(static_cast<bool>(std::declval<const Sink&>().failed()))>>
    : std::true_type {};

// Whether a sink's refusal of a claim (a whole field) means that no part of the field fits.
template <class Sink, class = void>
struct claims_or_fails : std::false_type {};

template <class Sink>
struct claims_or_fails<Sink, std::enable_if_t<Sink::claim_or_fail>> : std::true_type {};

// The integer digits, with the locale's separators where it groups them (none: not grouped). It
// takes the grouping alone, not the style: a style whose address goes to no call out of line
// stays in registers, its fields known, in a caller that merges the layout.
template <class Sink, class CharT>
void put_grouped_digits(Sink& sink, std::string_view digits,
                        const digit_grouping<CharT>& grouping) {
  const auto size = static_cast<long long>(digits.size());
  for (long long i = 0; i < size; ++i) {
    sink.put(static_cast<CharT>(digits[static_cast<std::size_t>(i)]));
    if (i + 1 < size && grouping.separator_at(size - 1 - i)) {
      sink.put(grouping.separator);
    }
  }
}

// Merged into its caller where they are not grouped, the commonest, else the loop above.
template <class Sink, class CharT>
FIXFMT_INLINE void put_integer_digits(Sink& sink, std::string_view digits,
                                      const digit_grouping<CharT>* grouping) {
  if (grouping == nullptr) {
    sink.put_ascii(digits);
  } else {
    put_grouped_digits(sink, digits, *grouping);
  }
}

// The integer digits of a rounded number, as the engine holds them: as text, or as a word.
template <class Sink, class CharT>
void put_integer(Sink& sink, const fixed_decimal& number, const field_style<CharT>& style) {
  put_integer_digits(sink, number.integer_digits(), style.grouping);
}

// What put_direct hands the sink's memory to on the short paths: function objects whose call is
// merged like the rest of the layout, where a lambda's would be left to the compiler's budget.
template <class Number>
struct integer_writer {
  const Number& number;
  FIXFMT_INLINE void operator()(char* out) const { number.put_integer(out); }
};

struct block_writer {
  const one_block_decimal& number;
  FIXFMT_INLINE void operator()(char* out) const { number.put_block(out); }
};

// The integer digits of a number that writes them from words (put_integer(out)).
template <class Sink, class Number, class CharT>
FIXFMT_INLINE void put_word_integer(Sink& sink, const Number& number,
                                    const field_style<CharT>& style) {
  const auto size = static_cast<std::size_t>(number.integer_size());
  if (style.grouping == nullptr) {
    sink.put_direct(size, integer_writer<Number>{number});
    return;
  }
  char text[word_decimal::max_integer_digits];
  number.put_integer(text);
  put_integer_digits(sink, std::string_view(text, size), style.grouping);
}

template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const word_decimal& number,
                               const field_style<CharT>& style) {
  put_word_integer(sink, number, style);
}

template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const one_block_decimal& number,
                               const field_style<CharT>& style) {
  put_word_integer(sink, number, style);
}

// A source's units of one word: their integer part of 4 to 8 digits with no branch on the count.
struct short_integer_writer {
  const units_decimal& number;
  FIXFMT_INLINE void operator()(char* out) const { number.put_short_integer(out); }
};

template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const units_decimal& number,
                               const field_style<CharT>& style) {
  if (style.grouping == nullptr) {
    sink.put_direct(static_cast<std::size_t>(number.integer_size()), short_integer_writer{number});
    return;
  }
  put_word_integer(sink, number, style);
}

// The one block of decimals straight into the sink (put_decimals is called for decimals only).
template <class Sink, class CharT>
FIXFMT_INLINE void put_decimals(Sink& sink, const one_block_decimal& number, CharT) {
  sink.put_direct(static_cast<std::size_t>(number.decimals()), block_writer{number});
}

template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const fraction_decimal& number,
                               const field_style<CharT>& style) {
  put_word_integer(sink, number, style);
}

// The decimals worked out from the fraction straight into the sink, then the zeros past them.
template <class Sink, class CharT>
FIXFMT_INLINE void put_decimals(Sink& sink, const fraction_decimal& number, CharT) {
  sink.put_direct(static_cast<std::size_t>(number.digit_count_of_decimals()),
                  [&number](char* out) { number.put_decimals(out); });
  sink.put_repeated(CharT('0'), number.trailing_zeros());
}

// A tiny value's one digit, which no locale groups, and its decimals: zeros, the last a 1 where
// the rule raised the value to one unit of it.
template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const tiny_decimal& number, const field_style<CharT>&) {
  sink.put(CharT(number.integer_digit()));
}

template <class Sink, class CharT>
FIXFMT_INLINE void put_decimals(Sink& sink, const tiny_decimal& number, CharT) {
  const bool unit = number.unit_in_decimals();
  sink.put_repeated(CharT('0'), number.decimals() - (unit ? 1 : 0));
  if (unit) {
    sink.put(CharT('1'));
  }
}

// A whole number's digits straight into the sink, its top two blocks together (at most 38
// digits) and then a block at a time, or as text where the locale groups them; its decimals, all
// zeros.
template <class Sink, class CharT>
FIXFMT_INLINE void put_integer(Sink& sink, const whole_decimal& number,
                               const field_style<CharT>& style) {
  if (style.grouping == nullptr) {
    int block = 0;
    if (number.block_count() >= 2) {
      sink.put_direct(static_cast<std::size_t>(number.top_pair_size()),
                      [&number](char* out) { number.put_top_pair(out); });
      block = 2;
    }
    for (; block < number.block_count(); ++block) {
      sink.put_direct(static_cast<std::size_t>(number.block_size(block)),
                      [&number, block](char* out) { number.put_block(out, block); });
    }
    return;
  }
  char text[whole_number_blocks * whole_decimal::block_digits];
  number.put_integer(text);
  put_integer_digits(sink, std::string_view(text, static_cast<std::size_t>(number.integer_size())),
                     style.grouping);
}

template <class Sink, class CharT>
void put_decimals(Sink& sink, const whole_decimal& number, CharT) {
  sink.put_repeated(CharT('0'), number.decimals());
}

// All decimals of `number`: at once when they were worked out on construction, else in chunks.
template <class Sink, class CharT>
void put_decimals(Sink& sink, fixed_decimal& number, CharT) {
  if (const std::string_view cached = number.cached_decimals(); !cached.empty()) {
    sink.put_ascii(cached);
    return;
  }
  char ascii[512];
  while (!sink.failed()) {
    const std::size_t n = number.next_decimals(ascii, sizeof ascii);
    if (n == 0) {
      break;
    }
    sink.put_ascii(std::string_view(ascii, n));
  }
}

// The zeros before the blocks, the blocks of digits straight into the sink, then the zeros past
// them in one run.
template <class Sink, class CharT>
FIXFMT_INLINE void put_decimals(Sink& sink, const word_decimal& number, CharT) {
  sink.put_repeated(CharT('0'), number.fraction_zeros());
  for (int block = 0; block < number.block_count(); ++block) {
    sink.put_direct(static_cast<std::size_t>(number.block_size(block)),
                    [&number, block](char* out) { number.put_block(out, block); });
  }
  sink.put_repeated(CharT('0'), number.trailing_zeros());
}

// An exact decimal source's digits, run by run as source_decimal gives them: straight from its
// text, zeros as runs, the raised digit alone; where the integer digits are grouped, one by one,
// each followed by its separator where one stands.
template <class Sink, class CharT>
struct source_runs {
  Sink& sink;
  void text(const char* digits, std::size_t size) {
    sink.put_ascii(std::string_view(digits, size));
  }
  void zeros(long long count) { sink.put_repeated(CharT('0'), count); }
  void digit(char c) { sink.put(CharT(c)); }
};

template <class Sink, class CharT>
struct grouped_source_runs {
  Sink& sink;
  const digit_grouping<CharT>& grouping;
  long long left;  // the integer digits still to come

  void digit(char c) {
    sink.put(CharT(c));
    --left;
    if (left > 0 && grouping.separator_at(left)) {
      sink.put(grouping.separator);
    }
  }
  void text(const char* digits, std::size_t size) {
    for (std::size_t i = 0; i < size && !sink.failed(); ++i) {
      digit(digits[i]);
    }
  }
  void zeros(long long count) {
    for (; count > 0 && !sink.failed(); --count) {
      digit('0');
    }
  }
};

template <class Sink, class CharT>
void put_integer(Sink& sink, const source_decimal& number, const field_style<CharT>& style) {
  if (style.grouping == nullptr) {
    source_runs<Sink, CharT> runs{sink};
    number.for_each_integer_run(runs);
    return;
  }
  grouped_source_runs<Sink, CharT> runs{sink, *style.grouping, number.integer_size()};
  number.for_each_integer_run(runs);
}

template <class Sink, class CharT>
void put_decimals(Sink& sink, const source_decimal& number, CharT) {
  source_runs<Sink, CharT> runs{sink};
  number.for_each_decimal_run(runs);
}

// A field that is already spelled out: an infinity's or NaN's word (the whole of it stands where
// the integer part would), or the stream's own "%g" text (its digits before the point, grouped,
// then the rest: decimals, or what follows digits without a point, as in "1e+22").
struct spelled_number {
  bool minus = false;
  std::string_view integer;
  bool point = false;
  std::string_view rest;
  bool grouped = false;

  bool negative() const noexcept { return minus; }
  int integer_size() const noexcept { return static_cast<int>(integer.size()); }
};

// An infinity or NaN as the C library spells it ("inf", "-nan", "INF").
constexpr spelled_number spelled_non_finite(std::string_view text) noexcept {
  const bool minus = !text.empty() && text[0] == '-';
  return {minus, text.substr(minus ? 1 : 0), false, {}, false};
}

// The stream's own conversion of a value ("%g" text).
constexpr spelled_number spelled_general(std::string_view text) noexcept {
  const bool minus = !text.empty() && text[0] == '-';
  text.remove_prefix(minus ? 1 : 0);
  const std::size_t point = text.find('.');
  const bool scientific = text.find('e') != std::string_view::npos;
  const std::size_t whole = point != std::string_view::npos ? point : scientific ? 0 : text.size();
  const std::size_t rest = point != std::string_view::npos ? point + 1 : whole;
  return {minus, text.substr(0, whole), point != std::string_view::npos, text.substr(rest), true};
}

template <class Sink, class CharT>
void put_integer(Sink& sink, const spelled_number& number, const field_style<CharT>& style) {
  if (number.grouped) {
    put_integer_digits(sink, number.integer, style.grouping);
  } else {
    sink.put_ascii(number.integer);
  }
}

template <class Sink, class CharT>
void put_decimals(Sink& sink, const spelled_number& number, CharT) {
  sink.put_ascii(number.rest);
}

// What follows the integer digits: whether a point is written (within the padded width when
// nothing follows it), and how many characters come after it.
struct field_tail {
  bool point;
  bool point_in_width;
  long long after;
};

template <class Number, class CharT>
constexpr field_tail tail_of(const Number& number, const field_style<CharT>& style) noexcept {
  const int decimals = number.decimals();
  return decimals > 0 ? field_tail{true, false, decimals}
                      : field_tail{style.showpoint, style.showpoint, 0};
}

template <class CharT>
constexpr field_tail tail_of(const spelled_number& number, const field_style<CharT>&) noexcept {
  return {number.point, false, static_cast<long long>(number.rest.size())};
}

// Whether the integer part is digits, which take the style's grouping and a placement's zero
// fill: a number's are, the stream's "%g" text's too, an infinity's or NaN's word not.
template <class Number>
constexpr bool has_digits(const Number&) noexcept {
  return true;
}
constexpr bool has_digits(const spelled_number& number) noexcept {
  return number.grouped;
}

// The sign, '\0' for none.
template <class CharT, class Sink>
FIXFMT_INLINE void put_sign(Sink& sink, char sign) {
  if (sign != '\0') {
    sink.put(static_cast<CharT>(sign));
  }
}

// Into claimed memory, with no branch on the sign, which varies from value to value: its place is
// written in any case, and kept only for a sign. Without one, the field's next character takes
// the place: every field has one after its sign (write_field), its integer part's first, or the
// rest's where it has no integer part (the stream's "%g" text "1e+22"). Not in
// a character range, to_chars's, whose values a caller most often has of one sign in a run: the
// branch is foretold there, and the field's later stores then wait for no sign.
template <class CharT>
FIXFMT_INLINE void put_sign(claimed_sink& sink, char sign) noexcept {
  if (sink.sign_in_place()) {
    sink.put_in_place(sign, sign != '\0');
  } else if (sign != '\0') {
    sink.put(sign);
  }
}

// A field's padding: what the integer part (or a non-finite value's text) lacks of its width. It
// goes before the sign (right), between the sign and the rest (internal), or after everything
// (left), so that it never splits digits from their decimals.
template <class CharT>
struct padding {
  const field_style<CharT>& style;
  long long count;

  padding(const field_style<CharT>& field, long long length, long long width) noexcept
      : style(field), count(width > length ? width - length : 0) {}

  // The padding before the rest, with the sign ('\0' for none) in its place: into claimed memory
  // with no branch on whether there is one where `branchless` says (a number whose sign changes
  // as often as not, as amounts' do), else with the branch, which costs nothing where the sign is
  // the same from number to number and is learned.
  template <bool branchless = false, class Sink>
  FIXFMT_INLINE void put_start(Sink& sink, char sign) const {
    if (style.adjust == adjustment::right) {
      sink.put_repeated(style.fill, count);
    }
    if constexpr (branchless && std::is_same_v<Sink, claimed_sink>) {
      sink.put_in_place(sign, sign != '\0');  // in a character range too
    } else {
      put_sign<CharT>(sink, sign);
    }
    if (style.adjust == adjustment::internal) {
      sink.put_repeated(style.fill, count);
    }
  }

  template <class Sink>
  FIXFMT_INLINE void put_end(Sink& sink) const {
    if (style.adjust == adjustment::left) {
      sink.put_repeated(style.fill, count);
    }
  }
};

// What a placement adds to a field of `length` characters to fill its width: fill before and
// after the field, or zeros after its sign, counted in code points.
template <class CharT>
struct placement_padding {
  const field_placement<CharT>* placement;
  long long before = 0;
  long long zeros = 0;
  long long after = 0;

  // With grouped zeros, the zero digits among `zeros` (the rest separators); -1 for none.
  long long zero_digits = -1;

  placement_padding(const field_placement<CharT>* placed, long long length, bool digits) noexcept
      : placement(placed) {
    if (placed->width <= length) {
      return;
    }
    const long long count = placed->width - length;
    if (placed->zero && placed->align == alignment::none && digits) {
      zeros = count;
      return;
    }
    before = placed->align == alignment::left     ? 0
             : placed->align == alignment::center ? count / 2
                                                  : count;
    after = count - before;
  }

  // The code units written: a fill may take several for its one code point.
  long long units() const noexcept {
    const long long fills = before + after;
    return fills == 0 ? zeros : multiply_counts(fills, placement->fill_size);
  }

  // Makes the zeros integer digits, grouped with the integer's `size` digits in groups of one
  // size (the formatters' ',' and '_'): as many as fill the width, and one more where a separator
  // would come first. The fewest digits t whose t + (t - 1) / g characters reach a length L are
  // L - (L - 1) / (g + 1).
  void group_zeros(const digit_grouping<CharT>* grouping, long long size) noexcept {
    if (zeros == 0 || grouping->sizes.size() != 1 || grouping->sizes[0] <= 0) {
      return;
    }
    const long long group = grouping->sizes[0];
    const long long length = size + (size - 1) / group + zeros;
    const long long total = std::max(size, length - (length - 1) / (group + 1));
    zero_digits = total - size;
    zeros = zero_digits + (total - 1) / group - (size - 1) / group;
  }

  // The zeros, before `size` integer digits grouped by `grouping` where group_zeros made them
  // digits.
  template <class Sink>
  void put_zeros(Sink& sink, const digit_grouping<CharT>* grouping, long long size) const {
    if (zero_digits < 0) {
      sink.put_repeated(CharT('0'), zeros);
      return;
    }
    for (long long i = 0; i < zero_digits; ++i) {
      sink.put(CharT('0'));
      if (grouping->separator_at(size + zero_digits - 1 - i)) {
        sink.put(grouping->separator);
      }
    }
  }

  template <class Sink>
  void put_fill(Sink& sink, long long count) const {
    if (count == 0) {
      return;
    }
    if (placement->fill_size == 1) {
      sink.put_repeated(placement->fill[0], count);
      return;
    }
    for (; count > 0 && !sink.failed(); --count) {
      for (int i = 0; i < placement->fill_size; ++i) {
        sink.put(placement->fill[i]);
      }
    }
  }
};

// The decimals of a fixed_decimal straight into claimed memory, in one pass.
inline void put_decimals(claimed_sink& sink, fixed_decimal& number, char) {
  const auto count = static_cast<std::size_t>(number.decimals());
  if (const std::string_view cached = number.cached_decimals(); !cached.empty()) {
    sink.put_ascii(cached);
    return;
  }
  sink.skip(number.next_decimals(sink.next(), count));
}

// The commonest padded field, one block's digits right-aligned in a fill of one byte, with no
// placement, grouping or suffix, into claimed memory: its parts' counts (the fill's, the integer
// digits', the decimals') vary from value to value, and the layout's branch on each would
// mispredict. Here each part is a word stored at its place, in an order where the spill of each
// (the leading zeros of eight digits, the fill of eight bytes) lies under a part stored after it:
// the fill from the start, the decimals' eight digits ending at the end, the eight characters
// before the point (fill, the sign or fill, the integer digits) made in a register, then the
// point, or the last integer digit again where there is none. It takes at most 7 integer digits
// and 8 decimals, and 8 characters or more before the point (a width, in practice), which
// block_from_right_fits tells. Not for a character range, whose fields are to_chars's, most
// without a width: there the test alone would cost.
FIXFMT_INLINE bool block_from_right_fits(long long total, const one_block_decimal& number,
                                         bool point) noexcept {
  const long long before = total - number.decimals() - (point ? 1 : 0);
  return before >= 8 && number.integer_size() <= 7 && number.decimals() <= 8;  // fails first here
}

FIXFMT_INLINE void put_block_from_right(char* out, long long total, const one_block_decimal& number,
                                        char sign, bool point, char point_char,
                                        char fill) noexcept {
  const int digits = number.integer_size();
  const int decimals = number.decimals();
  const long long before = total - decimals - (point ? 1 : 0);  // fill, sign, integer digits
  constexpr std::uint64_t ones = 0x0101010101010101u;
  const std::uint64_t fills = ones * static_cast<unsigned char>(fill);
  if (before <= 16) {
    put_word(out, fills);  // [0, before - 8), the rest under the parts after
  } else {
    fill_chars(out, fill, static_cast<std::size_t>(before - 8));
  }
  const auto size = static_cast<std::size_t>(total);
  put_word(out + size - 8, eight_digit_word(static_cast<std::uint32_t>(number.block())));
  // The integer's digits in the word's last `digits` bytes, the sign (or fill) before them, fill
  // before that.
  const std::uint64_t digit_bytes = ~std::uint64_t{0} << (8 * (8 - digits));
  const std::uint64_t lead_byte = std::uint64_t{0xff} << (8 * (7 - digits));
  const char lead = static_cast<char>(fill ^ ((fill ^ sign) & -static_cast<int>(sign != '\0')));
  const std::uint64_t prefix =
      (eight_digit_word(static_cast<std::uint32_t>(number.integer())) & digit_bytes) |
      (ones * static_cast<unsigned char>(lead) & lead_byte) | (fills & ~(digit_bytes | lead_byte));
  const auto end = static_cast<std::size_t>(before);
  put_word(out + end - 8, prefix);
  out[point ? end : end - 1] = point ? point_char : static_cast<char>(prefix >> 56);
}

// No placement, nothing around the field.
template <class CharT>
constexpr no_placement padding_of(no_placement, long long, bool) noexcept {
  return {};
}
constexpr long long units_of(no_placement) noexcept {
  return 0;
}

template <class CharT>
placement_padding<CharT> padding_of(const field_placement<CharT>* placement, long long length,
                                    bool digits) noexcept {
  return placement_padding<CharT>(placement, length, digits);
}

// The zeros of a placement grouped as integer digits, where the style asks for it.
template <class CharT>
constexpr void group_placed_zeros(no_placement, const field_style<CharT>&, long long) noexcept {}

template <class CharT>
void group_placed_zeros(placement_padding<CharT>& placed, const field_style<CharT>& style,
                        long long size) noexcept {
  if (style.group_zeros && style.grouping != nullptr) {
    placed.group_zeros(style.grouping, size);
  }
}
template <class CharT>
long long units_of(const placement_padding<CharT>& placed) noexcept {
  return placed.units();
}

// The parts of a field in order: the placement's fill, padding, sign, the placement's zeros,
// integer digits, point, decimals, padding, the placement's fill.
template <class Sink, class Number, class CharT, class Placed>
FIXFMT_INLINE void put_field(Sink& sink, Number& number, const field_style<CharT>& style, char sign,
                             const field_tail& tail, const padding<CharT>& pad,
                             const Placed& placed) {
  constexpr bool none = std::is_same_v<Placed, no_placement>;
  if constexpr (!none) {
    placed.put_fill(sink, placed.before);
  }
  pad.template put_start<std::is_same_v<Number, units_decimal>>(sink, sign);
  if constexpr (!none) {
    placed.put_zeros(sink, style.grouping, number.integer_size());
  }
  put_integer(sink, number, style);
  if (tail.point) {
    sink.put(style.point);
  }
  if (tail.after > 0) {
    put_decimals(sink, number, CharT());
  }
  if (style.suffix_size != 0) {
    sink.put_ascii(std::string_view(style.suffix, style.suffix_size));
  }
  pad.put_end(sink);
  if constexpr (!none) {
    placed.put_fill(sink, placed.after);
  }
}

// A one block field of at most seven integer digits and six decimals (amounts, and values of a
// few digits at a few decimals), with no padding, grouping or suffix, into claimed memory: the
// digits of both parts from one conversion (eight_digit_words), the field composed in two words
// (the sign or none, the integer digits, the point or none, the decimals, each shifted to its
// place) and stored with no branch on its length (put_short_bytes), which is at most 15. Over
// values whose count of decimals changes from one to the next, the part-by-part layout's loop over
// the decimals' pairs was mispredicted about once a value; an amount's field takes fewer
// instructions so than its pairs of digits one by one.
FIXFMT_INLINE bool short_field_fits(const one_block_decimal& number) noexcept {
  return (static_cast<int>(number.integer_size() <= 7) &
          static_cast<int>(number.decimals() <= 6)) != 0;
}

FIXFMT_INLINE std::size_t put_short_field(char* out, const one_block_decimal& number, char sign,
                                          bool point, char point_char) noexcept {
  const int digits = number.integer_size();  // 1 to 7
  const int decimals = number.decimals();    // 0 to 6
  FIXFMT_ASSERT(digits >= 1 && digits <= 7 && decimals >= 0 && decimals <= 6);
  const eight_digit_pair words = eight_digit_words(static_cast<std::uint32_t>(number.integer()),
                                                   static_cast<std::uint32_t>(number.block()));
  // Each part's digits in the lowest bytes of its word, with no leading zeros: the decimals in two
  // shifts, so that none of them reaches 64 (with no decimals, none is left).
  const std::uint64_t integer = words.first >> (8 * (8 - digits));
  const std::uint64_t block = words.second >> (8 * (7 - decimals)) >> 8;
  const std::size_t signs = sign != '\0' ? 1 : 0;
  const std::size_t head_size = signs + static_cast<std::size_t>(digits);  // 1 to 8
  const std::uint64_t head = static_cast<unsigned char>(sign) | integer << (8 * signs);
  const std::uint64_t points = 0 - static_cast<std::uint64_t>(point);
  const std::uint64_t tail = (static_cast<unsigned char>(point_char) & points) | block << 8;
  const std::size_t count = head_size + (point ? 1 : 0) + static_cast<std::size_t>(decimals);
  // The tail after the head, across the two words: each shift by less than 64 (the head has 1 to
  // 8 bytes, the tail at most 7).
  const std::uint64_t low = head | tail << (4 * head_size) << (4 * head_size);
  const std::uint64_t high = tail >> (64 - 8 * head_size);
  put_short_bytes(out, low, high, count);
  return count;
}

// The commonest field in claimed memory, with no padding, grouping or suffix: a one_block_decimal's
// sign, integer digits, point and decimals. Over doubles of random sizes and counts of decimals,
// the part-by-part layout's loops and branches on those counts were mispredicted about as often
// as they changed. A short field (short_field_fits) is composed in two words, as above. Any other
// has its digits written whole, sixteen of each part (nineteen where there are more) with leading
// zeros, into a text of their own: the decimals first, ending where the field ends, then the
// point, then the integer digits, ending at the point, over the decimals' leading zeros; then the
// field is copied out with no branch on its length (copy_short_run). A field of more than sixteen
// decimals is laid out part by part, which is shorter for it.
FIXFMT_INLINE void put_field(claimed_sink& sink, one_block_decimal& number,
                             const field_style<char>& style, char sign, const field_tail& tail,
                             const padding<char>& pad, const no_placement& placed) {
  // More than sixteen decimals: a count that stays (17 for every value, say), which takes more
  // composed than part by part.
  if (pad.count != 0 || style.suffix_size != 0 || style.grouping != nullptr ||
      number.decimals() > 16) {
    put_field<claimed_sink, one_block_decimal, char, no_placement>(sink, number, style, sign, tail,
                                                                   pad, placed);
    return;
  }
  if (short_field_fits(number)) {
    sink.skip(put_short_field(sink.next(), number, sign, tail.point, style.point));
    return;
  }
  constexpr int at = 1 + word_decimals;  // the point's place in `text`, after a sign and 19 digits
  // The field, and the 32 characters past it that copy_short_run reads.
  char text[at + 1 + word_decimals + 32];
  const int decimals = number.decimals();          // 0 to 19
  const int integer_size = number.integer_size();  // 1 to 19: the value lies below 2^63
  char* const end = text + at + 1 + decimals;
  char* const point = text + at;
  if (decimals <= 16) {
    put_sixteen_digits(end - 16, number.block());
  } else {
    put_block_digits(end - word_decimals, number.block());
  }
  *point = style.point;
  if (integer_size <= 16) {
    put_sixteen_digits(point - 16, number.integer());
  } else {
    put_block_digits(point - word_decimals, number.integer());
  }
  text[at - integer_size - 1] = sign;
  const std::size_t signs = sign != '\0' ? 1 : 0;
  const std::size_t count = signs + static_cast<std::size_t>(integer_size) + (tail.point ? 1 : 0) +
                            static_cast<std::size_t>(decimals);
  copy_short_run(sink.next(), text + at - integer_size - signs, count);
  sink.skip(count);
}

// The most decimals of a tiny value's field that put_short_tiny writes: with a sign, a digit and
// a point, 31 characters, below fill_even_run's 32.
constexpr int max_short_tiny_decimals = 28;

// A tiny value's field where it stands alone in fewer than 32 characters (no padding, point of
// its own or suffix, at most max_short_tiny_decimals decimals), into memory that the sink hands
// out whole: zeros with no branch on their count (fill_even_run), then the sign, the point and
// the digits over them, each one store at a place worked out rather than branched on, since the
// sign, the count of decimals and whether the rule raised the value change from value to value.
// Returns false, having done nothing, for any other field, or where the sink does not hand the
// memory out and another may still take the field part by part.
template <class Sink>
FIXFMT_INLINE bool put_short_tiny(Sink& sink, const tiny_decimal& number,
                                  const field_style<char>& style, long long width) {
  const int decimals = number.decimals();
  if (width > 1 || style.showpoint || style.suffix_size != 0 ||
      decimals > max_short_tiny_decimals) {
    return false;
  }
  const char sign = number.negative() && !style.drop_minus ? '-' : style.plus;
  const std::size_t signs = sign != '\0' ? 1 : 0;
  FIXFMT_ASSERT(decimals >= 0);
  const auto point = static_cast<std::size_t>(decimals != 0);
  const std::size_t count = signs + 1 + point + static_cast<std::size_t>(decimals);  // 1 to 31
  char* const out = sink.claim(static_cast<long long>(count));
  if (out == nullptr) {
    return claims_or_fails<Sink>::value;  // the field does not fit, and the sink has failed
  }
  fill_even_run(out, '0', count);
  // The rest in stores that each later one may overwrite, so that none is chosen by a branch: the
  // sign (none: the digit's place, written next), the point (none: the digit's place too), the
  // digit, then the last digit, 1 where the rule raised the value. The last character, left out
  // of the zeros where the count is odd, is that last digit.
  out[0] = sign;
  out[signs + point] = style.point;
  out[signs] = '0';
  out[point != 0 ? count - 1 : signs] = number.raised() ? '1' : '0';
  return true;
}

// Writes `number` (a tiny_decimal, word_decimal, fraction_decimal, whole_decimal, fixed_decimal or
// spelled_number):
// the one layout of every field. The sign and the integer part (with the point, when showpoint asks
// for one and there are no decimals) are padded to `width`; the sign is the number's, or the
// style's for a number that is not negative. The whole field then stands in `placement` (a
// field_placement's address, or no_placement). A sink of char that can hand out the whole field's
// memory at once (claim) is written there directly.
template <class Sink, class Number, class CharT, class Placement = no_placement>
FIXFMT_INLINE void write_field(Sink& sink, Number& number, const field_style<CharT>& style,
                               long long width, Placement placement = {}) {
  static_assert(is_sink<Sink, CharT>::value,
                "a sink has put, put_repeated (of a long long count), put_ascii and failed");
  if constexpr (std::is_same_v<Number, tiny_decimal> && std::is_same_v<CharT, char> &&
                std::is_same_v<Placement, no_placement>) {
    if (put_short_tiny(sink, number, style, width)) {
      return;
    }
  }
  // The sign with no branch on the value's, which varies from value to value; in a character
  // range, as put_sign there, with one.
  const bool minus = number.negative() && !style.drop_minus;
  const char sign =
      claims_or_fails<Sink>::value
          ? (minus ? '-' : style.plus)
          : static_cast<char>(style.plus ^ ((style.plus ^ '-') & -static_cast<int>(minus)));
  const field_tail tail = tail_of(number, style);
  const auto size = static_cast<long long>(number.integer_size());
  const bool digits = has_digits(number);
  const bool grouped = style.grouping != nullptr && digits;
  const long long separators = grouped ? style.grouping->separators(size) : 0;
  const long long length = (sign != '\0') + size + separators + tail.point_in_width;
  const padding<CharT> pad(style, length, width);
  // The padding comes from a width of up to streamsize's largest: the sums saturate, and a sink
  // refuses to hand out that much.
  const long long rest = (tail.point && !tail.point_in_width ? 1LL + tail.after : tail.after) +
                         static_cast<long long>(style.suffix_size);
  FIXFMT_ASSERT(size + rest > 0);  // a character after the sign's place (put_sign)
  const long long own = add_counts(add_counts(pad.count, length), rest);
  auto placed = padding_of<CharT>(placement, own, digits);
  if (digits) {
    group_placed_zeros(placed, style, size);
  }
  if constexpr (std::is_same_v<CharT, char>) {
    const long long total = add_counts(own, units_of(placed));
    if (char* const out = sink.claim(total)) {
      if constexpr (std::is_same_v<std::remove_cv_t<Number>, one_block_decimal> &&
                    std::is_same_v<Placement, no_placement> && !claims_or_fails<Sink>::value) {
        if (block_from_right_fits(total, number, tail.point) && style.adjust == adjustment::right &&
            style.grouping == nullptr && style.suffix_size == 0) {
          put_block_from_right(out, total, number, sign, tail.point, style.point, style.fill);
          return;
        }
      }
      claimed_sink direct(out, !claims_or_fails<Sink>::value);
      put_field(direct, number, style, sign, tail, pad, placed);
      return;
    }
    if constexpr (claims_or_fails<Sink>::value) {
      return;  // the field does not fit, and the sink has failed
    }
  }
  put_field(sink, number, style, sign, tail, pad, placed);
}

// An infinity or NaN, `text` as the C library spells it, padded to `width` as a whole.
template <class Sink, class CharT, class Placement = no_placement>
void write_non_finite(Sink& sink, std::string_view text, const field_style<CharT>& style,
                      long long width, Placement placement = {}) {
  spelled_number number = spelled_non_finite(text);
  write_field(sink, number, style, width, placement);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_FIELD_LAYOUT_H
