// A caller's buffer or output that grows at its end, as the library sees it: two functions of the
// caller's.
#ifndef FIXFMT_FORMAT_DETAIL_BUFFER_FUNCTIONS_H
#define FIXFMT_FORMAT_DETAIL_BUFFER_FUNCTIONS_H

#include <cstddef>

namespace fixfmt {
namespace detail {

// claim(buffer, count) makes room for exactly `count` more characters and returns them, or null
// when it cannot (a buffer of fixed size, an output iterator); append(buffer, text, count) appends
// text in any case. Either may throw what the buffer throws.
template <class CharT>
struct basic_buffer_functions {
  CharT* (*claim)(void* buffer, std::size_t count);
  void (*append)(void* buffer, const CharT* text, std::size_t count);
};

using buffer_functions = basic_buffer_functions<char>;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_BUFFER_FUNCTIONS_H
