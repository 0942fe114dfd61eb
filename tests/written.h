// What a record writes to a fresh string stream, optionally set up first by the caller.
#ifndef FIXFMT_TESTS_WRITTEN_H
#define FIXFMT_TESTS_WRITTEN_H

#include <format/fixed_field>

#include <sstream>
#include <string>

namespace fixfmt_test {

inline std::string written(const fixfmt::fixed_field& field) {
  std::ostringstream out;
  out << field;
  return out.str();
}

template <class SetUp>
std::string written(const fixfmt::fixed_field& field, SetUp set_up) {
  std::ostringstream out;
  set_up(out);
  out << field;
  return out.str();
}

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_WRITTEN_H
