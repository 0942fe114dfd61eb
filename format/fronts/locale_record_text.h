// The formatters' L option: a record's text as a stream imbued with a locale writes it, compiled
// in the library for char and wchar_t.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H

#include "../detail/export.h"

#include <locale>
#include <string>

namespace fixfmt {

struct fixed_field;  // declared, not included: the public header includes this one

namespace detail {

// Sets `out` to what operator<< writes for `field` into a fresh stream imbued with `locale`, with
// `plus` ('+', ' ' or '\0' for none) as the sign of a value that is not negative.
FIXFMT_API void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                                   std::string& out);
FIXFMT_API void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                                   std::wstring& out);

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
