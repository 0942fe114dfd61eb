// The stream writer, compiled once for the standard narrow and wide streams.
#include <format/fronts/fixed_writer.h>

namespace fixfmt {
namespace detail {

std::ostream& write_fixed(std::ostream& os, const long double& value, int decimals, int int_width,
                          rounding rule, digits_from source) {
  return write_to_stream(os, value, decimals, int_width, rule, source);
}

std::wostream& write_fixed(std::wostream& os, const long double& value, int decimals, int int_width,
                           rounding rule, digits_from source) {
  return write_to_stream(os, value, decimals, int_width, rule, source);
}

}  // namespace detail
}  // namespace fixfmt
