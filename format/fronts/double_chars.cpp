// The buffer fronts for a double and a float, read from their own bits. In a file of their own, so
// that the compiler's inlining of the long double and record fronts does not depend on theirs.
#include <format/fixed_field>

#include <format/detail/float_bits.h>
#include <format/fronts/chars_front.h>

#include <cstdint>
#include <cstring>

namespace fixfmt {

std::to_chars_result to_chars(char* first, char* last, double value, int decimals,
                              rounding rule) noexcept {
  return detail::exact_double_to_chars(first, last, value, decimals, rule);
}

std::to_chars_result to_chars(char* first, char* last, float value, int decimals,
                              rounding rule) noexcept {
  return detail::exact_double_to_chars(first, last, detail::double_of_float_bits(value), decimals,
                                       rule);
}

}  // namespace fixfmt
