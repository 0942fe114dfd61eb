// Writes a number in fixed notation straight to an output stream's buffer: the stream writer that
// the library compiles for char and wchar_t, and that a program writing to streams of another
// character type includes.
#ifndef FIXFMT_FORMAT_FRONTS_FIXED_WRITER_H
#define FIXFMT_FORMAT_FRONTS_FIXED_WRITER_H

#include "../detail/export.h"
#include "../detail/inline.h"
#include "../engine/digit_paths.h"
#include "../engine/rounding.h"
#include "../fixed_field"
#include "../layout/field_layout.h"
#include "../layout/non_finite_text.h"
#include "../layout/stream_sink.h"
#include "exception_hooks.h"
#include "locale_memo.h"

#include <cmath>
#include <cstddef>
#include <ios>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// The stream's fill. A stream whose locale has no ctype facet for its character type (libstdc++'s
// and libc++'s streams of char16_t and char32_t) cannot make its default fill, a widened space,
// and throws bad_cast when asked for it; nor can a fill have been set on it, since setting one
// first reads the old one. Its fill is a space.
template <class CharT, class Traits>
CharT stream_fill(const std::basic_ios<CharT, Traits>& ios) {
  if constexpr (!std::is_same_v<CharT, char> && !std::is_same_v<CharT, wchar_t>) {
    if (!std::has_facet<std::ctype<CharT>>(ios.getloc())) {
      return CharT(' ');
    }
  }
  return ios.fill();
}

// The stream's fill, adjustment, sign and point flags, and its locale's point and grouping. The
// fill is read only when there may be padding.
template <class CharT, class Traits>
FIXFMT_INLINE field_style<CharT> stream_style(const std::basic_ios<CharT, Traits>& ios,
                                              long long width, CharT point,
                                              const digit_grouping<CharT>* grouping) {
  const std::ios_base::fmtflags flags = ios.flags();
  const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
  field_style<CharT> style;
  if (width > 0) {
    style.fill = stream_fill(ios);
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

// Runs `write`, and handles what it throws as the stream's own insertions do (see run_guarded:
// the handling is compiled in the library, so that this is the same with and without exceptions).
template <class CharT, class Traits, class Write>
void guard_stream(std::basic_ostream<CharT, Traits>& os, Write& write) {
  using stream = std::basic_ostream<CharT, Traits>;
  run_guarded([](void* context) { (*static_cast<Write*>(context))(); }, &write,
              [](void* target) { static_cast<stream*>(target)->setstate(std::ios_base::badbit); },
              [](const void* target) {
                return (static_cast<const stream*>(target)->exceptions() & std::ios_base::badbit) !=
                       0;
              },
              &os);
}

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
  auto guarded = [&] {
    const long long width = own > 0 ? own : static_cast<long long>(os.width());
    if (os.width() != 0) {
      os.width(0);  // consumed; left alone when it is 0, so that insertions from several
                    // threads write nothing of the stream's state
    }
    stream_sink<CharT, Traits> sink(os.rdbuf());
    write(sink, width);
    written = sink.flush();
  };
  guard_stream(os, guarded);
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
// `int_width` (-1: no width), rounded by `rule`, as the record's insertion documents.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& write_to_stream(std::basic_ostream<CharT, Traits>& os,
                                                   const long double& value, int decimals,
                                                   int int_width, rounding rule,
                                                   digits_from source) {
  if (decimals < 0 && int_width < 0) {
    return insert_as_stream(os, value);  // nothing requested: the stream's own conversion
  }
  if (!is_finite(value)) {
    return insert_non_finite(os, value, decimals, int_width);
  }
  const long long own = own_integer_width(decimals, int_width);
  return write_formatted(os, own, [&](stream_sink<CharT, Traits>& sink, long long width) {
    with_rounded_digits(value, decimal_places(decimals), rule, source,
                        stream_number<CharT, Traits>{os, sink, width});
  });
}

// Streams of character types other than char and wchar_t, whose writer the library does not hold:
// compiled where they are used.
template <class CharT, class Traits>
std::basic_ostream<CharT, Traits>& write_fixed(std::basic_ostream<CharT, Traits>& os,
                                               const long double& value, int decimals,
                                               int int_width, rounding rule, digits_from source) {
  return write_to_stream(os, value, decimals, int_width, rule, source);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_FIXED_WRITER_H
