// The record's field appended to a caller's growable buffer (the {fmt} formatter's). In a file of
// its own, so that the compiler's inlining of the buffer and string fronts does not depend on it.
#include <format/fixed_field>

#include <format/fronts/record_writer.h>
#include <format/layout/range_sink.h>

namespace fixfmt {
namespace detail {

void record_to_buffer(const fixed_field& field, char plus, void* buffer,
                      const buffer_functions& functions) {
  const record_form form = form_of(field);
  buffer_sink sink(buffer, functions);
  if (form != record_form::fixed) {
    write_other_form(sink, field, signed_style(plus), form);
  } else if (!write_fixed_short(sink, field, signed_style(plus))) {
    buffer_sink slow(buffer, functions);  // a sink of its own, as in record_to_chars
    write_fixed_long(slow, field, signed_style(plus));
  }
}

}  // namespace detail
}  // namespace fixfmt
