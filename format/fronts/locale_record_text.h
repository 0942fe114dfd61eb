// The formatters' L option: a record's text as a stream imbued with a locale writes it, compiled
// in the library for char and wchar_t.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H

#include "../detail/export.h"

#include <locale>
#include <string_view>

namespace fixfmt {

struct fixed_field;  // declared, not included: the public header includes this one

namespace detail {

// What the L option does with a record's text: use(context, text).
template <class CharT>
using locale_text_use = void (*)(void* context, std::basic_string_view<CharT> text);

// Calls use(context, text) with what operator<< writes for `field` into a fresh stream imbued with
// `locale`, with `plus` ('+', ' ' or '\0' for none) as the sign of a value that is not negative.
// The text is laid out in the library, on its own stack when it fits 128 characters (a common
// field allocates nothing), else in a string; the formatter's own frame holds none of it.
FIXFMT_API void with_locale_record_text(const fixed_field& field, const std::locale& locale,
                                        char plus, locale_text_use<char> use, void* context);
FIXFMT_API void with_locale_record_text(const fixed_field& field, const std::locale& locale,
                                        char plus, locale_text_use<wchar_t> use, void* context);

// The same with a callable, use(text).
template <class CharT, class Use>
void with_locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                             Use& use) {
  const locale_text_use<CharT> call = [](void* context, std::basic_string_view<CharT> text) {
    (*static_cast<Use*>(context))(text);
  };
  with_locale_record_text(field, locale, plus, call, &use);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_RECORD_TEXT_H
