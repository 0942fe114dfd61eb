// A record's field as a stream imbued with a locale writes it: the formatters' L option.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H

#include "../layout/digit_grouping.h"
#include "locale_memo.h"
#include "record_writer.h"

#include <locale>

namespace fixfmt {
namespace detail {

// Writes what operator<< writes for `field` into a fresh stream of CharT imbued with `locale`, in
// `style` but with the locale's point and grouping, the whole field in `placement`, into `sink`.
// Whether the locale groups digits comes from the thread's memo, as for the insertion; only a
// locale that groups is read further.
template <class CharT, class Sink, class Placement>
void write_locale_record(Sink& sink, const fixed_field& field, const std::locale& locale,
                         field_style<CharT> style, Placement placement) {
  const locale_facts<CharT> facts = locale_facts_of<CharT>(locale);
  style.point = facts.point;
  if (!facts.groups) {
    write_record(sink, field, style, placement);
    return;
  }
  const digit_grouping<CharT> grouping(locale);
  style.grouping = &grouping;
  write_record(sink, field, style, placement);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_TEXT_H
