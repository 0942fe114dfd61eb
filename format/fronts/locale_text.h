// A record's text as a stream imbued with a locale writes it: the formatters' L option.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H

#include "../layout/digit_grouping.h"
#include "../layout/range_sink.h"
#include "record_writer.h"

#include <locale>
#include <string>

namespace fixfmt {
namespace detail {

// Writes what operator<< writes for `field` into a fresh stream of CharT imbued with `locale`,
// with `plus` ('+', ' ' or none) as the sign of a value that is not negative, into `sink`. The
// locale's grouping is read once, and tells whether it groups at all.
template <class CharT, class Sink>
void write_locale_record(Sink& sink, const fixed_field& field, const std::locale& locale,
                         char plus) {
  const digit_grouping<CharT> grouping(locale);
  field_style<CharT> style;
  style.plus = plus;
  if (has_numpunct<CharT>(locale)) {
    style.point = std::use_facet<std::numpunct<CharT>>(locale).decimal_point();
  }
  style.grouping = grouping.sizes.empty() ? nullptr : &grouping;
  write_record(sink, field, style);
}

template <class CharT>
std::basic_string<CharT> locale_text(const fixed_field& field, const std::locale& locale,
                                     char plus) {
  std::basic_string<CharT> text;
  basic_string_sink<CharT> sink(text);
  write_locale_record<CharT>(sink, field, locale, plus);
  return text;
}

// The same text into [first, last): its end, or null when it does not fit.
template <class CharT>
CharT* locale_text(const fixed_field& field, const std::locale& locale, char plus, CharT* first,
                   CharT* last) {
  basic_range_sink<CharT> sink(first, last);
  write_locale_record<CharT>(sink, field, locale, plus);
  return sink.failed() ? nullptr : sink.next();
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H
