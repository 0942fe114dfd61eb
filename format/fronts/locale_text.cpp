// The formatters' L option, for char and wchar_t.
#include <format/fronts/locale_record_text.h>
#include <format/fronts/locale_text.h>

namespace fixfmt {
namespace detail {

namespace {

// Both exported overloads end here: the text is laid out once or, when the first try does not fit,
// twice, and `use` then gets a view of local storage, so it must copy whatever it keeps after
// returning.
template <class CharT>
void with_text(const fixed_field& field, const std::locale& locale, char plus,
               locale_text_use<CharT> use, void* context) {
  CharT buffer[128];
  // Null means the text did not fit: the buffer's content is dropped and the layout starts over
  // below.
  if (CharT* const end = locale_text(field, locale, plus, buffer, buffer + 128)) {
    use(context, std::basic_string_view<CharT>(buffer, static_cast<std::size_t>(end - buffer)));
    return;
  }
  const std::basic_string<CharT> text = locale_text<CharT>(field, locale, plus);  // a long field
  use(context, text);
}

}  // namespace

void with_locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                             locale_text_use<char> use, void* context) {
  // `CharT` is deduced from the type of `use`.
  with_text(field, locale, plus, use, context);
}

void with_locale_record_text(const fixed_field& field, const std::locale& locale, char plus,
                             locale_text_use<wchar_t> use, void* context) {
  with_text(field, locale, plus, use, context);
}

}  // namespace detail
}  // namespace fixfmt
