// A finite long double in the stream's default notation: six significant digits in printf's "%g"
// style, worked out by the exact digit source instead of the C++ library's own conversion.
#ifndef FIXFMT_FORMAT_ENGINE_GENERAL_NOTATION_H
#define FIXFMT_FORMAT_ENGINE_GENERAL_NOTATION_H

#include "../detail/export.h"

#include <cstddef>
#include <string_view>

namespace fixfmt {
namespace detail {

// The text of "%Lg": the longest is "-1.23457e-4951", 14 characters.
struct general_text {
  char data[24];
  std::size_t size;

  std::string_view view() const noexcept { return {data, size}; }
};

// `value` (finite) rounded to six significant digits, ties to even, as "%Lg" writes it under the
// default rounding mode: fixed notation for decimal exponents from -4 to 5, else scientific with
// at least two exponent digits; trailing zeros and a bare point dropped; "-0" for negative zero.
FIXFMT_API general_text general_notation(const long double& value) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_GENERAL_NOTATION_H
