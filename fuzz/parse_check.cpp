// The fuzz target's check of fixfmt::from_chars: the input's first byte picks the rule and the
// integer type, the second the scale, and the rest is the text. The result is checked against a
// slow exact reference made of strings (its own reading of the grammar, the point moved by the
// exponent in the digit string, and tests/exact_reference's rounding), with canaries on both sides
// of the units; any difference aborts.
#include "parse_check.h"

#include <format/fixed_field>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>

#include "../tests/exact_reference.h"

namespace {

using fixfmt_test::decimal_of;
using fixfmt_test::widest_unsigned;

// What the reference finds: where the number ends (0: no number), and its units as an integer's
// decimal text, or "" where they pass every type's range.
struct expected_parse {
  std::size_t consumed;
  std::string units;
};

std::size_t digits_from(const std::string& text, std::size_t at) {
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    ++at;
  }
  return at;
}

std::string without_leading_zeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

expected_parse reference(const std::string& text, int scale, fixfmt::rounding rule) {
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  at += negative ? 1 : 0;
  const std::size_t integer_end = digits_from(text, at);
  std::string digits = text.substr(at, integer_end - at);
  std::size_t end = integer_end;
  std::size_t fraction = 0;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction_end = digits_from(text, end + 1);
    fraction = fraction_end - end - 1;
    digits += text.substr(end + 1, fraction);
    end = fraction_end;
  }
  if (digits.empty()) {
    return {0, ""};
  }
  // The exponent, where digits follow the letter and its sign: its value, or from 10^12 up (past
  // any scale plus the digits here) only its sign, which alone decides then.
  long long exponent = 0;
  int far = 0;  // 1: far up, -1: far down
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t start = end + 1;
    const bool minus = start < text.size() && text[start] == '-';
    start += start < text.size() && (text[start] == '-' || text[start] == '+') ? 1 : 0;
    const std::size_t exponent_end = digits_from(text, start);
    if (exponent_end > start) {
      const std::string value = without_leading_zeros(text.substr(start, exponent_end - start));
      if (value.size() > 12) {
        far = minus ? -1 : 1;
      } else {
        exponent = std::atoll(value.c_str()) * (minus ? -1 : 1);
      }
      end = exponent_end;
    }
  }
  const std::string significant = without_leading_zeros(digits);
  if (significant == "0") {
    return {end, "0"};
  }
  // The units are D * 10^shift rounded, D the digits read as an integer, of `length` digits.
  const long long length = static_cast<long long>(significant.size());
  const long long shift = exponent - static_cast<long long>(fraction) + scale;
  if (far > 0 || (far == 0 && shift >= 40)) {
    return {end, ""};  // at least 10^39
  }
  std::string plain;
  if (far < 0 || shift + length < 0) {
    plain = "0.0" + significant;  // below 0.1, whatever follows
  } else if (shift >= 0) {
    plain = significant + std::string(static_cast<std::size_t>(shift), '0');
  } else if (-shift < length) {
    plain = significant.substr(0, static_cast<std::size_t>(length + shift)) + "." +
            significant.substr(static_cast<std::size_t>(length + shift));
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-shift - length), '0') + significant;
  }
  const std::string rounded =
      without_leading_zeros(fixfmt_test::round_exact(plain, 0, rule, negative));
  return {end, negative && rounded != "0" ? "-" + rounded : rounded};
}

// Whether the integer written `units` lies in [least, greatest], all three without leading zeros.
bool between(const std::string& units, const std::string& least, const std::string& greatest) {
  const auto below = [](const std::string& a, const std::string& b) {  // a < b
    const bool a_negative = a[0] == '-';
    const bool b_negative = b[0] == '-';
    if (a_negative != b_negative) {
      return a_negative;
    }
    const std::string x = a.substr(a_negative ? 1 : 0);
    const std::string y = b.substr(b_negative ? 1 : 0);
    const bool smaller = x.size() != y.size() ? x.size() < y.size() : x < y;
    const bool larger = x.size() != y.size() ? x.size() > y.size() : x > y;
    return a_negative ? larger : smaller;
  };
  return !units.empty() && !below(units, least) && !below(greatest, units);
}

[[noreturn]] void fail(const char* what, const std::string& text, int scale, fixfmt::rounding rule,
                       const std::string& got, const expected_parse& expected) {
  std::fprintf(stderr,
               "from_chars: %s: \"%.200s\" at scale %d under rule %d: got %s; expected %s "
               "over %zu characters\n",
               what, text.c_str(), scale, static_cast<int>(rule), got.c_str(),
               expected.units.empty() ? "out of range" : expected.units.c_str(), expected.consumed);
  std::abort();
}

template <class Int>
void check_type(const std::string& text, int scale, fixfmt::rounding rule, Int least,
                Int greatest) {
  // The units between canaries, which nothing may write over.
  struct guarded {
    unsigned char before[8];
    Int units;
    unsigned char after[8];
  } slot;
  std::memset(&slot, 0xa5, sizeof slot);
  const Int untouched = slot.units;
  const char* const first = text.data();
  const std::from_chars_result result =
      fixfmt::from_chars(first, first + text.size(), slot.units, scale, rule);
  for (std::size_t i = 0; i < sizeof slot.before; ++i) {
    if (slot.before[i] != 0xa5 || slot.after[i] != 0xa5) {
      fail("a canary was overwritten", text, scale, rule, "", reference(text, scale, rule));
    }
  }
  const expected_parse expected = reference(text, scale, rule);
  const std::string got = decimal_of(slot.units);
  if (expected.consumed == 0) {
    if (result.ec != std::errc::invalid_argument || result.ptr != first ||
        slot.units != untouched) {
      fail("no number, yet", text, scale, rule, got, expected);
    }
    return;
  }
  if (result.ptr != first + expected.consumed) {
    fail("the number ends elsewhere", text, scale, rule, got, expected);
  }
  if (between(expected.units, decimal_of(least), decimal_of(greatest))) {
    if (result.ec != std::errc() || got != expected.units) {
      fail("wrong units", text, scale, rule, got, expected);
    }
  } else if (result.ec != std::errc::result_out_of_range || slot.units != untouched) {
    fail("not out of range", text, scale, rule, got, expected);
  }
}

}  // namespace

void check_parse(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) {
    return;
  }
  const fixfmt::rounding rule = fixfmt::rounding_rules[data[0] % std::size(fixfmt::rounding_rules)];
  // Scales 0 to 40 mostly; a few of the largest, and a negative one.
  const int scale = data[1] < 246 ? data[1] % 41 : data[1] < 255 ? INT_MAX - (data[1] - 246) : -1;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  if (scale < 0) {
    long long units = 5;
    const auto result = fixfmt::from_chars(text.data(), text.data() + text.size(), units, scale);
    if (result.ec != std::errc::invalid_argument || result.ptr != text.data() || units != 5) {
      fail("a negative scale was taken", text, scale, rule, std::to_string(units), {0, ""});
    }
    return;
  }
  switch (data[0] / std::size(fixfmt::rounding_rules) % 5) {
    case 0:
      check_type<long long>(text, scale, rule, LLONG_MIN, LLONG_MAX);
      break;
    case 1:
      check_type<unsigned long long>(text, scale, rule, 0, ULLONG_MAX);
      break;
    case 2:
      check_type<signed char>(text, scale, rule, SCHAR_MIN, SCHAR_MAX);
      break;
    case 3:
      check_type<unsigned short>(text, scale, rule, 0, USHRT_MAX);
      break;
    default:
#if defined(__SIZEOF_INT128__)
      check_type<fixfmt::detail::signed_128>(
          text, scale, rule, static_cast<fixfmt::detail::signed_128>(widest_unsigned{1} << 127),
          static_cast<fixfmt::detail::signed_128>(~widest_unsigned{0} >> 1));
#else
      check_type<int>(text, scale, rule, INT_MIN, INT_MAX);
#endif
      break;
  }
}
