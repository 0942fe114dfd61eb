// The formatters' front for a rounded_number: its field, written by the float format options and
// placed by the options, appended straight to their output through buffer functions, compiled in
// the library for char and wchar_t.
#ifndef FIXFMT_FORMAT_FRONTS_BUFFER_ROUNDED_H
#define FIXFMT_FORMAT_FRONTS_BUFFER_ROUNDED_H

#include "../detail/buffer_functions.h"
#include "../detail/export.h"
#include "../layout/field_placement.h"
#include "number_options.h"

#include <locale>

namespace fixfmt {

struct rounded_number;  // declared, not included: the public header includes this one

namespace detail {

// Appends `number` written by `request`, in `placement` (null: as it is), with a locale's point and
// digit grouping (null: none), to a caller's buffer: straight into the room of one claim of the
// whole field's size where the buffer makes it, else run by run. Returns false, having written
// nothing, for an exact decimal source that cannot be written (a decimal_string that is not one
// number, or a source too long to write): the formatter reports a bad argument.
FIXFMT_API bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                                  const field_placement<char>* placement, const std::locale* locale,
                                  void* buffer, const basic_buffer_functions<char>& functions);
FIXFMT_API bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                                  const field_placement<wchar_t>* placement,
                                  const std::locale* locale, void* buffer,
                                  const basic_buffer_functions<wchar_t>& functions);

// The same with neither placement nor locale, the formatters' common field: a call of fewer
// arguments and tests, as the record's plain field has.
FIXFMT_API bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                                  void* buffer, const basic_buffer_functions<char>& functions);
FIXFMT_API bool rounded_to_buffer(const rounded_number& number, const number_request& request,
                                  void* buffer, const basic_buffer_functions<wchar_t>& functions);

// The formatters' call: the plain field's function where it serves. False as rounded_to_buffer.
template <class CharT>
bool append_rounded(const rounded_number& number, const number_request& request,
                    const field_placement<CharT>* placement, const std::locale* locale,
                    void* buffer, const basic_buffer_functions<CharT>& functions) {
  if (placement == nullptr && locale == nullptr) {
    return rounded_to_buffer(number, request, buffer, functions);
  }
  return rounded_to_buffer(number, request, placement, locale, buffer, functions);
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_BUFFER_ROUNDED_H
