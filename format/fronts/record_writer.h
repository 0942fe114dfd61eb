// A record's whole field through a sink, in a given style: what a stream with that style writes
// for it. The buffer and string forms use the classic style; the formatters' `L` option a
// locale's point and grouping.
#ifndef FIXFMT_FORMAT_FRONTS_RECORD_WRITER_H
#define FIXFMT_FORMAT_FRONTS_RECORD_WRITER_H

#include "../detail/inline.h"
#include "../engine/digit_paths.h"
#include "../engine/general_notation.h"
#include "../fixed_field"
#include "../layout/field_layout.h"
#include "../layout/non_finite_text.h"

#include <cmath>
#include <string_view>

namespace fixfmt {
namespace detail {

// The stream's own conversion of a value ("%g" text, six significant digits), with its sign or
// the style's, and the style's point and grouping where the stream's number output puts them:
// the digits before the point are grouped, and a number in scientific notation without a point
// ("1e+22") is not. No padding: the record has no width.
template <class Sink, class CharT, class Placement>
void write_general(Sink& sink, std::string_view text, const field_style<CharT>& style,
                   Placement placement) {
  spelled_number number = spelled_general(text);
  write_field(sink, number, style, 0, placement);
}

// Writes a rounded number in `style`, its integer part padded to `width`, the whole field in
// `placement`: merged into the engine's call where the compiler allows, so that what the style
// holds is known there.
template <class Sink, class CharT, class Placement>
struct styled_number {
  Sink& sink;
  const field_style<CharT>& style;
  long long width;
  Placement placement;

  template <class Number>
  FIXFMT_INLINE void operator()(Number& number) const {
    write_field(sink, number, style, width, placement);
  }
};

// What a record writes, decided once at the front from its value and members: its value with
// `decimals` places (or six where it asks for none but sets a width), the stream's default
// notation (it asks for neither), or an infinity's or a NaN's spelling.
enum class record_form { fixed, general, non_finite };

inline record_form form_of(const fixed_field& field) noexcept {
  if (!is_finite(field.value)) {
    return record_form::non_finite;
  }
  return field.decimals < 0 && field.int_width < 0 ? record_form::general : record_form::fixed;
}

// The short paths of a record in fixed form (form_of), whose digits the engine's short paths
// serve. Returns false, having written nothing, for any other.
template <class Sink, class CharT, class Placement = no_placement>
FIXFMT_INLINE bool write_fixed_short(Sink& sink, const fixed_field& field,
                                     const field_style<CharT>& style, Placement placement = {}) {
  const long long own = own_integer_width(field.decimals, field.int_width);
  return use_short_digits(field.value, decimal_places(field.decimals), field.mode, field.source,
                          styled_number<Sink, CharT, Placement>{sink, style, own, placement});
}

// The rest of a record in fixed form, which write_fixed_short refused. Kept out of its caller,
// so that the caller's budget for merging goes to the short paths.
template <class Sink, class CharT, class Placement = no_placement>
FIXFMT_NOINLINE void write_fixed_long(Sink& sink, const fixed_field& field,
                                      const field_style<CharT>& style, Placement placement = {}) {
  const long long own = own_integer_width(field.decimals, field.int_width);
  use_long_digits(field.value, decimal_places(field.decimals), field.mode, field.source,
                  styled_number<Sink, CharT, Placement>{sink, style, own, placement});
}

// A record in the other forms: the default notation, or a non-finite value's spelling. Out of
// line, as the long paths are.
template <class Sink, class CharT, class Placement = no_placement>
FIXFMT_NOINLINE void write_other_form(Sink& sink, const fixed_field& field,
                                      const field_style<CharT>& style, record_form form,
                                      Placement placement = {}) {
  if (form == record_form::general) {
    write_general(sink, general_notation(field.value).view(), style, placement);
    return;
  }
  const long long own = own_integer_width(field.decimals, field.int_width);
  const non_finite_text text = c_library_text(field.value, false);
  write_non_finite(sink, text.view(), style, non_finite_width(field.decimals, field.int_width, own),
                   placement);
}

// The classic style, with `plus` ('+' or ' ', or '\0' for none) as the sign of a value that is not
// negative: the style of the buffer, string and formatter fronts.
template <class CharT = char>
field_style<CharT> signed_style(char plus) noexcept {
  field_style<CharT> style;
  style.plus = plus;
  return style;
}

// Writes `field` as a stream in `style` would, with the stream's default precision and without
// a width of the caller's, the whole field in `placement`.
template <class Sink, class CharT, class Placement = no_placement>
void write_record(Sink& sink, const fixed_field& field, const field_style<CharT>& style,
                  Placement placement = {}) {
  const record_form form = form_of(field);
  if (form != record_form::fixed) {
    write_other_form(sink, field, style, form, placement);
  } else if (!write_fixed_short(sink, field, style, placement)) {
    write_fixed_long(sink, field, style, placement);
  }
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_RECORD_WRITER_H
