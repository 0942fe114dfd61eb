// The fuzz target's check of fixfmt::decimal_string: the input's first byte picks the rule, the
// second the count of decimals (0 to 40, or the text's own), and the rest is the text. The
// result is checked against a slow exact reference made of strings (its own reading of the
// grammar, which must take the whole text, the point moved by the exponent in the digit string,
// and tests/exact_reference's rounding), with canaries on both sides of the buffer; to_string must
// give the same text. Any difference aborts.
#include "source_check.h"

#include <format/fixed_field>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "../tests/exact_reference.h"

namespace {

constexpr std::size_t room = 8192;          // the buffer: a text past this is too large for it
constexpr long long far_exponent = 100000;  // past this, only the exponent's side matters

std::size_t digits_end(const std::string& text, std::size_t at) {
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    ++at;
  }
  return at;
}

// What the reference expects: "!invalid", "!too_large", or the text.
std::string reference(const std::string& text, int decimals, fixfmt::rounding rule) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  at += negative ? 1 : 0;
  const std::size_t integer_end = digits_end(text, at);
  std::string digits = text.substr(at, integer_end - at);
  long long fraction = 0;
  at = integer_end;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_end = digits_end(text, at + 1);
    fraction = static_cast<long long>(fraction_end - at - 1);
    digits += text.substr(at + 1, static_cast<std::size_t>(fraction));
    at = fraction_end;
  }
  if (digits.empty()) {
    return "!invalid";
  }
  long long exponent = 0;
  int far = 0;  // 1: far up, -1: far down
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t start = at + 1;
    const bool minus = start < text.size() && text[start] == '-';
    start += start < text.size() && (text[start] == '-' || text[start] == '+') ? 1 : 0;
    const std::size_t end = digits_end(text, start);
    if (end == start) {
      return "!invalid";  // a letter with no digits is not part of the number
    }
    std::string value = text.substr(start, end - start);
    value.erase(0, std::min(value.find_first_not_of('0'), value.size()));
    if (value.size() > 9) {
      far = minus ? -1 : 1;
    } else {
      exponent = std::atoll(value.empty() ? "0" : value.c_str()) * (minus ? -1 : 1);
      far = exponent > far_exponent ? 1 : exponent < -far_exponent ? -1 : 0;
    }
    at = end;
  }
  if (at != text.size()) {
    return "!invalid";
  }
  const std::string sign = negative ? "-" : "";
  if (decimals < 0) {
    if (far < 0 || fraction - exponent > static_cast<long long>(room)) {
      return "!too_large";  // more decimals of its own than the buffer holds
    }
    decimals = static_cast<int>(std::max(0LL, fraction - exponent));
  }
  // The digits without leading zeros, and the place of the point in them.
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return sign + fixfmt_test::round_exact("0", decimals, rule, negative);
  }
  const std::string significant = digits.substr(first);
  const auto length = static_cast<long long>(significant.size());
  const long long point = static_cast<long long>(digits.size() - first) - fraction + exponent;
  if (far > 0 || point > static_cast<long long>(room)) {
    return "!too_large";
  }
  std::string plain;
  if (far < 0 || point < -decimals - 2) {
    plain = "0." + std::string(static_cast<std::size_t>(decimals) + 2, '0') + significant;
  } else if (point <= 0) {
    plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + significant;
  } else if (point >= length) {
    plain = significant + std::string(static_cast<std::size_t>(point - length), '0');
  } else {
    plain = significant.substr(0, static_cast<std::size_t>(point)) + "." +
            significant.substr(static_cast<std::size_t>(point));
  }
  const std::string out = sign + fixfmt_test::round_exact(plain, decimals, rule, negative);
  return out.size() > room ? "!too_large" : out;
}

[[noreturn]] void fail(const char* what, const std::string& text, int decimals,
                       fixfmt::rounding rule, const std::string& got, const std::string& expected) {
  std::fprintf(stderr,
               "decimal_string: %s: \"%.200s\" at %d decimals under rule %d: got \"%.200s\"; "
               "expected \"%.200s\"\n",
               what, text.c_str(), decimals, static_cast<int>(rule), got.c_str(), expected.c_str());
  std::abort();
}

}  // namespace

void check_source(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) {
    return;
  }
  const fixfmt::rounding rule = fixfmt::rounding_rules[data[0] % std::size(fixfmt::rounding_rules)];
  const int decimals = data[1] < 240 ? data[1] % 41 : -1;  // -1: the text's own
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string expected = reference(text, decimals, rule);
  static char buffer[16 + room + 16];
  std::memset(buffer, '#', sizeof buffer);
  char* const first = buffer + 16;
  char* const last = first + room;
  const fixfmt::string_decimal source = fixfmt::decimal_string(text);
  const std::to_chars_result result = decimals < 0
                                          ? fixfmt::to_chars(first, last, source)
                                          : fixfmt::to_chars(first, last, source, decimals, rule);
  for (int i = 0; i < 16; ++i) {
    if (buffer[i] != '#' || last[i] != '#') {
      fail("a canary was overwritten", text, decimals, rule, "", expected);
    }
  }
  std::string got;
  if (result.ec == std::errc::invalid_argument) {
    got = result.ptr == first && first[0] == '#' ? "!invalid" : "!invalid, written";
  } else if (result.ec == std::errc::value_too_large) {
    got = result.ptr == last ? "!too_large" : "!too_large, elsewhere";
  } else {
    got = std::string(first, result.ptr);
  }
  if (got != expected) {
    fail("wrong output", text, decimals, rule, got, expected);
  }
  if (expected != "!too_large") {
    std::string string_text;
    try {
      string_text =
          decimals < 0 ? fixfmt::to_string(source) : fixfmt::to_string(source, decimals, rule);
    } catch (const std::invalid_argument&) {
      string_text = "!invalid";
    }
    if (string_text != expected) {
      fail("to_string differs", text, decimals, rule, string_text, expected);
    }
  }
}
