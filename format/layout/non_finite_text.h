// The two spellings of an infinity or NaN, in one place: as the C library writes it, which the
// stream's own conversion also uses ("inf", "-inf", "nan", and for a negative NaN "-nan" or "nan"
// depending on the library), for the record's forms; and as std::to_chars writes it on every
// platform, for a value alone.
#ifndef FIXFMT_FORMAT_LAYOUT_NON_FINITE_TEXT_H
#define FIXFMT_FORMAT_LAYOUT_NON_FINITE_TEXT_H

#include "../detail/export.h"

#include <cstddef>
#include <string_view>

namespace fixfmt {
namespace detail {

// Room for the longest such text of any C library ("-nan(ind)", "+INF" and the like).
struct non_finite_text {
  char data[32];
  std::size_t size;

  std::string_view view() const noexcept { return {data, size}; }
};

// The C library's text for the non-finite `value`, in upper case when `uppercase` (as the
// stream's flag of that name asks).
FIXFMT_API non_finite_text c_library_text(const long double& value, bool uppercase) noexcept;

// "inf", "-inf", "nan" or "-nan", as std::to_chars spells them on every platform.
constexpr std::string_view portable_text(bool infinite, bool negative) noexcept {
  if (infinite) {
    return negative ? "-inf" : "inf";
  }
  return negative ? "-nan" : "nan";
}

// The same in upper case: "INF", "-INF", "NAN" or "-NAN".
constexpr std::string_view portable_upper_text(bool infinite, bool negative) noexcept {
  if (infinite) {
    return negative ? "-INF" : "INF";
  }
  return negative ? "-NAN" : "NAN";
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_NON_FINITE_TEXT_H
