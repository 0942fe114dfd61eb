// A deterministic sample of values and counts of decimals that reaches every path of the digit
// source: all magnitudes and both signs, exact binary ties at and around their last decimal,
// decimal ties, long doubles that no double holds, and long expansions.
#ifndef FIXFMT_TESTS_VALUE_SAMPLE_H
#define FIXFMT_TESTS_VALUE_SAMPLE_H

#include <vector>

namespace fixfmt_test {

struct sample_case {
  long double value;
  int decimals;
};

// About `size` cases, the same ones on every run.
std::vector<sample_case> value_sample(int size);

}  // namespace fixfmt_test

#endif  // FIXFMT_TESTS_VALUE_SAMPLE_H
