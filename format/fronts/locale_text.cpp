// The formatters' L option, for char and wchar_t.
#include <format/fronts/locale_record_text.h>
#include <format/fronts/locale_text.h>

namespace fixfmt {
namespace detail {

void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                        std::string& out) {
  out = locale_text<char>(field, locale, plus);
}

void locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                        std::wstring& out) {
  out = locale_text<wchar_t>(field, locale, plus);
}

char* locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                         char* first, char* last) {
  return locale_text(field, locale, plus, first, last);
}

wchar_t* locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                            wchar_t* first, wchar_t* last) {
  return locale_text(field, locale, plus, first, last);
}

}  // namespace detail
}  // namespace fixfmt
