// Writes a number in fixed notation straight to an output stream's buffer: the stream writer that
// the library compiles for char and wchar_t, and that a program writing to streams of another
// character type includes.
#ifndef FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
#define FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H

#include "../fixed_field"
#include "digit_grouping.h"
#include "exceptions.h"
#include "export.h"
#include "field_layout.h"
#include "fixed_decimal.h"
#include "inline.h"
#include "non_finite_text.h"
#include "rounding.h"
#include "stream_sink.h"

#include <cmath>
#include <cstddef>
#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

// Where the C++ library unwinds cancelled threads with an exception of its own (GNU libstdc++ on
// POSIX threads), the insertion must let that exception pass.
#if FIXFMT_HAS_EXCEPTIONS && defined(__GLIBCXX__) && defined(__has_include)
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define FIXFMT_HAS_FORCED_UNWIND 1
#endif
#endif
#ifndef FIXFMT_HAS_FORCED_UNWIND
#define FIXFMT_HAS_FORCED_UNWIND 0
#endif
#if FIXFMT_HAS_FORCED_UNWIND && defined(__has_attribute)
#if __has_attribute(no_sanitize)
#define FIXFMT_NO_NULL_CHECK __attribute__((no_sanitize("null")))
#endif
#endif
#ifndef FIXFMT_NO_NULL_CHECK
#define FIXFMT_NO_NULL_CHECK
#endif

namespace fixfmt {
namespace detail {

// The stream's fill, adjustment, sign and point flags, and its locale's point and grouping. The
// fill is read only when there may be padding: streams of some character types cannot make one.
template <class CharT, class Traits>
FIXFMT_INLINE field_style<CharT> stream_style(const std::basic_ios<CharT, Traits>& ios,
                                              long long width, CharT point,
                                              const digit_grouping<CharT>* grouping) {
  const std::ios_base::fmtflags flags = ios.flags();
  const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
  field_style<CharT> style;
  if (width > 0) {
    style.fill = ios.fill();
  }
  style.adjust = adjust == std::ios_base::left       ? adjustment::left
                 : adjust == std::ios_base::internal ? adjustment::internal
                                                     : adjustment::right;
  style.plus = (flags & std::ios_base::showpos) != 0 ? '+' : '\0';
  style.showpoint = (flags & std::ios_base::showpoint) != 0;
  style.point = point;
  style.grouping = grouping;
  return style;
}

#if FIXFMT_HAS_EXCEPTIONS

// Marks the stream bad, without throwing: an exception already on its way is the one to pass on.
template <class CharT, class Traits>
void mark_bad(std::basic_ostream<CharT, Traits>& os) {
  try {
    os.setstate(std::ios_base::badbit);
  } catch (const std::ios_base::failure&) {
    // The original exception is the one to pass on.
  }
}

// Marks the stream bad after an exception from its buffer or locale, and passes the exception on
// if the stream asks for that, as the stream's own insertions do.
template <class CharT, class Traits>
void fail_on_exception(std::basic_ostream<CharT, Traits>& os) {
  mark_bad(os);
  if ((os.exceptions() & std::ios_base::badbit) != 0) {
    throw;
  }
}

// Runs `write`, and handles what it throws as the stream's own insertions do: the stream is marked
// bad, and the exception passed on if the stream asks for that. The unwinding of a cancelled
// thread always goes on. (Its exception has no object, so the null check of sanitizers, which
// would report the catch clause's binding, is off here.)
template <class CharT, class Traits, class Write>
FIXFMT_NO_NULL_CHECK void guard_stream(std::basic_ostream<CharT, Traits>& os, Write write) {
  try {
    write();
  }
#if FIXFMT_HAS_FORCED_UNWIND
  catch (abi::__forced_unwind&) {
    mark_bad(os);
    throw;
  }
#endif
  catch (...) {
    fail_on_exception(os);
  }
}

#else

// Without exceptions nothing can be thrown through the insertion: it only runs `write`.
template <class CharT, class Traits, class Write>
void guard_stream(std::basic_ostream<CharT, Traits>&, Write write) {
  write();
}

#endif

// Writes through the stream's buffer what `write` puts into a sink, as a formatted output function
// does: nothing on a failed stream, and a stream marked bad when the buffer refuses a write. The
// integer part's width is the record's own (`own`), or else the one the caller set, which is
// consumed.
template <class CharT, class Traits, class Write>
std::basic_ostream<CharT, Traits>& write_formatted(std::basic_ostream<CharT, Traits>& os,
                                                   long long own, Write write) {
  const typename std::basic_ostream<CharT, Traits>::sentry ready(os);
  if (!ready) {
    return os;
  }
  bool written = true;
  guard_stream(os, [&] {
    const long long width = own > 0 ? own : static_cast<long long>(os.width());
    if (os.width() != 0) {
      os.width(0);  // consumed; left alone when it is 0, so that insertions from several
                    // threads write nothing of the stream's state
    }
    stream_sink<CharT, Traits> sink(os.rdbuf());
    write(sink, width);
    written = sink.flush();
  });
  if (!written) {
    os.setstate(std::ios_base::badbit);
  }
  return os;
}

// Writes an infinity or NaN as the stream's own conversion spells it, but padded here, in the
// width where the record's finite values would stand.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& insert_non_finite(std::basic_ostream<CharT, Traits>& os,
                                                     const long double& value, int decimals,
                                                     int int_width) {
  const long long own = own_integer_width(decimals, int_width);
  return write_formatted(os, own, [&](stream_sink<CharT, Traits>& sink, long long width) {
    const std::ios_base::fmtflags flags = os.flags();
    const non_finite_text text = c_library_text(value, (flags & std::ios_base::uppercase) != 0);
    const long long whole = non_finite_width(decimals, int_width, width);
    const digit_grouping<CharT>* const none = nullptr;
    write_non_finite(sink, text.view(), stream_style(os, whole, CharT('.'), none), whole);
  });
}

// The widest field that the stream's own conversion is left to pad. libstdc++ pads a number in a
// buffer on the stack as large as the width, so that a width of millions overflows the stack;
// past this one the text is converted with no width and padded here, as the stream pads it.
constexpr std::streamsize widest_stream_padding = 4096;

// The stream's own conversion of `value`, with the stream's flags, precision and locale, for a
// record that asks for nothing.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& insert_as_stream(std::basic_ostream<CharT, Traits>& os,
                                                    const long double& value) {
  if (os.width() <= widest_stream_padding) {
    return os << value;
  }
  return write_formatted(os, 0, [&](stream_sink<CharT, Traits>& sink, long long width) {
    std::basic_ostringstream<CharT, Traits> convert;
    convert.imbue(os.getloc());
    convert.flags(os.flags());
    convert.precision(os.precision());
    convert << value;
    const std::basic_string<CharT, Traits> text = convert.str();
    // Internal padding goes after a sign, or after the 0x of a hexadecimal number.
    std::size_t prefix = 0;
    if (!text.empty() && (text[0] == os.widen('-') || text[0] == os.widen('+'))) {
      prefix = 1;
    } else if (text.size() >= 2 && text[0] == os.widen('0') &&
               (text[1] == os.widen('x') || text[1] == os.widen('X'))) {
      prefix = 2;
    }
    const digit_grouping<CharT>* const none = nullptr;
    field_style<CharT> style = stream_style(os, width, CharT('.'), none);
    if (style.adjust == adjustment::internal && prefix == 0) {
      style.adjust = adjustment::right;
    }
    const padding<CharT> pad(style, static_cast<long long>(text.size()), width);
    const std::size_t padded_at = style.adjust == adjustment::right      ? 0
                                  : style.adjust == adjustment::internal ? prefix
                                                                         : text.size();
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == padded_at) {
        sink.put_repeated(style.fill, pad.count);
      }
      if (i < text.size()) {
        sink.put(text[i]);
      }
    }
  });
}

// Writes a rounded number through a stream's sink in the stream's style, its integer part padded
// to `width`, with the locale's point and, where it groups digits, its grouping. Merged into the
// engine's call where the compiler allows; the grouping, which few locales ask for, is not.
template <class CharT, class Traits>
struct stream_number {
  std::basic_ostream<CharT, Traits>& os;
  stream_sink<CharT, Traits>& sink;
  long long width;

  template <class Number>
  FIXFMT_INLINE void operator()(Number& number) const {
    const locale_facts<CharT> locale = stream_locale<CharT>(os);
    if (locale.groups && number.integer_size() > 1) {
      write_grouped(number, locale.point);
    } else {
      const digit_grouping<CharT>* const none = nullptr;
      write_field(sink, number, stream_style(os, width, locale.point, none), width);
    }
  }

  template <class Number>
  void write_grouped(Number& number, CharT point) const {
    const digit_grouping<CharT> grouping(os.getloc());
    write_field(sink, number, stream_style(os, width, point, &grouping), width);
  }
};

// Writes `value` with `decimals` places (-1: not requested) and the integer part in a field of
// `int_width` (-1: no width), rounded by `mode`, as the record's insertion documents.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& write_to_stream(std::basic_ostream<CharT, Traits>& os,
                                                   const long double& value, int decimals,
                                                   int int_width, rounding mode,
                                                   digits_from source) {
  if (decimals < 0 && int_width < 0) {
    return insert_as_stream(os, value);  // nothing requested: the stream's own conversion
  }
  if (!is_finite(value)) {
    return insert_non_finite(os, value, decimals, int_width);
  }
  const long long own = own_integer_width(decimals, int_width);
  return write_formatted(os, own, [&](stream_sink<CharT, Traits>& sink, long long width) {
    with_rounded_digits(value, written_decimals(decimals), mode, source,
                        stream_number<CharT, Traits>{os, sink, width});
  });
}

// Streams of character types other than char and wchar_t, whose writer the library does not hold:
// compiled where they are used.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& write_fixed(std::basic_ostream<CharT, Traits>& os,
                                               const long double& value, int decimals,
                                               int int_width, rounding mode, digits_from source) {
  return write_to_stream(os, value, decimals, int_width, mode, source);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
