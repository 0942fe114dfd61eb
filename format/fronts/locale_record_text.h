// The formatters' L option: a record's text as a stream imbued with a locale writes it, compiled
// in the library for char and wchar_t.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H

#include "../detail/export.h"

#include <cstddef>
#include <locale>
#include <string>
#include <string_view>

namespace fixfmt {

struct fixed_field;  // declared, not included: the public header includes this one

namespace detail {

// Sets `out` to what operator<< writes for `field` into a fresh stream imbued with `locale`, with
// `plus` ('+', ' ' or '\0' for none) as the sign of a value that is not negative.
FIXFMT_API void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                                   std::string& out);
FIXFMT_API void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                                   std::wstring& out);

// The same text into [first, last): its end, or null when it does not fit.
FIXFMT_API char* locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                                    char* first, char* last);
FIXFMT_API wchar_t* locale_record_text(const fixed_field& field, const std::locale& locale,
                                       char plus, wchar_t* first, wchar_t* last);

// Calls `use` with that text and returns what it returns: the text is in a small buffer when it
// fits, so that a common field allocates nothing, else in a string.
template <class CharT, class Use>
auto with_locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                             Use use) {
  CharT buffer[128];
  if (CharT* const end = locale_record_text(field, locale, plus, buffer, buffer + 128)) {
    return use(std::basic_string_view<CharT>(buffer, static_cast<std::size_t>(end - buffer)));
  }
  std::basic_string<CharT> text;  // a long field
  locale_record_text(field, locale, plus, text);
  return use(std::basic_string_view<CharT>(text));
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
