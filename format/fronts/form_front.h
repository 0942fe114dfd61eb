// The precision forms (significant digits, increments, fraction digits) into a character range,
// written once for every kind of value through a small value interface.
//
// A value source `V` (form_chars.cpp has a double's, a long double's, an integer's and a value's
// as written; an exact decimal source plugs in by giving the same members) offers:
//   bool finite() const;   false for an infinity or NaN, which to_chars_at writes
//   bool negative() const; the sign, -0's too
//   bool zero() const;
//   std::to_chars_result to_chars_at(char* first, char* last, int decimals, rounding rule) const;
//       (a) the value's text at `decimals` (0 or more) by `rule`, as the value form of to_chars
//       writes it (the engine's digits through the one layout)
//   template <class Use> void with_digits(int decimals, rounding rule, Use&& use) const;
//       (a) use(number) with the engine's number for those digits, for the forms' own reading
//   int exponent() const;
//       (b) for a finite non-zero value, the exact decimal exponent X of the unrounded value:
//       10^X <= |value| < 10^(X + 1)
//   bool ends_by(int decimals) const;
//       (c) whether |value| * 10^decimals is an integer: no non-zero digit past that decimal.
//       With the first digit past it (with_digits at decimals + 1 toward zero), this gives the
//       class of the part past `decimals`.
//   bool unrounded_at(int decimals, unrounded_decimal& out) const;
//       (d) where the engine's one-block path takes the value at `decimals` (0 to 19), |value| at
//       them unrounded, as word_decimal.h's unrounded_one_block gives it; false elsewhere (and
//       for a source with no such path), which leaves the forms to (a) to (c).
#ifndef FIXFMT_FORMAT_FRONTS_FORM_FRONT_H
#define FIXFMT_FORMAT_FRONTS_FORM_FRONT_H

#include <format/detail/inline.h>
#include <format/engine/assertion.h>
#include <format/engine/decimal_digits.h>
#include <format/engine/rounding.h>
#include <format/engine/word_decimal.h>
#include <format/fronts/chars_front.h>
#include <format/layout/field_layout.h>
#include <format/layout/range_sink.h>
#include <format/fixed_field>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace fixfmt {
namespace detail {

// The digits of an engine number, integer part then decimals, into `sink`: no sign, no point.
template <class Sink, class Number>
void read_digits(Sink& sink, Number& number) {
  put_integer(sink, number, field_style<char>());
  if (number.decimals() > 0) {
    put_decimals(sink, number, char());
  }
}

// What a sink needs besides put and put_repeated, for the sinks that only read digits.
template <class Reader>
struct digit_reader {
  bool failed() const noexcept { return false; }
  void put_ascii(std::string_view text) {
    for (const char c : text) {
      static_cast<Reader&>(*this).put(c);
    }
  }
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }
};

// Counts a number's digits: how many follow the first non-zero one (0 for zero), and how many
// zeros end them. Runs of zeros are counted at once, however long.
class digit_counter : public digit_reader<digit_counter> {
 public:
  void put(char c) noexcept {
    if (c != '0') {
      started_ = true;
      trailing_zeros_ = 0;
    } else {
      ++trailing_zeros_;
    }
    significant_ += started_ ? 1 : 0;
  }
  void put_repeated(char c, long long count) noexcept {
    if (c != '0') {
      for (; count > 0; --count) {
        put(c);
      }
      return;
    }
    trailing_zeros_ += count;
    significant_ += started_ ? count : 0;
  }
  long long significant() const noexcept { return significant_; }
  long long trailing_zeros() const noexcept { return trailing_zeros_; }

 private:
  long long significant_ = 0;
  long long trailing_zeros_ = 0;
  bool started_ = false;
};

// The last digit of a number.
class last_digit_reader : public digit_reader<last_digit_reader> {
 public:
  void put(char c) noexcept { last_ = c; }
  void put_repeated(char c, long long count) noexcept { last_ = count > 0 ? c : last_; }
  char last() const noexcept { return last_; }

 private:
  char last_ = '0';
};

template <class Value>
char last_digit_at(const Value& value, int decimals, rounding rule) {
  last_digit_reader reader;
  value.with_digits(decimals, rule, [&reader](auto& number) { read_digits(reader, number); });
  return reader.last();
}

// ends_by for a source with no quicker way: the digits at `decimals` toward zero and away from it
// are the same exactly when nothing non-zero lies past them (else they differ by one unit, and
// so in the last digit).
template <class Value>
bool ends_by_digits(const Value& value, int decimals) {
  return last_digit_at(value, decimals, rounding::toward_zero) ==
         last_digit_at(value, decimals, rounding::away_from_zero);
}

// The digits of a text that to_chars wrote: how many follow the first non-zero digit.
inline long long significant_in(const char* first, const char* last) noexcept {
  const char* p = first;
  while (p != last && (*p < '1' || *p > '9')) {
    ++p;
  }
  long long count = 0;
  for (; p != last; ++p) {
    count += *p != '.' ? 1 : 0;
  }
  return count;
}

// Arithmetic modulo `m` (> 0) on numbers below it, for a remainder taken over any digits.
constexpr std::uint64_t add_mod(std::uint64_t a, std::uint64_t b, std::uint64_t m) noexcept {
  return a >= m - b ? a - (m - b) : a + b;
}

inline std::uint64_t multiply_mod(std::uint64_t a, std::uint64_t b, std::uint64_t m) noexcept {
#if defined(__SIZEOF_INT128__)
  return static_cast<std::uint64_t>(static_cast<unsigned_128>(a) * b % m);
#else
  // Doubling and adding, each sum below 2m: no product wider than a word.
  std::uint64_t product = 0;
  a %= m;
  for (; b != 0; b >>= 1) {
    if ((b & 1) != 0) {
      product = add_mod(product, a, m);
    }
    a = add_mod(a, a, m);
  }
  return product;
#endif
}

// 10^count modulo m, and modulo 2^64 (wrapping), by squaring: for a run of zeros of any length.
inline std::uint64_t power_of_ten_mod(long long count, std::uint64_t m) noexcept {
  std::uint64_t result = 1 % m;
  std::uint64_t base = 10 % m;
  for (; count > 0; count >>= 1) {
    if ((count & 1) != 0) {
      result = multiply_mod(result, base, m);
    }
    base = multiply_mod(base, base, m);
  }
  return result;
}

inline std::uint64_t power_of_ten_wrapped(long long count) noexcept {
  std::uint64_t result = 1;
  std::uint64_t base = 10;
  for (; count > 0; count >>= 1) {
    if ((count & 1) != 0) {
      result *= base;
    }
    base *= base;
  }
  return result;
}

// The digits of N = |value| * 10^decimals cut to an integer, and the one digit past them, read
// once: N mod units (in chunks of 18 digits, one division each), N mod 2^64, the last tail_room
// digits of N (all of them where it has no more) and the digit past, and of the digits before
// them (the head) the first, the last that is not 9 and the last that is not 0, which say how a
// carry or a borrow out of the tail runs. The tail's digits go straight into its memory, and
// are counted in once all are read.
class increment_reader : public digit_reader<increment_reader> {
 public:
  static constexpr long long tail_room = 64;

  // `total` digits to come, the last of them past N where `next` says.
  void start(std::uint64_t units, long long total, bool next) noexcept {
    units_ = units;
    next_ = next;
    head_ = total - (next ? 1 : 0) > tail_room ? total - (next ? 1 : 0) - tail_room : 0;
  }

  void put(char c) noexcept {
    if (position_ < head_) {
      put_head(c);
    } else {
      tail_[position_ - head_] = c;
    }
    ++position_;
  }

  void put_repeated(char c, long long count) noexcept {
    if (position_ >= head_) {
      FIXFMT_ASSERT(position_ - head_ + count <= tail_room + 1);
      std::fill(tail_ + (position_ - head_), tail_ + (position_ - head_ + count), c);
      position_ += count;
      return;
    }
    if (c != '0' || count < 32) {
      for (; count > 0; --count) {
        put(c);
      }
      return;
    }
    // A long run of zeros in the head: its remainder by powers of ten, its places at once.
    const long long in_head = std::min(count, head_ - position_);
    flush();
    remainder_ = multiply_mod(remainder_, power_of_ten_mod(in_head, units_), units_);
    wrapped_ *= power_of_ten_wrapped(in_head);
    first_ = position_ == 0 ? '0' : first_;
    last_not_nine_ = position_ + in_head - 1;
    position_ += in_head;
    put_repeated(c, count - in_head);
  }

  template <class Write>
  FIXFMT_INLINE void put_direct(std::size_t count, Write write) {
    const auto size = static_cast<long long>(count);
    if (position_ >= head_) {
      FIXFMT_ASSERT(position_ - head_ + size <= tail_room + 1);
      write(tail_ + (position_ - head_));
      position_ += size;
      return;
    }
    put_direct_as_text(*this, count, write);
  }

  // Called once the digits are all read: the tail's digits counted in, the digit past set apart.
  void finish() noexcept {
    long long size = position_ - head_;
    if (next_) {
      --size;
      past_ = tail_[size];
    }
    tail_size_ = size;
    for (long long i = 0; i < size; ++i) {
      const auto digit = static_cast<unsigned>(tail_[i] - '0');
      chunk_ = chunk_ * 10 + digit;
      wrapped_ = wrapped_ * 10 + digit;
      if (++chunk_digits_ == 18) {
        flush();
      }
    }
    flush();
  }

  std::uint64_t remainder() const noexcept { return remainder_; }
  std::uint64_t wrapped() const noexcept { return wrapped_; }
  long long head() const noexcept { return head_; }
  long long last_not_nine() const noexcept { return last_not_nine_; }
  long long last_not_zero() const noexcept { return last_not_zero_; }
  char first() const noexcept { return first_; }
  char past() const noexcept { return past_; }
  char* tail() noexcept { return tail_; }
  long long tail_size() const noexcept { return tail_size_; }

 private:
  void put_head(char c) noexcept {
    const auto digit = static_cast<unsigned>(c - '0');
    chunk_ = chunk_ * 10 + digit;
    wrapped_ = wrapped_ * 10 + digit;
    if (++chunk_digits_ == 18) {
      flush();
    }
    last_not_nine_ = digit != 9 ? position_ : last_not_nine_;
    last_not_zero_ = digit != 0 ? position_ : last_not_zero_;
    first_ = position_ == 0 ? c : first_;
  }

  void flush() noexcept {
    if (chunk_digits_ == 0) {
      return;
    }
    const std::uint64_t shifted =
        remainder_ == 0 ? 0
                        : multiply_mod(remainder_, power_of_ten_mod(chunk_digits_, units_), units_);
    remainder_ = add_mod(shifted, chunk_ % units_, units_);
    chunk_ = 0;
    chunk_digits_ = 0;
  }

  std::uint64_t units_ = 1;
  long long head_ = 0;
  std::uint64_t remainder_ = 0;
  std::uint64_t chunk_ = 0;
  int chunk_digits_ = 0;
  bool next_ = false;
  char past_ = '0';
  std::uint64_t wrapped_ = 0;
  long long position_ = 0;
  long long tail_size_ = 0;
  long long last_not_nine_ = -1;
  long long last_not_zero_ = -1;
  char first_ = '0';
  char tail_[tail_room + 1];  // only the digits read are read back: no zeros to store first
};

// Adds `amount` to the decimal digits [begin, end); returns what carries out of the first.
inline std::uint64_t add_to_digits(char* begin, char* end, std::uint64_t amount) noexcept {
  unsigned carry = 0;
  for (char* p = end; p != begin && (amount != 0 || carry != 0);) {
    --p;
    const unsigned sum =
        static_cast<unsigned>(*p - '0') + static_cast<unsigned>(amount % 10) + carry;
    amount /= 10;
    carry = sum >= 10 ? 1 : 0;
    *p = static_cast<char>('0' + sum % 10);
  }
  return amount + carry;
}

// Subtracts `amount` from the decimal digits [begin, end); returns whether it borrows past the
// first (end - begin >= 20 holds any amount).
inline bool subtract_from_digits(char* begin, char* end, std::uint64_t amount) noexcept {
  unsigned borrow = 0;
  for (char* p = end; p != begin && (amount != 0 || borrow != 0);) {
    --p;
    const int difference = (*p - '0') - static_cast<int>(amount % 10) - static_cast<int>(borrow);
    amount /= 10;
    borrow = difference < 0 ? 1 : 0;
    *p = static_cast<char>('0' + (difference + 10) % 10);
  }
  return borrow != 0;
}

// A result of more than tail_room digits: N's digits read again, the head changed where a carry
// (+1) or a borrow (-1) out of the tail runs (from `edit`, the head's last digit that is not 9,
// or not 0, to its end), the tail replaced by the new one, a 1 put in front of a head of nines
// that carried, and the first digit dropped where it became a 0 before other integer digits. The
// router places the point itself.
struct edited_digits {
  long long head;
  long long edit;    // head for no change; -1 for a 1 in front
  int delta;         // +1, -1, or 0
  const char* tail;  // null: zeros
  bool drop_first;
  long long integer;  // integer digits written
};

template <class Sink>
class edit_router : public digit_reader<edit_router<Sink>> {
 public:
  edit_router(Sink& sink, const edited_digits& edits, bool point) noexcept
      : sink_(sink), edits_(edits), point_(point) {}

  void put(char c) { put_repeated(c, 1); }

  void put_repeated(char c, long long count) {
    if (position_ == 0 && count > 0 && edits_.edit == -1) {
      emit('1', 1);
    }
    while (count > 0) {
      const long long p = position_;
      if (p == 0 && edits_.drop_first) {
        step(1, count);
        continue;
      }
      if (p < edits_.edit) {
        const long long run = std::min(count, edits_.edit - p);
        emit(c, run);
        step(run, count);
      } else if (p == edits_.edit && p < edits_.head) {
        emit(static_cast<char>(c + edits_.delta), 1);
        step(1, count);
      } else if (p < edits_.head) {
        const long long run = std::min(count, edits_.head - p);
        emit(edits_.delta > 0 ? '0' : '9', run);
        step(run, count);
      } else {
        if (edits_.tail == nullptr) {
          emit('0', count);  // the cut digits
          step(count, count);
        } else {
          emit(edits_.tail[p - edits_.head], 1);
          step(1, count);
        }
      }
    }
  }

 private:
  void step(long long run, long long& count) noexcept {
    position_ += run;
    count -= run;
  }

  // `run` copies of `c`, the point before the first decimal.
  void emit(char c, long long run) {
    while (run > 0) {
      if (point_ && written_ == edits_.integer) {
        sink_.put('.');
        point_ = false;
      }
      const long long part =
          written_ < edits_.integer ? std::min(run, edits_.integer - written_) : run;
      sink_.put_repeated(c, part);
      written_ += part;
      run -= part;
    }
  }

  Sink& sink_;
  const edited_digits& edits_;
  bool point_;
  long long position_ = 0;
  long long written_ = 0;
};

template <class Inner>
struct edited_number {
  Inner& inner;
  bool minus;
  long long decimals;
  const edited_digits& edits;

  bool negative() const noexcept { return minus; }
  int integer_size() const noexcept { return static_cast<int>(edits.integer); }
};

template <class Inner, class CharT>
constexpr field_tail tail_of(const edited_number<Inner>& number,
                             const field_style<CharT>&) noexcept {
  return {number.decimals > 0, false, number.decimals};
}

template <class Sink, class Inner, class CharT>
void put_integer(Sink& sink, edited_number<Inner>& number, const field_style<CharT>&) {
  edit_router<Sink> router(sink, number.edits, number.decimals > 0);
  read_digits(router, number.inner);
}

template <class Sink, class Inner, class CharT>
void put_decimals(Sink&, edited_number<Inner>&, CharT) {}  // put_integer wrote them

// The integer digits of N = |value| cut to a whole number, read for rounding it at 10^cut (cut >=
// 1, below N's digit count): the last kept digit, the first dropped one and whether any other
// non-zero digit follows, and the last kept digit that is not 9, where a raise's carry stops.
class cut_reader : public digit_reader<cut_reader> {
 public:
  explicit cut_reader(long long head) noexcept : head_(head) {}

  void put(char c) noexcept {
    if (position_ < head_) {
      last_not_nine_ = c != '9' ? position_ : last_not_nine_;
      last_kept_ = c;
    } else if (position_ == head_) {
      first_dropped_ = c;
    } else {
      nonzero_after_ = nonzero_after_ || c != '0';
    }
    ++position_;
  }
  void put_repeated(char c, long long count) noexcept {
    if (c != '0') {
      for (; count > 0; --count) {
        put(c);
      }
      return;
    }
    const long long end = position_ + count;
    if (count > 0 && position_ < head_) {
      last_not_nine_ = std::min(end, head_) - 1;
      last_kept_ = '0';
    }
    if (position_ <= head_ && head_ < end) {
      first_dropped_ = '0';
    }
    position_ = std::max(position_, end);
  }

  long long last_not_nine() const noexcept { return last_not_nine_; }
  char last_kept() const noexcept { return last_kept_; }
  char first_dropped() const noexcept { return first_dropped_; }
  bool nonzero_after() const noexcept { return nonzero_after_; }

 private:
  long long head_;
  long long position_ = 0;
  long long last_not_nine_ = -1;
  char last_kept_ = '0';
  char first_dropped_ = '0';
  bool nonzero_after_ = false;
};

// The class of g = (r + f) / units, the quotient's part past q, against one half, from r = N mod
// units (below units) and f = rest / 2^64 (0 <= f < 1): r + f against units - r - f, as numbers
// of two words, r * 2^64 + rest against (units - r) * 2^64 - rest, compared with no branch (the
// class changes from value to value). Where units - 2r >= 2 the right side is the larger for any
// rest, where units - 2r <= 0 the left (equal only with both 0), and where units - 2r = 1 the
// class is f's: a rest of the same class as f gives the same answer (rest_of_class).
FIXFMT_INLINE constexpr dropped_part quotient_dropped(std::uint64_t r, std::uint64_t units,
                                                      std::uint64_t rest) noexcept {
  const std::uint64_t high = units - r - static_cast<std::uint64_t>(rest != 0);  // units - r >= 1
  const std::uint64_t low = 0 - rest;
  const int less =
      static_cast<int>(r < high) | (static_cast<int>(r == high) & static_cast<int>(rest < low));
  const int equal = static_cast<int>(r == high) & static_cast<int>(rest == low);
  const int some = static_cast<int>((r | rest) != 0);
  const int past = less ^ 1;
  return static_cast<dropped_part>(
      some * (static_cast<int>(dropped_part::below_half) + past + (past & (equal ^ 1))));
}

// A rest of one word whose class is `dropped`, for quotient_dropped.
constexpr std::uint64_t rest_of_class(dropped_part dropped) noexcept {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  return dropped == dropped_part::zero         ? 0
         : dropped == dropped_part::below_half ? 1
         : dropped == dropped_part::half       ? half
                                               : half + 1;
}

// f's class as quotient_dropped reads it, for a source that tells it from digits: whether f is 0
// (ends_by), and only where units - 2r = 1, the one case where more counts, f against one half
// from its first digit `past` and whether anything non-zero follows it. Elsewhere a non-zero f
// stands as below_half, which quotient_dropped then reads as non-zero alone.
template <class Value>
FIXFMT_INLINE dropped_part fraction_of_digits(const Value& value, std::uint64_t r,
                                              std::uint64_t units, char past, int decimals) {
  if (value.ends_by(decimals)) {
    return dropped_part::zero;
  }
  const std::uint64_t rest = units - r;
  if (r < rest && rest - r == 1) {
    return dropped_of_digits(past, !value.ends_by(decimals + 1));
  }
  return dropped_part::below_half;
}

// q's parity from N mod 2^64 (`wrapped`) and r: N - r = q * units, and with units = 2^a * (odd),
// bit a of N - r is q's lowest bit.
inline bool quotient_odd(std::uint64_t wrapped, std::uint64_t r, std::uint64_t units) noexcept {
  FIXFMT_ASSERT(units != 0);
  return (((wrapped - r) >> trailing_zero_count(units)) & 1) != 0;
}

// The increment of a value whose N (below 10^19) is one word, `whole`, its integer part
// `integer` of `integer_size` digits, and f as a rest of one word of its class, fraction(r) (see
// quotient_dropped): N' as a one_block_decimal, written through the layout; false, having
// written nothing, where N' passes 10^19 - 1.
template <class Fraction>
FIXFMT_INLINE bool increment_of_word(char* first, char* last, std::uint64_t whole,
                                     std::uint64_t integer, int integer_size, std::uint64_t units,
                                     int decimals, rounding rule, bool negative, Fraction fraction,
                                     std::to_chars_result& result) {
  const std::uint64_t q = whole / units;
  const std::uint64_t r = whole - q * units;
  const bool up = rounds_up(rule, negative, quotient_dropped(r, units, fraction(r)), (q & 1) != 0);
  // The units added taken as a number, all ones or none of them, with no branch on the decision
  // (as often up as not): the checks below are rarely true, and predicted.
  const std::uint64_t added = units & (0 - static_cast<std::uint64_t>(up));
  const std::uint64_t kept = whole - r;
  constexpr std::uint64_t word_limit = 10000000000000000000u;  // 10^19
  if (added >= word_limit || kept >= word_limit - added) {     // no wrap below zero
    return false;
  }
  // Where the change stays within the decimals (no borrow from the integer part, no carry into
  // it), the integer part stands as it was read: no division to split the result.
  one_block_decimal number;
  const std::uint64_t unit = powers_of_ten[decimals];
  const std::uint64_t block = whole - integer * unit;
  if (r <= block && added < unit && block - r + added < unit) {
    number.assign_parts(integer, integer_size, block - r + added, decimals, negative);
  } else {
    number.assign_units(kept + added, decimals, negative);
  }
  range_sink sink(first, last);
  plain_number{sink}(number);
  result = finish(sink, last);
  return true;
}

// Rounding at 10^cut is the increment of 10^cut units at 0 decimals: the commonest value (one
// that the engine's one-block path takes at 0 decimals) takes the increment's road from that
// path's unrounded multiply, no digit read. False, having written nothing, for any other.
template <class Value>
FIXFMT_INLINE bool whole_significant_of_word(char* first, char* last, const Value& value,
                                             long long cut, rounding rule,
                                             std::to_chars_result& result) {
  unrounded_decimal scaled{};
  if (cut > word_decimals || !value.unrounded_at(0, scaled) ||
      scaled.integer >= powers_of_ten[word_decimals]) {  // N below 10^19
    return false;
  }
  const std::uint64_t rest = scaled.rest;
  return increment_of_word(
      first, last, scaled.integer, scaled.integer, digit_count(scaled.integer), powers_of_ten[cut],
      0, rule, value.negative(), [rest](std::uint64_t) { return rest; }, result);
}

// A value of exponent X >= n rounded at n significant digits: at 10^cut, cut = X - n + 1 places
// left of the point, which the engine does not round at. Its whole digits at 0 decimals toward
// zero are read once (cut_reader), the rule decides on the digits cut and the fraction, and the
// digits are written again with the cut ones as zeros, the kept ones raised by one where the rule
// says (a carry through nines, and a 1 in front of all nines).
template <class Value>
FIXFMT_NOINLINE std::to_chars_result whole_significant_to_chars(char* first, char* last,
                                                                const Value& value, long long cut,
                                                                rounding rule) {
  long long integer = 0;
  cut_reader reader(0);
  std::uint64_t word = 0;
  bool in_word = false;
  value.with_digits(0, rounding::toward_zero, [&](auto& number) {
    integer = number.integer_size();
    if constexpr (std::is_same_v<std::decay_t<decltype(number)>, one_block_decimal>) {
      in_word = true;  // below 2^63: 19 digits at most
      word = number.integer();
      return;
    }
    reader = cut_reader(integer - cut);
    read_digits(reader, number);
  });
  const bool negative = value.negative();
  if (in_word) {
    // The whole number as one word: the increment of 10^cut units at 0 decimals. The units are
    // even, so that only whether the fraction is zero counts (quotient_dropped). Below 2^63 the
    // multiple stays below 10^19 (a round up to 10^19 needs 9.5 * 10^18), so that it is written.
    FIXFMT_ASSERT(cut >= 1 && cut < integer && integer <= 19);
    const dropped_part fraction = value.ends_by(0) ? dropped_part::zero : dropped_part::below_half;
    std::to_chars_result result{};
    const bool written = increment_of_word(
        first, last, word, word, static_cast<int>(integer), powers_of_ten[cut], 0, rule, negative,
        [fraction](std::uint64_t) { return rest_of_class(fraction); }, result);
    FIXFMT_ASSERT(written);
    return result;
  }
  FIXFMT_ASSERT(cut >= 1 && cut < integer);
  const dropped_part dropped =
      dropped_of_digits(reader.first_dropped(), reader.nonzero_after() || !value.ends_by(0));
  const bool up = rounds_up(rule, negative, dropped, (reader.last_kept() - '0') % 2 != 0);
  const long long head = integer - cut;
  edited_digits edits{head, head, 0, nullptr, false, integer};
  if (up) {
    edits.edit = reader.last_not_nine();
    edits.delta = 1;
    edits.integer += edits.edit == -1 ? 1 : 0;
  }
  range_sink sink(first, last);
  value.with_digits(0, rounding::toward_zero, [&](auto& number) {
    edited_number<std::remove_reference_t<decltype(number)>> edited{number, negative, 0, edits};
    write_field(sink, edited, field_style<char>(), 0);
  });
  return finish(sink, last);
}

// significant(n) at d0 = n - 1 - X >= 0 decimals where the text at d0 did not fit: with a carry
// to 10^(X + 1) the text at d0 - 1 decimals, which may; a count of the digits at d0 says whether
// they carried. Out of line, as the rare roads of significant_to_chars below.
template <class Value>
FIXFMT_NOINLINE std::to_chars_result significant_without_room(char* first, char* last,
                                                              const Value& value, int digits,
                                                              int places, rounding rule,
                                                              std::to_chars_result result) {
  digit_counter counter;
  value.with_digits(places, rule, [&counter](auto& number) { read_digits(counter, number); });
  if (counter.significant() <= digits) {
    return result;
  }
  return value.to_chars_at(first, last, places - 1, rule);
}

// significant(n): rounded at d0 = max(0, n - 1 - X) decimals, X the exponent of the unrounded
// value. Where that carried to 10^(X + 1) (one digit more than n, seen in the text) with d0 > 0,
// the last decimal is a 0 too many: the value is written again at d0 - 1 decimals, which gives
// the same digits under every rule (a value within one unit at d0 of a multiple of the coarser
// unit rounds to it there too). A text that does not fit at d0 may fit at d0 - 1: a count of its
// digits says whether that text is the answer.
template <class Value>
std::to_chars_result significant_to_chars(char* first, char* last, const Value& value, int digits,
                                          rounding rule) {
  if (value.zero()) {
    return value.to_chars_at(first, last, digits - 1, rule);
  }
  // At most INT_MAX + 4951 (the smallest long double's exponent): no overflow in a long long.
  const int exponent = value.exponent();
  const long long wanted = static_cast<long long>(digits) - 1 - exponent;
  if (wanted > INT_MAX) {
    return {last, std::errc::value_too_large};  // more than INT_MAX decimals: no text holds it
  }
  if (wanted < 0) {
    std::to_chars_result result{};
    if (whole_significant_of_word(first, last, value, -wanted, rule, result)) {
      return result;
    }
    return whole_significant_to_chars(first, last, value, -wanted, rule);
  }
  const int places = static_cast<int>(wanted);
  const std::to_chars_result result = value.to_chars_at(first, last, places, rule);
  if (places == 0) {
    return result;
  }
  if (result.ec != std::errc()) {
    return significant_without_room(first, last, value, digits, places, rule, result);
  }
  // The carry, from the text at once: an integer digit more (X >= 0), or a non-zero digit at the
  // place 10^(X + 1) (X < 0: the integer digit for X = -1, else decimal -X - 1). Both are read
  // and one taken as a number, with no branch on the exponent's sign, which changes from value
  // to value (for X >= -1 the digit read is the first, within the text). The sign is the
  // value's: a non-zero value keeps a non-zero digit, so that its text has the minus exactly
  // where the value is negative.
  const char* const start = first + (value.negative() ? 1 : 0);
  const int longer = static_cast<int>(result.ptr - start > exponent + 2LL + places);
  const int raised = static_cast<int>(start[exponent >= -1 ? 0 : -exponent] != '0');
  const int positive = static_cast<int>(exponent >= 0);
  const bool carried = ((longer & positive) | (raised & (positive ^ 1))) != 0;
  FIXFMT_ASSERT(carried == (significant_in(first, result.ptr) > digits));
  return carried ? value.to_chars_at(first, last, places - 1, rule) : result;
}

// fraction_digits(least, greatest): rounded at `greatest`, then trailing zeros dropped down to
// `least`, and the point with the last of them. A text that does not fit whole is counted first:
// with its trailing zeros dropped it may fit, and rounding at fewer decimals where the dropped
// ones are zeros gives the same digits.
template <class Value>
std::to_chars_result fraction_to_chars(char* first, char* last, const Value& value, int least,
                                       int greatest, rounding rule) {
  const std::to_chars_result result = value.to_chars_at(first, last, greatest, rule);
  if (!value.finite() || least == greatest) {
    return result;
  }
  const long long droppable = static_cast<long long>(greatest) - least;
  if (result.ec == std::errc()) {
    char* end = result.ptr;
    long long dropped = 0;
    while (dropped < droppable && end[-1] == '0') {
      --end;
      ++dropped;
    }
    if (dropped == greatest) {
      --end;  // the point
    }
    return {end, std::errc()};
  }
  digit_counter counter;
  value.with_digits(greatest, rule, [&counter](auto& number) { read_digits(counter, number); });
  const long long dropped = std::min(counter.trailing_zeros(), droppable);
  if (dropped == 0) {
    return result;
  }
  return value.to_chars_at(first, last, static_cast<int>(greatest - dropped), rule);
}

// increment(units, decimals). With x * 10^decimals = N + f (N whole, 0 <= f < 1, of the
// magnitude), q = floor((N + f) / units) and r = N mod units, the rule decides on the quotient's
// part g = (r + f) / units, whose class follows from r, units and f's: 2r + 2f against units. The
// result N' = q * units, or (q + 1) * units rounded up, is N - r (+ units): the engine's digits
// of N at `decimals` toward zero, read once (increment_reader), changed in their last digits and
// in the run that a carry or borrow reaches, and written through the one layout. Out of line, so
// that the commonest value's road (increment_to_chars below) saves no register for it.
template <class Value>
FIXFMT_NOINLINE std::to_chars_result digits_increment_to_chars(char* first, char* last,
                                                               const Value& value,
                                                               std::uint64_t units, int decimals,
                                                               rounding rule) {
  const bool negative = value.negative();
  std::to_chars_result result{};
  // N's digits and the one past them (where a count of decimals reaches it), read at once; their
  // count sets where the head ends, before any digit is read. The commonest number, one block of
  // at most 19 digits in all, hands them over as one word instead.
  const bool next = decimals < INT_MAX;
  increment_reader reader;
  long long integer = 0;
  std::uint64_t word = 0;
  std::uint64_t kept_integer = 0;
  int kept_size = 1;
  bool in_word = false;
  value.with_digits(decimals + (next ? 1 : 0), rounding::toward_zero, [&](auto& number) {
    if constexpr (std::is_same_v<std::decay_t<decltype(number)>, one_block_decimal>) {
      if (next && number.integer_size() + number.decimals() <= 19) {
        word = number.integer() * powers_of_ten[number.decimals()] + number.block();
        kept_integer = number.integer();
        kept_size = number.integer_size();
        in_word = true;
        return;
      }
    }
    integer = number.integer_size();
    reader.start(units, integer + number.decimals(), next);
    read_digits(reader, number);
  });
  if (in_word) {
    const auto past = static_cast<char>('0' + word % 10);
    const auto fraction = [&value, units, past, decimals](std::uint64_t r) {
      return rest_of_class(fraction_of_digits(value, r, units, past, decimals));
    };
    if (increment_of_word(first, last, word / 10, kept_integer, kept_size, units, decimals, rule,
                          negative, fraction, result)) {
      return result;
    }
  }
  if (in_word) {
    // The result passes a word: the digits read as text after all.
    value.with_digits(decimals + 1, rounding::toward_zero, [&](auto& number) {
      integer = number.integer_size();
      reader.start(units, integer + number.decimals(), next);
      read_digits(reader, number);
    });
  }
  reader.finish();
  const std::uint64_t r = reader.remainder();
  const std::uint64_t rest = units - r;
  const dropped_part dropped = quotient_dropped(
      r, units, rest_of_class(fraction_of_digits(value, r, units, reader.past(), decimals)));
  const bool up = rounds_up(rule, negative, dropped, quotient_odd(reader.wrapped(), r, units));

  range_sink sink(first, last);
  if (reader.head() == 0) {
    // All of N in the tail, with room before it for the digits that a carry adds (any units adds
    // at most 20); leading zeros dropped but the integer part's last.
    constexpr long long extra = 20;
    char text[extra + increment_reader::tail_room];
    const long long size = extra + reader.tail_size();
    std::copy(reader.tail(), reader.tail() + reader.tail_size(), text + extra);
    long long start = extra;
    if (up) {
      for (std::uint64_t carry = add_to_digits(text + extra, text + size, rest); carry != 0;
           carry /= 10) {
        text[--start] = static_cast<char>('0' + carry % 10);
      }
    } else {
      subtract_from_digits(text + extra, text + size, r);
    }
    while (start < size - decimals - 1 && text[start] == '0') {
      ++start;
    }
    const long long whole = size - decimals;
    spelled_number number{
        negative, std::string_view(text + start, static_cast<std::size_t>(whole - start)),
        decimals > 0, std::string_view(text + whole, static_cast<std::size_t>(decimals)), true};
    write_field(sink, number, field_style<char>(), 0);
    return finish(sink, last);
  }
  char* const tail = reader.tail();
  const long long size = increment_reader::tail_room;
  edited_digits edits{reader.head(), reader.head(), 0, tail, false, integer};
  if (up) {
    if (add_to_digits(tail, tail + size, rest) != 0) {
      edits.delta = 1;
      edits.edit = reader.last_not_nine();  // -1: a head of nines, and a 1 in front
      edits.integer += edits.edit == -1 ? 1 : 0;
    }
  } else if (subtract_from_digits(tail, tail + size, r)) {
    edits.delta = -1;
    edits.edit = reader.last_not_zero();
    FIXFMT_ASSERT(edits.edit >= 0);  // N' >= 0: the head is not all zeros
    edits.drop_first = edits.edit == 0 && reader.first() == '1' && integer > 1;
    edits.integer -= edits.drop_first ? 1 : 0;
  }
  value.with_digits(decimals, rounding::toward_zero, [&](auto& number) {
    edited_number<std::remove_reference_t<decltype(number)>> edited{number, negative, decimals,
                                                                    edits};
    write_field(sink, edited, field_style<char>(), 0);
  });
  return finish(sink, last);
}

// increment(units, decimals) of any value: the commonest, one that the engine's one-block path
// takes at these decimals with N below 10^19 (its integer part below 10^(19 - decimals)), with N
// and f's class straight from that path's multiply, no digit read; any other from its digits.
template <class Value>
std::to_chars_result increment_to_chars(char* first, char* last, const Value& value,
                                        std::uint64_t units, int decimals, rounding rule) {
  if (!value.finite()) {
    return value.to_chars_at(first, last, decimals, rule);
  }
  if (no_room_for_decimals(first, last, decimals)) {
    return {last, std::errc::value_too_large};
  }
  unrounded_decimal scaled{};
  if (value.unrounded_at(decimals, scaled) &&
      scaled.integer < powers_of_ten[word_decimals - decimals]) {
    const std::uint64_t rest = scaled.rest;
    std::to_chars_result result{};
    if (increment_of_word(
            first, last, scaled.integer * powers_of_ten[decimals] + scaled.block, scaled.integer,
            digit_count(scaled.integer), units, decimals, rule, value.negative(),
            [rest](std::uint64_t) { return rest; }, result)) {
      return result;
    }
  }
  return digits_increment_to_chars(first, last, value, units, decimals, rule);
}

// A precision form of any value source, its arguments checked first.
template <class Value>
std::to_chars_result form_of_value_to_chars(char* first, char* last, const Value& value,
                                            const precision_form& form, rounding rule) {
  if (form.error() != form_error::none) {
    return {first, std::errc::invalid_argument};
  }
  rule = rule_or_default(rule);
  if (!value.finite()) {
    return value.to_chars_at(first, last, 0, rule);
  }
  switch (form.kind) {
    case form_kind::significant:
      return significant_to_chars(first, last, value, form.count, rule);
    case form_kind::increment:
      return increment_to_chars(first, last, value, form.units, form.count, rule);
    case form_kind::fraction_digits:
      return fraction_to_chars(first, last, value, form.count, form.limit, rule);
  }
  return {first, std::errc::invalid_argument};
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_FORM_FRONT_H
