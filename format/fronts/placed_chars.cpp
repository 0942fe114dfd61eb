// The record's field appended to a caller's buffer or output (the formatters'), placed by their
// options, or in a locale's style under L.
#include <format/fixed_field>

#include <format/fronts/buffer_record.h>
#include <format/fronts/locale_text.h>
#include <format/fronts/record_writer.h>
#include <format/layout/range_sink.h>

namespace fixfmt {
namespace detail {

namespace {

// `placement` (a field_placement's address, or no_placement), with a locale or without.
template <class CharT, class Placement>
void record_in_placement(const fixed_field& field, char plus, Placement placement,
                         const std::locale* locale, void* buffer,
                         const basic_buffer_functions<CharT>& functions) {
  basic_buffer_sink<CharT> sink(buffer, functions);
  if (locale != nullptr) {
    write_locale_record(sink, field, *locale, signed_style<CharT>(plus), placement);
    return;
  }
  // A style and a sink of their own for each path, as in the plain field's.
  const record_form form = form_of(field);
  if (form != record_form::fixed) {
    write_other_form(sink, field, signed_style<CharT>(plus), form, placement);
  } else if (!write_fixed_short(sink, field, signed_style<CharT>(plus), placement)) {
    basic_buffer_sink<CharT> slow(buffer, functions);
    write_fixed_long(slow, field, signed_style<CharT>(plus), placement);
  }
}

template <class CharT>
void placed_record_to_buffer(const fixed_field& field, char plus,
                             const field_placement<CharT>* placement, const std::locale* locale,
                             void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (placement != nullptr) {
    record_in_placement(field, plus, placement, locale, buffer, functions);
  } else {
    record_in_placement(field, plus, no_placement(), locale, buffer, functions);
  }
}

}  // namespace

void record_to_buffer(const fixed_field& field, char plus, const field_placement<char>* placement,
                      const std::locale* locale, void* buffer,
                      const basic_buffer_functions<char>& functions) {
  placed_record_to_buffer(field, plus, placement, locale, buffer, functions);
}

void record_to_buffer(const fixed_field& field, char plus,
                      const field_placement<wchar_t>* placement, const std::locale* locale,
                      void* buffer, const basic_buffer_functions<wchar_t>& functions) {
  placed_record_to_buffer(field, plus, placement, locale, buffer, functions);
}

}  // namespace detail
}  // namespace fixfmt
