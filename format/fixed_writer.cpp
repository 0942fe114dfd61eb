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

template std::ostream& write_fixed(std::ostream&, const long double&, int, int, rounding);
template std::wostream& write_fixed(std::wostream&, const long double&, int, int, rounding);

}  // namespace detail
}  // namespace fixfmt
