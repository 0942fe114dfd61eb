// The formatters' front: a record's whole field, placed by their options, appended straight to
// their output through buffer functions, compiled in the library for char and wchar_t.
#ifndef FIXFMT_FORMAT_FRONTS_BUFFER_RECORD_H
#define FIXFMT_FORMAT_FRONTS_BUFFER_RECORD_H

#include "../detail/buffer_functions.h"
#include "../detail/export.h"
#include "../layout/field_placement.h"

#include <algorithm>
#include <cstddef>
#include <locale>

namespace fixfmt {

struct fixed_field;  // declared, not included: the public header includes this one

namespace detail {

// Appends what operator<< writes for `field` into a fresh stream, with `plus` ('+', ' ' or '\0'
// for none) as the sign of a value that is not negative, to a caller's buffer (buffer_functions):
// straight into the room of one claim of the whole field's size where the buffer makes it, else
// run by run. The field stands in `placement` (null: as it is); with a locale (null: none), it
// takes the point and digit grouping that a stream imbued with that locale writes. The field as
// it is, in the classic style, the formatters' common one, has a function of its own, whose
// layout then knows that it has neither.
FIXFMT_API void record_to_buffer(const fixed_field& field, char plus, void* buffer,
                                 const basic_buffer_functions<char>& functions);
FIXFMT_API void record_to_buffer(const fixed_field& field, char plus, void* buffer,
                                 const basic_buffer_functions<wchar_t>& functions);
FIXFMT_API void record_to_buffer(const fixed_field& field, char plus,
                                 const field_placement<char>* placement, const std::locale* locale,
                                 void* buffer, const basic_buffer_functions<char>& functions);
FIXFMT_API void record_to_buffer(const fixed_field& field, char plus,
                                 const field_placement<wchar_t>* placement,
                                 const std::locale* locale, void* buffer,
                                 const basic_buffer_functions<wchar_t>& functions);

// The formatters' call: the common field's function where it serves.
template <class CharT>
void append_record(const fixed_field& field, char plus, const field_placement<CharT>* placement,
                   const std::locale* locale, void* buffer,
                   const basic_buffer_functions<CharT>& functions) {
  if (placement == nullptr && locale == nullptr) {
    record_to_buffer(field, plus, buffer, functions);
  } else {
    record_to_buffer(field, plus, placement, locale, buffer, functions);
  }
}

// Buffer functions over an output iterator, whose state is the iterator itself: it claims nothing,
// and appends through the iterator, which it then holds past the text.
template <class CharT, class Iterator>
struct iterator_output {
  static CharT* claim(void*, std::size_t) noexcept { return nullptr; }
  static void append(void* out, const CharT* text, std::size_t count) {
    Iterator& next = *static_cast<Iterator*>(out);
    next = std::copy(text, text + count, next);
  }
  static constexpr basic_buffer_functions<CharT> functions = {claim, append};
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_BUFFER_RECORD_H
