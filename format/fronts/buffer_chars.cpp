// The record's field appended to a caller's buffer or output (the formatters'), as it is: the
// formatters' common field. In a file of its own, so that the compiler's inlining of it depends
// neither on the buffer and string fronts nor on the placed and localized fields.
#include <format/fixed_field>

#include <format/fronts/buffer_record.h>
#include <format/fronts/record_writer.h>
#include <format/layout/range_sink.h>

namespace fixfmt {
namespace detail {

namespace {

// A style of its own for each path, as the sink: the slower paths take its address, and the short
// paths' then stays known, in registers, past the buffer's calls.
template <class CharT>
void plain_record_to_buffer(const fixed_field& field, char plus, void* buffer,
                            const basic_buffer_functions<CharT>& functions) {
  const record_form form = form_of(field);
  basic_buffer_sink<CharT> sink(buffer, functions);
  if (form != record_form::fixed) {
    write_other_form(sink, field, signed_style<CharT>(plus), form);
  } else if (!write_fixed_short(sink, field, signed_style<CharT>(plus))) {
    basic_buffer_sink<CharT> slow(buffer, functions);  // a sink of its own, as in record_to_chars
    write_fixed_long(slow, field, signed_style<CharT>(plus));
  }
}

}  // namespace

void record_to_buffer(const fixed_field& field, char plus, void* buffer,
                      const basic_buffer_functions<char>& functions) {
  plain_record_to_buffer(field, plus, buffer, functions);
}

void record_to_buffer(const fixed_field& field, char plus, void* buffer,
                      const basic_buffer_functions<wchar_t>& functions) {
  plain_record_to_buffer(field, plus, buffer, functions);
}

}  // namespace detail
}  // namespace fixfmt
