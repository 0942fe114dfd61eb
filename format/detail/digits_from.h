// Where rounding starts from: a value's exact binary expansion, or the shortest decimal that reads
// back as the value in the format it was given in.
#ifndef FIXFMT_FORMAT_DETAIL_DIGITS_FROM_H
#define FIXFMT_FORMAT_DETAIL_DIGITS_FROM_H

namespace fixfmt {

enum class digits_from : unsigned char {
  exact,                // the value's exact binary expansion (the default)
  shortest_float,       // the shortest decimal that reads back as the same float
  shortest_double,      // ... as the same double
  shortest_long_double  // ... as the same long double
};

}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_DIGITS_FROM_H
