// Writes a number in fixed notation straight to an output stream's buffer.
#ifndef FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
#define FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H

#include <format/detail/fixed_decimal.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <ios>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// Collects characters and hands them to a stream buffer in a few large writes. After the first
// short write it drops everything, as a failed stream's own insertions do.
template <class CharT, class Traits>
class stream_sink {
 public:
  explicit stream_sink(std::basic_streambuf<CharT, Traits>* buffer) noexcept : buffer_(buffer) {}

  void put(CharT c) {
    if (size_ == capacity) {
      flush();
    }
    data_[size_++] = c;
  }

  void put_repeated(CharT c, std::streamsize count) {
    while (count > 0 && !failed_) {
      if (size_ == capacity) {
        flush();
      }
      const auto room = static_cast<std::streamsize>(capacity - size_);
      const std::streamsize n = count < room ? count : room;
      Traits::assign(data_ + size_, static_cast<std::size_t>(n), c);
      size_ += static_cast<std::size_t>(n);
      count -= n;
    }
  }

  // ASCII text, such as digits, in the stream's character type.
  void put_ascii(std::string_view text) {
    for (const char c : text) {
      put(static_cast<CharT>(c));
    }
  }

  // All remaining decimals of `number`.
  void put_decimals(fixed_decimal& number) {
    while (!failed_) {
      if (size_ == capacity) {
        flush();
      }
      std::size_t n = 0;
      if constexpr (std::is_same_v<CharT, char>) {
        n = number.next_decimals(data_ + size_, capacity - size_);
      } else {
        char ascii[capacity];
        n = number.next_decimals(ascii, capacity - size_);
        for (std::size_t i = 0; i < n; ++i) {
          data_[size_ + i] = static_cast<CharT>(ascii[i]);
        }
      }
      if (n == 0) {
        break;
      }
      size_ += n;
    }
  }

  // Returns false if any write fell short.
  bool flush() {
    if (size_ != 0 && !failed_) {
      const auto n = static_cast<std::streamsize>(size_);
      failed_ = buffer_->sputn(data_, n) != n;
    }
    size_ = 0;
    return !failed_;
  }

 private:
  static constexpr std::size_t capacity = 512;

  std::basic_streambuf<CharT, Traits>* buffer_;
  CharT data_[capacity];
  std::size_t size_ = 0;
  bool failed_ = false;
};

// The locale's digit grouping for the integer part, as the stream's own number insertion uses it.
template <class CharT>
struct digit_grouping {
  std::string sizes;  // from the right; the last size repeats; <= 0 or CHAR_MAX ends grouping
  CharT separator{};

  explicit digit_grouping(const std::locale& locale) {
    if (std::has_facet<std::numpunct<CharT>>(locale)) {
      const auto& punct = std::use_facet<std::numpunct<CharT>>(locale);
      sizes = punct.grouping();
      if (!sizes.empty()) {
        separator = punct.thousands_sep();
      }
    }
  }

  // Whether a separator stands with `right` digits to its right.
  bool separator_at(long long right) const noexcept {
    long long boundary = 0;
    for (const char size : sizes) {
      if (size <= 0 || size == CHAR_MAX) {
        return false;
      }
      boundary += size;
      if (boundary >= right) {
        return boundary == right;
      }
    }
    return !sizes.empty() && (right - boundary) % sizes.back() == 0;
  }

  long long separators(long long digits) const noexcept {
    long long count = 0;
    for (long long right = 1; right < digits && !sizes.empty(); ++right) {
      count += separator_at(right) ? 1 : 0;
    }
    return count;
  }
};

// The integer part with its sign, padded to `width` by the stream's fill and adjustment rules.
template <class CharT, class Traits>
void put_integer_field(stream_sink<CharT, Traits>& sink, const std::basic_ios<CharT, Traits>& ios,
                       std::string_view digits, bool negative, bool point, std::streamsize width) {
  const std::ios_base::fmtflags flags = ios.flags();
  const char sign = negative ? '-' : (flags & std::ios_base::showpos) ? '+' : '\0';
  const digit_grouping<CharT> grouping(ios.getloc());
  const auto size = static_cast<long long>(digits.size());
  const long long length = (sign != '\0') + size + grouping.separators(size) + point;
  const long long padding = width > length ? width - length : 0;
  const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;

  if (adjust != std::ios_base::left && adjust != std::ios_base::internal) {
    sink.put_repeated(ios.fill(), padding);
  }
  if (sign != '\0') {
    sink.put(static_cast<CharT>(sign));
  }
  if (adjust == std::ios_base::internal) {
    sink.put_repeated(ios.fill(), padding);
  }
  if (grouping.sizes.empty()) {
    sink.put_ascii(digits);
  } else {
    for (long long i = 0; i < size; ++i) {
      sink.put(static_cast<CharT>(digits[static_cast<std::size_t>(i)]));
      if (i + 1 < size && grouping.separator_at(size - 1 - i)) {
        sink.put(grouping.separator);
      }
    }
  }
  if (point) {
    sink.put(static_cast<CharT>('.'));
  }
  if (adjust == std::ios_base::left) {
    sink.put_repeated(ios.fill(), padding);
  }
}

// Marks the stream bad after an exception from its buffer or locale, and passes the exception on
// if the stream asks for that, as the stream's own insertions do.
template <class CharT, class Traits>
void fail_on_exception(std::basic_ostream<CharT, Traits>& os) {
  try {
    os.setstate(std::ios_base::badbit);
  } catch (const std::ios_base::failure&) {
    // The original exception is the one to pass on.
  }
  if ((os.exceptions() & std::ios_base::badbit) != 0) {
    throw;
  }
}

// Writes `value` with `decimals` places (-1: not requested) and the integer part in a field of
// `int_width` (-1: no width), as the record's insertion documents.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& write_fixed(std::basic_ostream<CharT, Traits>& os,
                                               long double value, int decimals, int int_width) {
  if (decimals < 0 && int_width < 0) {
    return os << value;  // nothing requested: the stream's own conversion and settings
  }
  const bool own_width = decimals >= 0 && int_width > 0;
  if (!std::isfinite(value)) {
    const long long whole = int_width + (decimals > 0 ? 1LL + decimals : 0LL);
    if (decimals >= 0 && int_width >= 0 && whole > 0 && os.good()) {
      os.width(static_cast<std::streamsize>(whole));
    }
    return os << value;
  }

  const typename std::basic_ostream<CharT, Traits>::sentry ready(os);
  if (!ready) {
    return os;
  }
  std::ios_base::iostate state = std::ios_base::goodbit;
  try {
    const std::streamsize width = own_width ? int_width : os.width();
    os.width(0);
    const int places = decimals < 0 ? 6 : decimals;
    fixed_decimal number(value, places);
    stream_sink<CharT, Traits> sink(os.rdbuf());
    const bool point_only = places == 0 && (os.flags() & std::ios_base::showpoint) != 0;
    put_integer_field(sink, os, number.integer_digits(), std::signbit(value), point_only, width);
    if (places > 0) {
      sink.put(static_cast<CharT>('.'));
      sink.put_decimals(number);
    }
    if (!sink.flush()) {
      state |= std::ios_base::badbit;
    }
  } catch (...) {
    fail_on_exception(os);
  }
  if (state != std::ios_base::goodbit) {
    os.setstate(state);
  }
  return os;
}

extern template std::ostream& write_fixed(std::ostream&, long double, int, int);
extern template std::wostream& write_fixed(std::wostream&, long double, int, int);

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
