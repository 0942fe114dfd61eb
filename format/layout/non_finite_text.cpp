// Infinities and NaN as the C library's printf writes them: the stream's own conversion goes
// through it, so its spelling is what a stream writes on this platform.
#include <format/layout/non_finite_text.h>

#include <format/engine/binary_parts.h>

#include <cstdio>
#include <cstring>

namespace fixfmt {
namespace detail {

non_finite_text c_library_text(const long double& value, bool uppercase) noexcept {
  non_finite_text text{};
  const int size = std::snprintf(text.data, sizeof text.data, uppercase ? "%LG" : "%Lg", value);
  if (size > 0 && static_cast<std::size_t>(size) < sizeof text.data) {
    text.size = static_cast<std::size_t>(size);
    return text;
  }
  // A C library that fails here: spell it as C99 does.
  const char* word = kind_of(value) == value_kind::infinite ? (uppercase ? "INF" : "inf")
                                                            : (uppercase ? "NAN" : "nan");
  std::size_t size_so_far = 0;
  if (is_negative(value)) {
    text.data[size_so_far++] = '-';
  }
  std::memcpy(text.data + size_so_far, word, 3);
  text.size = size_so_far + 3;
  return text;
}

}  // namespace detail
}  // namespace fixfmt
