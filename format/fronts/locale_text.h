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

// What operator<< writes for `field` into a fresh stream of CharT imbued with `locale`, with
// `plus` ('+', ' ' or none) as the sign of a value that is not negative.
template <class CharT>
std::basic_string<CharT> locale_text(const fixed_field& field, const std::locale& locale,
                                     char plus) {
  const locale_facts<CharT> facts = read_locale<CharT>(locale);
  const digit_grouping<CharT> grouping(locale);
  field_style<CharT> style;
  style.plus = plus;
  style.point = facts.point;
  style.grouping = facts.groups ? &grouping : nullptr;
  std::basic_string<CharT> text;
  basic_string_sink<CharT> sink(text);
  write_record(sink, field, style);
  return text;
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H
