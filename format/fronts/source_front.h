// An exact decimal source (a decimal text, or a scaled integer's units written as one) into a
// character range at a count of decimals: the one step that source_chars.cpp's fronts and the
// precision forms' source (form_chars.cpp) both take.
#ifndef FIXFMT_FORMAT_FRONTS_SOURCE_FRONT_H
#define FIXFMT_FORMAT_FRONTS_SOURCE_FRONT_H

#include <format/parse/decimal_text.h>
#include <format/fixed_field>

#include <charconv>

namespace fixfmt {
namespace detail {

// `text` rounded at `decimals` (0 or more, or own_decimals_asked for its own) by `rule`, through
// the one layout: the room checked first, value_too_large where the text does not fit or the
// source is too long for its digits (more than INT_MAX of them before or after its point).
std::to_chars_result text_source_to_chars(char* first, char* last, const decimal_text& text,
                                          int decimals, rounding rule) noexcept;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_SOURCE_FRONT_H
