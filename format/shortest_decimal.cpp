// The shortest decimal of a float, double or long double. Floats and doubles have it from
// std::to_chars. A long double has it from the exact engine: rounded to p significant digits for
// the fewest p at which the digits nearest to it, or those on its other side, read back as it.
#include <format/detail/shortest_decimal.h>

#include <format/detail/binary_parts.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace fixfmt {
namespace detail {
namespace {

// Reads std::to_chars's shortest scientific text, "d.ddde+xx", into `out`'s digits and exponent
// (the sign is the caller's).
void read_scientific(const char* first, const char* last, decimal_digits& out) noexcept {
  first += *first == '-' ? 1 : 0;
  out.count = 0;
  for (; first != last && *first != 'e'; ++first) {
    if (*first != '.') {
      out.digits[out.count++] = *first;
    }
  }
  int exponent = 0;
  std::from_chars(first + 1 + (first[1] == '+' ? 1 : 0), last, exponent);
  out.exponent = exponent;
}

template <class Float>
void shortest_of(Float value, decimal_digits& out) noexcept {
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  read_scientific(text, result.ptr, out);
}

// Whether the C library reads `number` back as `value` (both positive).
bool reads_back(const decimal_digits& number, const long double& value) noexcept {
  char text[decimal_capacity + 16];
  std::memcpy(text, number.digits, static_cast<std::size_t>(number.count));
  // As an integer with an exponent, so that no locale's decimal point is involved.
  const int exponent = number.exponent - number.count + 1;
  char* end = text + number.count;
  *end++ = 'e';
  // The exponent by hand: the library's integer conversion would bring a table of its own into a
  // shared fixfmt's exports.
  if (exponent < 0) {
    *end++ = '-';
  }
  char digits[12];
  int count = 0;
  for (unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent)
                                         : static_cast<unsigned>(exponent);
       magnitude != 0 || count == 0; magnitude /= 10) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
  }
  while (count > 0) {
    *end++ = digits[--count];
  }
  *end = '\0';
  const long double parsed = std::strtold(text, nullptr);
  if constexpr (is_double_double) {
    double mine[2];
    double read[2];
    std::memcpy(mine, &value, sizeof mine);
    std::memcpy(read, &parsed, sizeof read);
    return mine[0] == read[0] && mine[1] == read[1];  // the same pair
  } else {
    return parsed == value;
  }
}

// The p-digit decimal nearest to `magnitude`, or the one on its other side, if either reads back
// as it; the nearest first.
bool round_trips_at(const long double& magnitude, int precision, decimal_digits& out) noexcept {
  decimal_digits below;
  const remainder rest = round_significant(magnitude, precision, rounding::toward_zero, below);
  if (rest == remainder::zero) {
    out = below;  // exactly p digits, which a double-double whose doubles lie far apart may
                  // still not read back as
    return reads_back(out, magnitude);
  }
  decimal_digits above = below;
  raise_last_digit(above);
  const bool odd = (below.digits[below.count - 1] - '0') % 2 != 0;
  const bool nearest_above = rest > remainder::half || (rest == remainder::half && odd);
  for (const decimal_digits* candidate :
       {nearest_above ? &above : &below, nearest_above ? &below : &above}) {
    if (reads_back(*candidate, magnitude)) {
      out = *candidate;
      return true;
    }
  }
  return false;
}

// The fewest digits that read back are found by bisection: if p digits do, so do p + 1 (the same
// decimal with a zero more).
bool shortest_long_double(const long double& value, decimal_digits& out) noexcept {
  const long double magnitude = std::fabs(value);
  constexpr int most =
      is_double_double ? decimal_capacity : std::numeric_limits<long double>::max_digits10;
  int low = 0;  // no p <= low reads back
  int high = most;
  if (!round_trips_at(magnitude, high, out)) {
    return false;
  }
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    decimal_digits trial;
    if (round_trips_at(magnitude, middle, trial)) {
      high = middle;
      out = trial;
    } else {
      low = middle;
    }
  }
  return true;
}

}  // namespace

bool shortest_decimal(const long double& value, digits_from format, decimal_digits& out) noexcept {
  if (value == 0) {
    out.count = 0;
    out.exponent = 0;
    out.negative = std::signbit(value);
    return true;
  }
  bool found = true;
  if (format == digits_from::shortest_float) {
    shortest_of(static_cast<float>(value), out);
  } else if (format == digits_from::shortest_double ||
             std::numeric_limits<long double>::digits == std::numeric_limits<double>::digits) {
    shortest_of(static_cast<double>(value), out);
  } else {
    found = shortest_long_double(value, out);
  }
  out.negative = std::signbit(value);
  // No trailing zeros: the decimal is as short as it gets.
  while (out.count > 1 && out.digits[out.count - 1] == '0') {
    --out.count;
  }
  return found;
}

}  // namespace detail
}  // namespace fixfmt
