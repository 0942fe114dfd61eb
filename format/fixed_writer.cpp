// The stream writer, compiled once for the standard narrow and wide streams.
#include <format/detail/fixed_writer.h>

namespace fixfmt {
namespace detail {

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
