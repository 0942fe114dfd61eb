// The stream writer, compiled once for the standard narrow and wide streams.
#include <format/detail/fixed_writer.h>

namespace fixfmt {
namespace detail {

template std::ostream& write_fixed(std::ostream&, long double, int, int);
template std::wostream& write_fixed(std::wostream&, long double, int, int);

}  // namespace detail
}  // namespace fixfmt
