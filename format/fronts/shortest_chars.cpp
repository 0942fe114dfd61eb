// The buffer front for a value to be rounded as it was written. In a file of its own, so that
// the compiler's inlining of the other buffer fronts does not depend on it.
#include <format/fixed_field>

#include <format/fronts/chars_front.h>

namespace fixfmt {
namespace detail {

std::to_chars_result shortest_to_chars(char* first, char* last, const long double& value,
                                       digits_from source, int decimals, rounding rule) noexcept {
  return value_to_chars<long double>(first, last, value, decimals, rule, source);
}

std::to_chars_result shortest_to_chars(char* first, char* last, double value, digits_from source,
                                       int decimals, rounding rule) noexcept {
  return written_double_to_chars(first, last, value, decimals, rule, source);
}

}  // namespace detail

// The form that programs built against an earlier header call, which took the number by value.
FIXFMT_API std::to_chars_result to_chars(char* first, char* last, written_number number,
                                         int decimals, rounding rule) noexcept;

std::to_chars_result to_chars(char* first, char* last, written_number number, int decimals,
                              rounding rule) noexcept {
  return detail::shortest_to_chars(first, last, number.value, number.source, decimals, rule);
}

}  // namespace fixfmt
