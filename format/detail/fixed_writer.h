// Writes a number in fixed notation straight to an output stream's buffer.
#ifndef FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
#define FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H

#include <format/detail/digit_grouping.h>
#include <format/detail/fixed_decimal.h>
#include <format/detail/stream_sink.h>

#include <cmath>
#include <cstddef>
#include <ios>
#include <ostream>
#include <string_view>

namespace fixfmt {
namespace detail {

// A sign, a body and a trailing point in a field of `width`, padded as the stream pads numbers:
// before everything, between the sign and the body (internal), or after everything (left).
template <class CharT, class Traits, class PutBody>
void put_padded(stream_sink<CharT, Traits>& sink, const std::basic_ios<CharT, Traits>& ios,
                char sign, long long length, std::streamsize width, PutBody put_body, bool point) {
  const long long padding = width > length ? width - length : 0;
  const std::ios_base::fmtflags adjust = ios.flags() & std::ios_base::adjustfield;
  if (padding > 0 && adjust != std::ios_base::left && adjust != std::ios_base::internal) {
    sink.put_repeated(ios.fill(), padding);
  }
  if (sign != '\0') {
    sink.put(static_cast<CharT>(sign));
  }
  if (padding > 0 && adjust == std::ios_base::internal) {
    sink.put_repeated(ios.fill(), padding);
  }
  put_body();
  if (point) {
    sink.put(static_cast<CharT>('.'));
  }
  if (padding > 0 && adjust == std::ios_base::left) {
    sink.put_repeated(ios.fill(), padding);
  }
}

// The integer part with its sign, padded to `width` by the stream's fill and adjustment rules.
template <class CharT, class Traits>
void put_integer_field(stream_sink<CharT, Traits>& sink, std::basic_ios<CharT, Traits>& ios,
                       std::string_view digits, bool negative, bool point, std::streamsize width) {
  const std::ios_base::fmtflags flags = ios.flags();
  const char sign = negative ? '-' : (flags & std::ios_base::showpos) ? '+' : '\0';
  const auto size = static_cast<long long>(digits.size());
  const bool grouped = locale_groups(ios) && size > 1;
  const long long length = (sign != '\0') + size + point;
  if (!grouped) {
    put_padded(
        sink, ios, sign, length, width, [&] { sink.put_ascii(digits); }, point);
    return;
  }
  const digit_grouping<CharT> grouping(ios.getloc());
  const auto put_grouped = [&] {
    for (long long i = 0; i < size; ++i) {
      sink.put(static_cast<CharT>(digits[static_cast<std::size_t>(i)]));
      if (i + 1 < size && grouping.separator_at(size - 1 - i)) {
        sink.put(grouping.separator);
      }
    }
  };
  put_padded(sink, ios, sign, length + grouping.separators(size), width, put_grouped, point);
}

// All decimals of `number`: at once when they were worked out on construction, else in chunks.
template <class CharT, class Traits>
void put_decimals(stream_sink<CharT, Traits>& sink, fixed_decimal& number) {
  if (const std::string_view cached = number.cached_decimals(); !cached.empty()) {
    sink.put_ascii(cached);
    return;
  }
  char ascii[stream_sink<CharT, Traits>::capacity];
  while (!sink.failed()) {
    const std::size_t n = number.next_decimals(ascii, sizeof ascii);
    if (n == 0) {
      break;
    }
    sink.put_ascii(std::string_view(ascii, n));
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
                                               const long double& value, int decimals,
                                               int int_width) {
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
    put_integer_field(sink, os, number.integer_digits(), number.negative(), point_only, width);
    if (places > 0) {
      sink.put(static_cast<CharT>('.'));
      put_decimals(sink, number);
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

extern template std::ostream& write_fixed(std::ostream&, const long double&, int, int);
extern template std::wostream& write_fixed(std::wostream&, const long double&, int, int);

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
