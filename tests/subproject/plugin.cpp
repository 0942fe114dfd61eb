// A shared object with fixfmt's static library inside.
#include <format/fixed_field>

#include <string>

std::string parent_format(long double value) {
  return fixfmt::to_string(fixfmt::fixed_field(value, 8, 2));
}
