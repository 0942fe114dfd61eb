// The fuzz target's check of fixfmt::from_chars (parse_check.cpp).
#ifndef FIXFMT_FUZZ_PARSE_CHECK_H
#define FIXFMT_FUZZ_PARSE_CHECK_H

#include <cstddef>
#include <cstdint>

// Reads the input as a rule, a type, a scale and a text, and aborts where from_chars differs from
// the reference.
void check_parse(const std::uint8_t* data, std::size_t size);

#endif  // FIXFMT_FUZZ_PARSE_CHECK_H
