// The fuzz target's check of fixfmt::decimal_string (source_check.cpp).
#ifndef FIXFMT_FUZZ_SOURCE_CHECK_H
#define FIXFMT_FUZZ_SOURCE_CHECK_H

#include <cstddef>
#include <cstdint>

// Reads the input as a rule, a count of decimals and a text, and aborts where to_chars of the
// text as a decimal_string differs from the reference.
void check_source(const std::uint8_t* data, std::size_t size);

#endif  // FIXFMT_FUZZ_SOURCE_CHECK_H
