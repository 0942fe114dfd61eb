// The stream writer, compiled once for the standard narrow and wide streams.
#include <format/detail/fixed_writer.h>

namespace fixfmt {
namespace detail {

int locale_memo_index() noexcept {
  static const int index = std::ios_base::xalloc();
  return index;
}

void forget_locale(std::ios_base::event event, std::ios_base& ios, int index) {
  if (event == std::ios_base::imbue_event) {
    ios.iword(index) = memo_registered;
  }
}

std::ostream& write_fixed(std::ostream& os, const long double& value, int decimals, int int_width,
                          rounding mode) {
  return write_to_stream(os, value, decimals, int_width, mode);
}

std::wostream& write_fixed(std::wostream& os, const long double& value, int decimals, int int_width,
                           rounding mode) {
  return write_to_stream(os, value, decimals, int_width, mode);
}

}  // namespace detail
}  // namespace fixfmt
