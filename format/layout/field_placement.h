// Where a whole field stands in a wider width: the formatters' fill, alignment, zero fill and
// width, which the layout writes around the field (or after its sign) in the same pass.
#ifndef FIXFMT_FORMAT_LAYOUT_FIELD_PLACEMENT_H
#define FIXFMT_FORMAT_LAYOUT_FIELD_PLACEMENT_H

namespace fixfmt {
namespace detail {

// none places the field as right does, but lets zero fill it.
enum class alignment : unsigned char { none, left, right, center };

constexpr int fill_capacity = 4;  // the code units of one code point, at most

template <class CharT>
struct field_placement {
  long long width = 0;  // of the whole field; a field as wide or wider stands as it is
  CharT fill[fill_capacity] = {CharT(' ')};  // one code point, in code units
  int fill_size = 1;
  alignment align = alignment::none;
  bool zero = false;  // zeros after the sign, when no alignment is given, for a number with digits
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_FIELD_PLACEMENT_H
