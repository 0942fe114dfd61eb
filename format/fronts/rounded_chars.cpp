// A rounded_number written by the float format options, for the formatters: its digits from the
// engine (at a count of decimals, or of significant digits, or its shortest decimal), its field
// from the one layout.
#include <format/fixed_field>

#include <format/engine/assertion.h>
#include <format/engine/binary_parts.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/decimal_exponent.h>
#include <format/engine/shortest_decimal.h>
#include <format/engine/significant_digits.h>
#include <format/engine/source_decimal.h>
#include <format/engine/wide_multiply.h>
#include <format/fronts/buffer_rounded.h>
#include <format/fronts/locale_memo.h>
#include <format/fronts/record_writer.h>
#include <format/layout/digit_grouping.h>
#include <format/layout/range_sink.h>
#include <format/layout/scientific_word.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace fixfmt {
namespace detail {

// A number whose digits are those of an engine number (`inner`) with the point moved: `skip`
// leading zeros of its digits (integer, then decimals) dropped, the next `integer` digits before
// the point, then `decimals` digits after it. The percent type's (the value at two decimals more,
// times 100). The digits go through a sink of their own, which places the separators and the
// point as they pass; the layout writes no point of its own for it.
template <class Inner>
struct shifted_number {
  Inner& inner;
  long long skip;
  int integer;
  long long decimals;
  // Where the digits kept go up by one unit of the last (rounded at fewer digits than the engine
  // gave): the digit at `raised` (counted from the first kept) gains one and those after it
  // become zeros; -1 for all nines, which become 1 and zeros. -2: none.
  long long raised = -2;

  bool negative() const noexcept { return inner.negative(); }
  int integer_size() const noexcept { return integer; }
};

template <class Inner, class CharT>
constexpr field_tail tail_of(const shifted_number<Inner>& number,
                             const field_style<CharT>& style) noexcept {
  const bool point = number.decimals > 0 || style.showpoint;
  return {false, false, number.decimals + (point ? 1 : 0)};
}

// Routes digits to `sink`: drops the leading ones, puts separators among the integer digits and
// the point after them, and drops any past the last one kept.
template <class Sink, class CharT>
class shifted_sink {
 public:
  shifted_sink(Sink& sink, long long skip, long long integer, long long decimals, long long raised,
               const field_style<CharT>& style) noexcept
      : sink_(sink),
        raised_(raised),
        skip_(skip),
        integer_(integer),
        total_(integer + decimals),
        grouping_(style.grouping),
        point_(style.point),
        put_point_(decimals > 0 || style.showpoint) {}

  bool failed() const { return sink_.failed(); }
  void put(CharT c) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (seen_ >= total_) {
      return;
    }
    if (raised_ != -2 && seen_ >= raised_) {
      c = seen_ == raised_              ? static_cast<CharT>(c + 1)
          : raised_ == -1 && seen_ == 0 ? CharT('1')
                                        : CharT('0');
    }
    sink_.put(c);
    ++seen_;
    if (seen_ < integer_ && grouping_ != nullptr && grouping_->separator_at(integer_ - seen_)) {
      sink_.put(grouping_->separator);
    }
    if (seen_ == integer_ && put_point_) {
      sink_.put(point_);
    }
  }
  void put_repeated(CharT c, long long count) {
    for (; count > 0 && (skip_ > 0 || seen_ <= integer_ || raised_ != -2); --count) {
      put(c);
    }
    // Past the point, a run goes on whole.
    const long long run = std::min(count, total_ - seen_);
    if (run > 0) {
      sink_.put_repeated(c, run);
      seen_ += run;
    }
  }
  void put_ascii(std::string_view text) {
    for (const char c : text) {
      put(static_cast<CharT>(c));
    }
  }
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }

 private:
  Sink& sink_;
  long long raised_;
  long long skip_;
  long long integer_;
  long long total_;
  long long seen_ = 0;
  const digit_grouping<CharT>* grouping_;
  CharT point_;
  bool put_point_;
};

template <class Sink, class Inner, class CharT>
void put_integer(Sink& sink, shifted_number<Inner>& number, const field_style<CharT>& style) {
  shifted_sink<Sink, CharT> router(sink, number.skip, number.integer, number.decimals,
                                   number.raised, style);
  const field_style<CharT> plain;
  put_integer(router, number.inner, plain);
  if (number.inner.decimals() > 0) {
    put_decimals(router, number.inner, CharT());
  }
}

template <class Sink, class Inner, class CharT>
void put_decimals(Sink&, shifted_number<Inner>&, CharT) {}  // put_integer wrote them

// A number in scientific notation whose digits are those of an engine number (`inner`) rounded at
// the decimals that leave `count` significant digits: its leading zeros dropped, the first digit,
// the point, the others, then the exponent, which the dropped zeros say (the rounding may have
// carried into one more digit). The exponent's length is known before: the caller takes no value
// whose carry would change it.
template <class Inner>
struct scientific_number {
  Inner& inner;
  int count;
  int exponent_size;  // its digits, 2 or more
  bool upper;

  bool negative() const noexcept { return inner.negative(); }
  int integer_size() const noexcept { return 1; }
};

template <class Inner, class CharT>
constexpr field_tail tail_of(const scientific_number<Inner>& number,
                             const field_style<CharT>& style) noexcept {
  const bool point = number.count > 1 || style.showpoint;
  return {false, false, number.count - 1 + (point ? 1 : 0) + 2 + number.exponent_size};
}

// Routes digits to `sink` for scientific_number: drops the leading zeros (counting them), puts
// the point after the first digit kept, and drops the digits past `count`.
template <class Sink, class CharT>
class scientific_sink {
 public:
  scientific_sink(Sink& sink, int count, const field_style<CharT>& style) noexcept
      : sink_(sink), count_(count), point_(style.point), put_point_(count > 1 || style.showpoint) {}

  bool failed() const { return sink_.failed(); }
  void put(CharT c) {
    if (kept_ == 0) {
      if (c == CharT('0')) {
        ++skipped_;
        return;
      }
      sink_.put(c);
      kept_ = 1;
      if (put_point_) {
        sink_.put(point_);
      }
      return;
    }
    if (kept_ < count_) {
      sink_.put(c);
      ++kept_;
    }
  }
  void put_repeated(CharT c, long long count) {
    if (kept_ == 0 && c == CharT('0')) {
      skipped_ += count;
      return;
    }
    if (kept_ == 0 && count > 0) {
      put(c);
      --count;
    }
    const long long run = std::min<long long>(count, count_ - kept_);
    if (run > 0) {
      sink_.put_repeated(c, run);
      kept_ += static_cast<int>(run);
    }
  }
  // A run of digits: its leading zeros counted, the first digit and the point put, the rest that
  // is kept in one piece.
  void put_ascii(std::string_view text) {
    std::size_t i = 0;
    if (kept_ == 0) {
      while (i < text.size() && text[i] == '0') {
        ++i;
      }
      skipped_ += static_cast<long long>(i);
      if (i == text.size()) {
        return;
      }
      put(static_cast<CharT>(text[i++]));
    }
    const std::size_t take = std::min(text.size() - i, static_cast<std::size_t>(count_ - kept_));
    if (take > 0) {
      sink_.put_ascii(text.substr(i, take));
      kept_ += static_cast<int>(take);
    }
  }
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }

  long long skipped() const noexcept { return skipped_; }

 private:
  Sink& sink_;
  int count_;
  int kept_ = 0;
  long long skipped_ = 0;
  CharT point_;
  bool put_point_;
};

template <class Sink, class Inner, class CharT>
void put_integer(Sink& sink, scientific_number<Inner>& number, const field_style<CharT>& style) {
  scientific_sink<Sink, CharT> router(sink, number.count, style);
  const field_style<CharT> plain;
  put_integer(router, number.inner, plain);
  if (number.inner.decimals() > 0) {
    put_decimals(router, number.inner, CharT());
  }
  const long long exponent = number.inner.integer_size() - 1 - router.skipped();
  sink.put_ascii(exponent_text(static_cast<int>(exponent), number.upper).view());
}

template <class Sink, class Inner, class CharT>
void put_decimals(Sink&, scientific_number<Inner>&, CharT) {}  // put_integer wrote them

namespace {

// The first few digits of a number and how many there are before its point: what the percent
// type needs to know of the value at two more decimals before it writes it.
class leading_digits_sink {
 public:
  static constexpr int kept = 3;

  bool failed() const noexcept { return count_ >= kept; }
  void put(char c) noexcept {
    if (count_ < kept) {
      digits_[count_++] = c;
    }
  }
  void put_repeated(char c, long long count) noexcept {
    for (; count > 0 && count_ < kept; --count) {
      put(c);
    }
  }
  void put_ascii(std::string_view text) noexcept {
    for (const char c : text) {
      put(c);
    }
  }
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }
  char at(int i) const noexcept { return i < count_ ? digits_[i] : '0'; }

 private:
  char digits_[kept] = {};
  int count_ = 0;
};

// The engine's scan of a number's significant digits (significant_scan) as a sink: the
// formatters read what rounding at a count of digits past decimal_capacity needs as the digits
// pass.
class significant_probe : public significant_scan<true> {
 public:
  explicit significant_probe(long long count) noexcept : significant_scan<true>(count) {}

  bool failed() const noexcept { return false; }
  void put(char c) noexcept { take(c); }
  void put_repeated(char c, long long count) noexcept {
    if (c == '0') {
      take_zeros(count);
      return;
    }
    for (; count > 0; --count) {
      take(c);
    }
  }
  void put_ascii(std::string_view text) noexcept {
    for (const char c : text) {
      take(c);
    }
  }
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }
};

// The value of a float, a double or a long double, widened.
long double wide_value(const rounded_number& number) noexcept {
  return number.kind == rounded_kind::long_double_number ? number.wide
                                                         : static_cast<long double>(number.narrow);
}

// Whether the value is finite: a float's or a double's read from the double's bits, with no
// long double on the way (on x87, reading back a long double just stored stalls).
bool is_finite_number(const rounded_number& number) noexcept {
  switch (number.kind) {
    case rounded_kind::integer:
    case rounded_kind::scaled_units:
    case rounded_kind::decimal_text:
      return true;
    case rounded_kind::long_double_number:
      return is_finite(number.wide);
    case rounded_kind::float_number:
    case rounded_kind::double_number:
      break;
  }
  return kind_of(number.narrow) == value_kind::finite;
}

// The format whose shortest decimal is the value's own.
digits_from format_of(const rounded_number& number) noexcept {
  switch (number.kind) {
    case rounded_kind::float_number:
      return digits_from::shortest_float;
    case rounded_kind::double_number:
      return digits_from::shortest_double;
    default:
      return digits_from::shortest_long_double;
  }
}

// Whether the number is an exact decimal source.
bool is_source(const rounded_number& number) noexcept {
  return number.kind == rounded_kind::scaled_units || number.kind == rounded_kind::decimal_text;
}

// A source's digits as a decimal text: a scaled integer's units written into `buffer`. False for a
// decimal_string that is not one number.
bool text_of_source(const rounded_number& number, char (&buffer)[units_digits_room],
                    decimal_text& text) noexcept {
  if (number.kind == rounded_kind::scaled_units) {
    text = scaled_source_text(number.integer.high, number.integer.low, number.integer.negative,
                              number.scale, buffer);
    return true;
  }
  return read_whole_text(number.text.data(), number.text.size(), text);
}

// The sign of the number (of its value; a zero's too).
bool negative_of(const rounded_number& number) noexcept {
  if (number.kind == rounded_kind::integer || number.kind == rounded_kind::scaled_units) {
    return number.integer.negative;
  }
  if (number.kind == rounded_kind::decimal_text) {
    return !number.text.empty() && number.text[0] == '-';
  }
  return is_negative(wide_value(number));
}

// Calls use(digits) with the engine's digits of `number` at `decimals` places, by its rule.
template <class Use>
void with_digits_at(const rounded_number& number, int decimals, Use&& use) {
  switch (number.kind) {
    case rounded_kind::integer:
      with_integer_digits(number.integer.high, number.integer.low, number.integer.negative,
                          decimals, number.rule, use);
      return;
    case rounded_kind::scaled_units:
    case rounded_kind::decimal_text: {
      // The entry checked that the source is a number whose digits fit at these decimals.
      char buffer[units_digits_room];
      decimal_text text{};
      if (text_of_source(number, buffer, text)) {
        with_source_digits(text, decimals, number.rule, use);
      }
      return;
    }
    case rounded_kind::long_double_number:
      with_rounded_digits(number.wide, decimals, number.rule, number.source, use);
      return;
    case rounded_kind::float_number:
    case rounded_kind::double_number:
      break;
  }
  with_rounded_digits(number.narrow, decimals, number.rule, number.source, use);
}

// The integer's digits, exactly: at most 39 of them.
void integer_digits(const integer_magnitude& magnitude, decimal_digits& out) noexcept {
  char text[40];
  int size = 0;
  std::uint64_t high = magnitude.high;
  std::uint64_t low = magnitude.low;
  do {
    // (high * 2^64 + low) / 10, in 32-bit steps.
    const std::uint64_t high_rest = high % 10;
    high /= 10;
    const std::uint64_t upper = high_rest << 32 | low >> 32;
    const std::uint64_t lower = (upper % 10) << 32 | (low & 0xffffffffu);
    low = (upper / 10) << 32 | lower / 10;
    text[size++] = static_cast<char>('0' + lower % 10);
  } while (high != 0 || low != 0);
  out.count = 0;
  // Without trailing zeros, which the exponent then holds.
  int first = 0;
  while (first + 1 < size && text[first] == '0') {
    ++first;
  }
  for (int i = size - 1; i >= first; --i) {
    out.digits[out.count++] = text[i];
  }
  out.exponent = size - 1;
  out.negative = magnitude.negative;
}

// Whether the value is zero.
bool is_zero_value(const rounded_number& number) noexcept {
  if (number.kind == rounded_kind::integer) {
    return number.integer.high == 0 && number.integer.low == 0;
  }
  if (is_source(number)) {
    char buffer[units_digits_room];
    decimal_text text{};
    long long exponent = 0;
    return text_of_source(number, buffer, text) && !source_exponent(text, exponent);
  }
  return is_zero(binary_parts_of(wide_value(number)));
}

// The shortest decimal of `number` (zero: no digits), or false where it has none.
bool shortest_of(const rounded_number& number, digits_from format, decimal_digits& out) noexcept {
  if (number.kind == rounded_kind::integer) {
    integer_digits(number.integer, out);
    return true;
  }
  const long double value = wide_value(number);
  return shortest_decimal(value, format, out);
}

// Whether the finite `number` is zero once rounded at `decimals` places by its rule: z drops the
// sign of that zero. Decided on the first digit of the value (its shortest decimal as written)
// and whether any follows.
bool rounds_to_zero(const rounded_number& number, int decimals) noexcept {
  if (is_zero_value(number)) {
    return true;
  }
  if (number.kind == rounded_kind::integer) {
    return false;
  }
  if (is_source(number)) {
    char buffer[units_digits_room];
    decimal_text text{};
    return text_of_source(number, buffer, text) &&
           source_decimal(text, decimals, rule_or_default(number.rule)).is_zero();
  }
  const long double value = wide_value(number);
  decimal_digits first{};
  bool more = false;
  if (number.source != digits_from::exact && shortest_decimal(value, number.source, first)) {
    more = first.count > 1;
  } else {
    more = round_significant(value, 1, rounding::toward_zero, first) != dropped_part::zero;
  }
  if (first.exponent >= -decimals) {
    return false;
  }
  const dropped_part dropped = first.exponent == -decimals - 1
                                   ? dropped_of_digits(first.digits[0], more)
                                   : dropped_part::below_half;
  return !rounds_up(number.rule, first.negative, dropped, false);
}

// The one block's digits rounded at the decimals that leave `count` significant digits (1 to a
// word's 19) of a value of decimal exponent `exponent`, as one number: the integer part and the
// block, integer * 10^decimals + block, which has `count` digits, or is 10^count where the
// rounding carried; then it is 10^(count - 1), and the exponent goes one place up. No overflow:
// |value| lies below 10^(exponent + 1), and the decimals are count - 1 - exponent.
FIXFMT_INLINE std::uint64_t significant_word(const one_block_decimal& digits, int count,
                                             int& exponent) noexcept {
  FIXFMT_ASSERT(count >= 1 && count <= word_decimals);
  const std::uint64_t whole = digits.integer() * powers_of_ten[digits.decimals()] + digits.block();
  const bool carried = whole == powers_of_ten[count];
  exponent += carried ? 1 : 0;
  return carried ? powers_of_ten[count - 1] : whole;
}

// A float's or a double's `precision` significant digits (at most a word's 19), exactly, where the
// engine's one block rounds them: at the decimals that leave that many (exponent_of_double says
// where they start), the integer part and the block as one number of `precision` digits, or
// 10^precision where the rounding carried (then one place up). False, having set nothing, for
// any other value.
bool significant_of_double(const rounded_number& number, int precision,
                           decimal_digits& out) noexcept {
  if ((number.kind != rounded_kind::double_number && number.kind != rounded_kind::float_number) ||
      number.source != digits_from::exact || precision > word_decimals ||
      is_zero_double(number.narrow)) {
    return false;
  }
  const int exponent = exponent_of_double(number.narrow);
  const int decimals = precision - 1 - exponent;
  if (exponent == no_exponent || decimals < 0 ||
      !word_decimal::in_one_block(word_parts_of(number.narrow), decimals)) {
    return false;
  }
  bool taken = false;
  use_short_digits(number.narrow, decimals, number.rule, digits_from::exact,
                   [&out, &taken, precision, exponent](auto& digits) {
                     using inner = std::remove_cv_t<std::remove_reference_t<decltype(digits)>>;
                     if constexpr (std::is_same_v<inner, one_block_decimal>) {
                       int rounded_exponent = exponent;
                       put_digits(out.digits, precision,
                                  significant_word(digits, precision, rounded_exponent));
                       out.count = precision;
                       out.exponent = rounded_exponent;
                       taken = true;
                     }
                   });
  return taken;
}

// `number` rounded at `precision` significant digits (1 to decimal_capacity) by its rule, exactly,
// with all of them (trailing zeros too); zero is one digit 0.
void significant_of(const rounded_number& number, int precision, decimal_digits& out) noexcept {
  out.negative = number.kind == rounded_kind::integer ? number.integer.negative
                                                      : is_negative(wide_value(number));
  if (is_zero_value(number)) {
    out.count = 0;
  } else if (number.kind == rounded_kind::integer ||
             (number.source != digits_from::exact && shortest_of(number, number.source, out))) {
    if (number.kind == rounded_kind::integer) {
      integer_digits(number.integer, out);
    }
    // Rounding at `precision` digits is rounding at the decimals that leave that many.
    round_at_decimals(out, precision - 1 - out.exponent, number.rule);
  } else if (!significant_of_double(number, precision, out)) {
    round_significant(wide_value(number), precision, number.rule, out);
  }
  if (out.count == 0) {
    out.exponent = 0;
  }
  std::fill(out.digits + out.count, out.digits + precision, '0');
  out.count = precision;
}

// Digits without their trailing zeros.
std::string_view without_trailing_zeros(std::string_view digits) noexcept {
  const std::size_t last = digits.find_last_not_of('0');
  return last == std::string_view::npos ? std::string_view() : digits.substr(0, last + 1);
}

// The commonest digits in scientific notation, one block's at `count` significant digits (at most
// a word's 19), as one number (significant_word), laid out as a scientific_word, whose field
// standing alone is stored in a few words.
template <class Sink, class CharT>
FIXFMT_INLINE void write_block_scientific(Sink& sink, const field_style<CharT>& style,
                                          const one_block_decimal& digits, int count, int exponent,
                                          bool upper) {
  const std::uint64_t whole = significant_word(digits, count, exponent);
  scientific_word number{whole, count, exponent, digits.negative(), upper};
  write_field(sink, number, style, 0);
}

// The writer of one field: the sink, the style and the placement, for each notation.
template <class Sink, class CharT, class Placement>
class rounded_writer {
 public:
  rounded_writer(Sink& sink, const number_request& request, field_style<CharT>& style,
                 Placement placement) noexcept
      : sink_(sink), request_(request), style_(style), placement_(placement) {}

  void write(const rounded_number& number) {
    if (!is_finite_number(number)) {
      write_non_finite_value(number);
      return;
    }
    const int precision = request_.precision;
    switch (request_.type) {
      case number_type::fixed:
        write_fixed(number, precision < 0 ? 6 : precision);
        return;
      case number_type::scientific:
        write_scientific(number, (precision < 0 ? 6 : precision) + 1);
        return;
      case number_type::general:
        write_general(number,
                      precision < 0    ? 6
                      : precision == 0 ? 1
                                       : precision,
                      request_.alternate);
        return;
      case number_type::percent:
        write_percent(number, precision < 0 ? 6 : precision);
        return;
      case number_type::none:
        break;
    }
    if (precision < 0) {
      write_shortest(number);
    } else {
      // As g, but std::format drops the trailing zeros even under '#' (which keeps the point).
      write_general(number, precision == 0 ? 1 : precision,
                    request_.alternate && request_.shortest == shortest_choice::fmt);
    }
  }

 private:
  void write_non_finite_value(const rounded_number& number) {
    const long double value = wide_value(number);
    const bool infinite = kind_of(value) == value_kind::infinite;
    const bool negative = is_negative(value);
    const std::string_view text = request_.upper ? portable_upper_text(infinite, negative)
                                                 : portable_text(infinite, negative);
    if (request_.type == number_type::percent) {
      style_.set_suffix("%");
    }
    style_.drop_minus = false;
    write_non_finite(sink_, text, style_, 0, placement_);
  }

  void write_fixed(const rounded_number& number, int decimals) {
    style_.showpoint = request_.alternate;
    style_.drop_minus = request_.zero_sign && rounds_to_zero(number, decimals);
    with_digits_at(number, decimals,
                   styled_number<Sink, CharT, Placement>{sink_, style_, 0, placement_});
  }

  // The value times 100, exactly: the value at two more decimals, its point moved two places.
  // Below 1, its leading zeros (from a first pass over the few digits that say how many) go.
  void write_percent(const rounded_number& number, int decimals) {
    style_.set_suffix("%");
    style_.showpoint = request_.alternate;
    style_.drop_minus = request_.zero_sign && rounds_to_zero(number, decimals + 2);
    int integer_size = 0;
    leading_digits_sink first;
    with_digits_at(number, decimals + 2, [&first, &integer_size](auto& digits) {
      integer_size = digits.integer_size();
      put_integer(first, digits, field_style<char>());
      put_decimals(first, digits, char());
    });
    int skip = 0;
    if (integer_size == 1 && first.at(0) == '0') {
      skip = first.at(1) != '0' ? 1 : 2;
    }
    const int shifted = integer_size + 2 - skip;
    with_digits_at(number, decimals + 2, [this, skip, shifted, decimals](auto& digits) {
      shifted_number<std::remove_reference_t<decltype(digits)>> moved{digits, skip, shifted,
                                                                      decimals};
      write_field(sink_, moved, style_, 0, placement_);
    });
  }

  // `digits` (count of them, from significant_of) as d.ddd with an exponent.
  void put_scientific(const decimal_digits& digits, int count, bool strip) {
    std::string_view rest(digits.digits + 1, static_cast<std::size_t>(count - 1));
    if (strip) {
      rest = without_trailing_zeros(rest);
    }
    const exponent_text exponent(digits.exponent, request_.upper);
    style_.set_suffix(exponent.view());
    spelled_number text{digits.negative, std::string_view(digits.digits, 1),
                        !rest.empty() || request_.alternate, rest, true};
    write_field(sink_, text, style_, 0, placement_);
  }

  // `digits` (count of them) in fixed notation, with as many decimals as they reach (at least one
  // where `one_decimal` says), trailing zeros dropped where `strip` says.
  void put_positional(const decimal_digits& digits, int count, bool strip, bool one_decimal) {
    char text[2 * decimal_capacity + 8];
    const int exponent = digits.exponent;
    std::string_view integer;
    std::string_view rest;
    if (exponent >= 0) {
      const int whole = exponent + 1;
      char* out = text;
      for (int i = 0; i < whole; ++i) {
        *out++ = i < count ? digits.digits[i] : '0';
      }
      integer = std::string_view(text, static_cast<std::size_t>(whole));
      if (count > whole) {
        rest = std::string_view(digits.digits + whole, static_cast<std::size_t>(count - whole));
      }
    } else {
      text[0] = '0';
      const int zeros = -exponent - 1;
      std::fill(text + 1, text + 1 + zeros, '0');
      std::copy(digits.digits, digits.digits + count, text + 1 + zeros);
      integer = std::string_view(text, 1);
      rest = std::string_view(text + 1, static_cast<std::size_t>(zeros + count));
    }
    if (strip) {
      rest = without_trailing_zeros(rest);
    }
    if (rest.empty() && one_decimal) {
      rest = "0";
    }
    spelled_number number{digits.negative, integer, !rest.empty() || request_.alternate, rest,
                          true};
    write_field(sink_, number, style_, 0, placement_);
  }

  // The exponent of |number| (0 for zero), exactly.
  static int exponent_of(const rounded_number& number) noexcept {
    decimal_digits digits;
    if (is_zero_value(number)) {
      return 0;
    }
    if (is_source(number)) {
      // The entry checked that the exponent lies well within an int.
      char buffer[units_digits_room];
      decimal_text text{};
      long long exponent = 0;
      text_of_source(number, buffer, text);
      source_exponent(text, exponent);
      return static_cast<int>(exponent);
    }
    if (number.kind == rounded_kind::integer ||
        (number.source != digits_from::exact && shortest_of(number, number.source, digits))) {
      if (number.kind == rounded_kind::integer) {
        integer_digits(number.integer, digits);
      }
      return digits.exponent;
    }
    round_significant(wide_value(number), 1, rounding::toward_zero, digits);
    return digits.exponent;
  }

  // More significant digits than a decimal_digits holds (P past decimal_capacity): the engine's
  // digits at the decimals that give P of them (for a value of exponent X, P - 1 - X), read once
  // for where they start, how they end and, where P digits lie above the point (X >= P: no
  // decimals), how they round, then written through a shifted_number. `general` says g's
  // notation, `keep_zeros` whether g keeps trailing zeros.
  void write_many_digits(const rounded_number& number, int count, bool general, bool keep_zeros) {
    const int exponent = exponent_of(number);
    const long long wanted = static_cast<long long>(count) - 1 - exponent;
    const int decimals = wanted > 0 ? static_cast<int>(wanted) : 0;
    // Where the count ends in the integer part (wanted < 0), a source's digits at no decimals are
    // cut, not rounded, which would round it twice (1234.5 at 3 digits is 1.23e+03, not 1.24 from
    // 1235), and what the cut drops is classed from its own digits. A binary value has no fraction
    // there, and its digits at no decimals are its own.
    rounded_number digits_number = number;
    bool cut_source = false;
    source_cut cut{dropped_part::zero, false};
    if (wanted < 0 && is_source(number)) {
      char buffer[units_digits_room];
      decimal_text text{};
      text_of_source(number, buffer, text);
      cut = source_cut_at(text, wanted);
      cut_source = true;
      digits_number.rule = rounding::toward_zero;
    }
    significant_probe probe(count);
    int integer_size = 0;
    with_digits_at(digits_number, decimals, [&probe, &integer_size](auto& digits) {
      integer_size = digits.integer_size();
      put_integer(probe, digits, field_style<char>());
      if (digits.decimals() > 0) {
        put_decimals(probe, digits, char());
      }
    });
    style_.drop_minus = request_.zero_sign && is_zero_value(number);
    const bool negative = negative_of(number);
    const long long first = probe.first() < 0 ? integer_size - 1 : probe.first();
    long long raised = -2;
    const dropped_part dropped = cut_source ? cut.dropped : probe.dropped();
    const bool odd = cut_source ? cut.odd : probe.odd();
    if (wanted < 0 && rounds_up(number.rule, negative, dropped, odd)) {
      raised = probe.last_not_nine();
    }
    // The rounded value's exponent: the engine's digits show its own carry; a raise of all nines
    // adds one.
    const long long rounded_exponent = integer_size - 1 - first + (raised == -1 ? 1 : 0);
    const long long last = raised >= 0 ? raised : raised == -1 ? 0 : probe.last_not_zero();
    if (general && rounded_exponent >= -4 && rounded_exponent < count) {
      // Fixed notation, from the engine's integer digits on: the digits stand as they are.
      long long places = count - 1 - rounded_exponent;
      if (!keep_zeros) {
        places = std::min(places, std::max(0LL, first + last - (integer_size - 1)));
      }
      with_digits_at(digits_number, decimals, [this, integer_size, places](auto& digits) {
        shifted_number<std::remove_reference_t<decltype(digits)>> same{digits, 0, integer_size,
                                                                       places};
        write_field(sink_, same, style_, 0, placement_);
      });
      return;
    }
    const long long places = general && !keep_zeros ? last : count - 1;
    const exponent_text exponent_mark(static_cast<int>(rounded_exponent), request_.upper);
    style_.set_suffix(exponent_mark.view());
    with_digits_at(digits_number, decimals, [this, first, places, raised](auto& digits) {
      shifted_number<std::remove_reference_t<decltype(digits)>> moved{digits, first, 1, places,
                                                                      raised};
      write_field(sink_, moved, style_, 0, placement_);
    });
  }

  // A float's or a double's exact digits in scientific notation from the engine's digits at the
  // decimals that leave `count` of them; false, having written nothing, where its exponent is not
  // known at once (exponent_of_double) or lies where a carry changes its length.
  bool write_double_scientific(const rounded_number& number, int count) {
    if ((number.kind != rounded_kind::double_number && number.kind != rounded_kind::float_number) ||
        number.source != digits_from::exact || is_zero_double(number.narrow)) {
      return false;
    }
    const int exponent = exponent_of_double(number.narrow);
    if (exponent == no_exponent || count - 1 - exponent < 0 || exponent == 99 || exponent == -100) {
      return false;
    }
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int exponent_size = magnitude >= 100 ? 3 : 2;
    const bool upper = request_.upper;
    style_.showpoint = request_.alternate;
    style_.drop_minus = false;  // no zero here
    // In a placement or under a locale, the routed number: a scientific_word measured no faster
    // there ({:>15.6e} of amounts 49.0 ns and 50.3), its digits taken by the layout's general part
    // a division at a time.
    with_digits_at(number, count - 1 - exponent, [this, count, exponent_size, upper](auto& digits) {
      scientific_number<std::remove_reference_t<decltype(digits)>> scientific{digits, count,
                                                                              exponent_size, upper};
      write_field(sink_, scientific, style_, 0, placement_);
    });
    return true;
  }

  void write_scientific(const rounded_number& number, int count) {
    if (write_double_scientific(number, count)) {
      return;
    }
    if (count > decimal_capacity || is_source(number)) {
      write_many_digits(number, count, false, true);
      return;
    }
    decimal_digits digits;
    significant_of(number, count, digits);
    style_.drop_minus = request_.zero_sign && is_zero_value(number);
    put_scientific(digits, count, false);
  }

  // P significant digits; fixed notation where the rounded value's exponent X has -4 <= X < P;
  // trailing zeros dropped unless `keep_zeros`.
  void write_general(const rounded_number& number, int count, bool keep_zeros) {
    if (count > decimal_capacity || is_source(number)) {
      write_many_digits(number, count, true, keep_zeros);
      return;
    }
    decimal_digits digits;
    significant_of(number, count, digits);
    style_.drop_minus = request_.zero_sign && is_zero_value(number);
    const bool strip = !keep_zeros;
    if (digits.exponent >= -4 && digits.exponent < count) {
      // {fmt} writes a zero after the point that '#' keeps where no decimal follows it.
      put_positional(digits, count, strip,
                     request_.alternate && request_.shortest == shortest_choice::fmt);
    } else {
      put_scientific(digits, count, strip);
    }
  }

  // No type and no precision: the shortest decimal that reads back as the value (an integer's
  // own digits), in the library's choice of notation.
  void write_shortest(const rounded_number& number) {
    if (is_source(number)) {
      // A source's own digits, as to_chars writes them with no count of decimals (the entry
      // checked that they are an int's count).
      char buffer[units_digits_room];
      decimal_text text{};
      text_of_source(number, buffer, text);
      write_fixed(number, static_cast<int>(own_decimals(text)));
      return;
    }
    decimal_digits digits;
    digits.negative = number.kind == rounded_kind::integer ? number.integer.negative
                                                           : is_negative(wide_value(number));
    style_.drop_minus = request_.zero_sign && is_zero_value(number);
    const digits_from format =
        number.source != digits_from::exact ? number.source : format_of(number);
    if (is_zero_value(number) || !shortest_of(number, format, digits)) {
      if (!is_zero_value(number)) {
        // No decimal reads back as it (a double-double far apart): its exact digits, as many
        // as are kept.
        round_significant(wide_value(number), decimal_capacity, rounding::half_even, digits);
        digits.count = static_cast<int>(
            without_trailing_zeros(std::string_view(digits.digits, decimal_capacity)).size());
      } else {
        digits.count = 1;
        digits.digits[0] = '0';
        digits.exponent = 0;
      }
    }
    if (digits.count == 0) {
      digits.count = 1;
      digits.digits[0] = '0';
      digits.exponent = 0;
    }
    const int count = digits.count;
    const int exponent = digits.exponent;
    bool scientific = false;
    if (number.kind != rounded_kind::integer) {
      if (request_.shortest == shortest_choice::fmt) {
        scientific = exponent < -4 || exponent >= 16;
      } else {
        // The shorter of the two, fixed on a tie.
        const int magnitude = exponent < 0 ? -exponent : exponent;
        const int exponent_digits = magnitude >= 1000 ? 4 : magnitude >= 100 ? 3 : 2;
        const int as_scientific = count + (count > 1 ? 1 : 0) + 2 + exponent_digits;
        const int as_fixed = exponent >= count - 1 ? exponent + 1
                             : exponent >= 0       ? count + 1
                                                   : count - exponent + 1;
        scientific = as_scientific < as_fixed;
      }
    }
    if (scientific) {
      put_scientific(digits, count, false);
      return;
    }
    // std::format writes a whole number in fixed notation with the value's own digits, past the
    // shortest ones too (a float's 2584609280, not 2584609300): the value at no decimals.
    if (request_.shortest == shortest_choice::std_format && exponent >= count - 1 &&
        number.kind != rounded_kind::integer && number.source == digits_from::exact) {
      write_fixed(number, 0);
      return;
    }
    // {fmt} writes a point and a zero for '#' where no decimal follows; std::format the point.
    put_positional(digits, count, false,
                   request_.alternate && request_.shortest == shortest_choice::fmt);
  }

  Sink& sink_;
  const number_request& request_;
  field_style<CharT>& style_;
  Placement placement_;
};

// The commonest field: a float or a double in fixed notation, standing as it is, with no z,
// grouping or locale. A style of its own for each path, as the record's plain field has, so that
// the short paths' stays known in registers; false, having written nothing, for any other.
template <class CharT>
FIXFMT_NOINLINE void write_plain_fixed_long(const rounded_number& number,
                                            const number_request& request, int decimals,
                                            void* buffer,
                                            const basic_buffer_functions<CharT>& functions) {
  field_style<CharT> style;
  style.plus = request.plus;
  style.showpoint = request.alternate;
  basic_buffer_sink<CharT> sink(buffer, functions);
  use_long_digits(
      number.narrow, decimals, number.rule, number.source,
      styled_number<basic_buffer_sink<CharT>, CharT, no_placement>{sink, style, 0, no_placement()});
}

// The plain fixed field's digits into the layout: the one block's as a units_decimal, whose
// sign and integer part of 4 to 8 digits the layout writes with no branch on them (amounts', whose
// sign and count of integer digits change from one to the next, the formatters' commonest
// numbers); the others as they are.
template <class Sink, class CharT>
struct amount_number {
  Sink& sink;
  const field_style<CharT>& style;

  template <class Number>
  FIXFMT_INLINE void operator()(Number& number) const {
    if constexpr (std::is_same_v<Number, one_block_decimal>) {
      units_decimal units;
      units.assign_parts(number.integer(), number.integer_size(), number.block(), number.decimals(),
                         number.negative());
      write_field(sink, units, style, 0);
    } else {
      write_field(sink, number, style, 0);
    }
  }
};

template <class CharT>
FIXFMT_INLINE bool write_plain_fixed(const rounded_number& number, const number_request& request,
                                     void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (request.type != number_type::fixed || request.zero_sign || request.separator != '\0' ||
      (number.kind != rounded_kind::double_number && number.kind != rounded_kind::float_number) ||
      kind_of(number.narrow) != value_kind::finite) {
    return false;
  }
  const int decimals = request.precision < 0 ? 6 : request.precision;
  field_style<CharT> style;
  style.plus = request.plus;
  style.showpoint = request.alternate;
  basic_buffer_sink<CharT> sink(buffer, functions);
  if (!use_short_digits(number.narrow, decimals, number.rule, number.source,
                        amount_number<basic_buffer_sink<CharT>, CharT>{sink, style})) {
    write_plain_fixed_long(number, request, decimals, buffer, functions);
  }
  return true;
}

// The same for scientific notation: a float or a double whose exponent exponent_of_double
// settles, standing as it is; false, having written nothing, for any other.
template <class CharT>
bool write_plain_scientific(const rounded_number& number, const number_request& request,
                            void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (request.type != number_type::scientific || request.zero_sign || request.separator != '\0' ||
      (number.kind != rounded_kind::double_number && number.kind != rounded_kind::float_number) ||
      number.source != digits_from::exact || kind_of(number.narrow) != value_kind::finite ||
      is_zero_double(number.narrow)) {
    return false;
  }
  const int count = (request.precision < 0 ? 6 : request.precision) + 1;
  const int exponent = exponent_of_double(number.narrow);
  if (exponent == no_exponent || count - 1 - exponent < 0 || exponent == 99 || exponent == -100) {
    return false;
  }
  field_style<CharT> style;
  style.plus = request.plus;
  style.showpoint = request.alternate;
  basic_buffer_sink<CharT> sink(buffer, functions);
  const int exponent_size = (exponent < 0 ? -exponent : exponent) >= 100 ? 3 : 2;
  const bool upper = request.upper;
  with_rounded_digits(number.narrow, count - 1 - exponent, number.rule, digits_from::exact,
                      [&sink, &style, count, exponent, exponent_size, upper](auto& digits) {
                        using inner = std::remove_reference_t<decltype(digits)>;
                        if constexpr (std::is_same_v<std::remove_cv_t<inner>, one_block_decimal>) {
                          if (count <= word_decimals) {
                            write_block_scientific(sink, style, digits, count, exponent, upper);
                            return;
                          }
                        }
                        scientific_number<inner> scientific{digits, count, exponent_size, upper};
                        write_field(sink, scientific, style, 0);
                      });
  return true;
}

template <class CharT, class Placement>
void write_rounded(const rounded_number& number, const number_request& request, Placement placement,
                   const std::locale* locale, void* buffer,
                   const basic_buffer_functions<CharT>& functions) {
  basic_buffer_sink<CharT> sink(buffer, functions);
  field_style<CharT> style;
  style.plus = request.plus;
  if (request.separator != '\0') {
    const digit_grouping<CharT> marks(static_cast<CharT>(request.separator), 3);
    style.grouping = &marks;
    style.group_zeros = true;
    rounded_writer<basic_buffer_sink<CharT>, CharT, Placement>(sink, request, style, placement)
        .write(number);
    return;
  }
  if (locale != nullptr) {
    const locale_facts<CharT> facts = locale_facts_of<CharT>(*locale);
    style.point = facts.point;
    if (facts.groups) {
      const digit_grouping<CharT> grouping(*locale);
      style.grouping = &grouping;
      rounded_writer<basic_buffer_sink<CharT>, CharT, Placement>(sink, request, style, placement)
          .write(number);
      return;
    }
  }
  rounded_writer<basic_buffer_sink<CharT>, CharT, Placement>(sink, request, style, placement)
      .write(number);
}

// Whether a source can be written by `request`: a decimal_string that is one number, with no
// more integer digits than an int counts at the decimals asked (f, %), or its own decimals (no
// type, no precision), and for the notations that count significant digits (e, g, none with a
// precision) an exponent X whose decimals, count - 1 - X, and integer digits an int counts.
bool source_writable(const rounded_number& number, const number_request& request) noexcept {
  char buffer[units_digits_room];
  decimal_text text{};
  if (!text_of_source(number, buffer, text)) {
    return false;
  }
  const rounding rule = rule_or_default(number.rule);
  const int precision = request.precision;
  long long decimals = precision < 0 ? 6 : precision;
  long long count = 0;
  switch (request.type) {
    case number_type::fixed:
      break;
    case number_type::percent:
      decimals += 2;
      break;
    case number_type::scientific:
      count = (precision < 0 ? 6 : precision) + 1LL;
      break;
    case number_type::general:
      count = precision < 0 ? 6 : precision == 0 ? 1 : precision;
      break;
    case number_type::none:
      if (precision < 0) {
        decimals = own_decimals(text);
      } else {
        count = precision == 0 ? 1 : precision;
      }
      break;
  }
  if (count == 0) {
    return decimals <= INT_MAX &&
           source_decimal(text, static_cast<int>(decimals), rule).integer_size() < INT_MAX - 2;
  }
  long long exponent = 0;
  if (!source_exponent(text, exponent)) {
    return true;  // zero
  }
  return exponent < INT_MAX / 2 && count - 1 - exponent <= INT_MAX;
}

template <class CharT>
void placed_rounded(const rounded_number& number, const number_request& request,
                    const field_placement<CharT>* placement, const std::locale* locale,
                    void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (placement != nullptr) {
    write_rounded(number, request, placement, locale, buffer, functions);
  } else if (locale != nullptr || (!write_plain_fixed(number, request, buffer, functions) &&
                                   !write_plain_scientific(number, request, buffer, functions))) {
    write_rounded(number, request, no_placement(), locale, buffer, functions);
  }
}

template <class CharT>
FIXFMT_INLINE void plain_rounded(const rounded_number& number, const number_request& request,
                                 void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (!write_plain_fixed(number, request, buffer, functions) &&
      !write_plain_scientific(number, request, buffer, functions)) {
    write_rounded(number, request, no_placement(), nullptr, buffer, functions);
  }
}

}  // namespace

bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                       const field_placement<char>* placement, const std::locale* locale,
                       void* buffer, const basic_buffer_functions<char>& functions) {
  if (is_source(number) && !source_writable(number, request)) {
    return false;
  }
  placed_rounded(number, request, placement, locale, buffer, functions);
  return true;
}

bool rounded_to_buffer(const rounded_number& number, const number_request& request, void* buffer,
                       const basic_buffer_functions<char>& functions) {
  if (is_source(number) && !source_writable(number, request)) {
    return false;
  }
  plain_rounded(number, request, buffer, functions);
  return true;
}

bool rounded_to_buffer(const rounded_number& number, const number_request& request, void* buffer,
                       const basic_buffer_functions<wchar_t>& functions) {
  if (is_source(number) && !source_writable(number, request)) {
    return false;
  }
  plain_rounded(number, request, buffer, functions);
  return true;
}

bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                       const field_placement<wchar_t>* placement, const std::locale* locale,
                       void* buffer, const basic_buffer_functions<wchar_t>& functions) {
  if (is_source(number) && !source_writable(number, request)) {
    return false;
  }
  placed_rounded(number, request, placement, locale, buffer, functions);
  return true;
}

}  // namespace detail
}  // namespace fixfmt
