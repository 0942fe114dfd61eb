// libFuzzer target: any long double, width, count of decimals, rounding rule and a few stream
// flags, rounded from the exact value or as written (as a float, double or long double), on narrow
// or wide streams, under the classic locale or one that groups digits, into a buffer that may
// fail part-way. Checks the output against an exact reference and the stream's
// state against what it was; aborts on any difference. Every input is also read as a text for
// from_chars (parse_check.cpp) and for decimal_string (source_check.cpp).
#include <format/fixed_field>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

#include "../tests/exact_reference.h"
#include "parse_check.h"
#include "source_check.h"

namespace {

struct fuzz_input {
  long double value;
  int width;
  int decimals;
  std::ios_base::fmtflags flags;
  char fill;
  fixfmt::rounding mode;
  bool wide;                   // a wide stream
  bool grouping;               // a locale that groups by threes with '.', and whose point is ','
  int fail_after;              // the buffer takes this many characters, then fails; -1: never
  fixfmt::digits_from source;  // exact, or as written: the value is then a float, double or
                               // long double
  // Extremes: the record's members and a stream width drawn from their whole ranges.
  bool extreme;
  long long stream_width;
  int raw_decimals;
  int raw_int_width;
};

// Whether the bytes are an encoding that x87 arithmetic produces. The others (pseudo-denormals,
// unnormals, pseudo-infinities and pseudo-NaNs) mean different values to the processor and to the
// C library's printf, so they have no one reference; fixfmt reads them as the processor does.
bool canonical(const std::uint8_t* bytes) {
  if (std::numeric_limits<long double>::digits != 64 ||
      std::numeric_limits<long double>::max_exponent != 16384) {
    return true;
  }
  const int exponent = (bytes[8] | (bytes[9] << 8)) & 0x7fff;
  const bool integer_bit = (bytes[7] & 0x80) != 0;
  return exponent == 0 ? !integer_bit : integer_bit;
}

bool read_input(const std::uint8_t* data, std::size_t size, fuzz_input& in) {
  constexpr std::size_t need = sizeof(long double) + 2 + 2 + 1 + 1;
  if (size < need || !canonical(data)) {
    return false;
  }
  std::memcpy(&in.value, data, sizeof(long double));
  data += sizeof(long double);
  std::int16_t width = 0;
  std::int16_t decimals = 0;
  std::memcpy(&width, data, 2);
  std::memcpy(&decimals, data + 2, 2);
  const std::uint8_t bits = data[4];
  in.width = width;
  in.decimals = decimals % 2001;  // keeps runs fast; negative means "not requested"
  using std::ios_base;
  const ios_base::fmtflags adjust[] = {ios_base::fmtflags(), ios_base::left, ios_base::internal,
                                       ios_base::right};
  in.flags = adjust[bits & 3];
  in.flags |= (bits & 4) != 0 ? ios_base::showpos : ios_base::fmtflags();
  in.flags |= (bits & 8) != 0 ? ios_base::uppercase : ios_base::fmtflags();
  in.flags |= (bits & 16) != 0 ? ios_base::showpoint : ios_base::fmtflags();
  in.flags |= (bits & 32) != 0 ? ios_base::scientific : ios_base::fmtflags();
  in.fill = (bits & 64) != 0 ? '*' : ' ';
  in.mode = fixfmt::rounding_rules[data[5] % std::size(fixfmt::rounding_rules)];
  in.fail_after = -1;
  in.source = fixfmt::digits_from::exact;
  if (size >= need + 2) {  // optional, so that shorter inputs keep their meaning
    in.wide = (data[6] & 1) != 0;
    in.grouping = (data[6] & 2) != 0;
    in.fail_after = (data[6] & 4) != 0 && !in.wide ? data[7] * 4 : -1;
    in.source = static_cast<fixfmt::digits_from>((data[6] >> 3) & 3);
    constexpr std::size_t extremes = 8 + 4 + 4;
    in.extreme = (data[6] & 32) != 0 && size >= need + 2 + extremes;
    if (in.extreme) {
      std::memcpy(&in.stream_width, data + 8, 8);
      std::memcpy(&in.raw_decimals, data + 16, 4);
      std::memcpy(&in.raw_int_width, data + 20, 4);
      in.fail_after = data[7] * 4;
    }
  }
  // As written, the value is of the format it is written as.
  if (in.source == fixfmt::digits_from::shortest_float) {
    in.value = static_cast<float>(in.value);
  } else if (in.source == fixfmt::digits_from::shortest_double) {
    in.value = static_cast<double>(in.value);
  }
  return true;
}

[[noreturn]] void fail(const char* what, const fuzz_input& in, const std::string& wrote,
                       const std::string& expected) {
  std::fprintf(stderr,
               "%s: %La width %d decimals %d flags %x\n  wrote    %.300s\n  expected %.300s\n",
               what, in.value, in.width, in.decimals, static_cast<unsigned>(in.flags),
               wrote.c_str(), expected.c_str());
  std::abort();
}

template <class CharT>
struct dot_grouping : std::numpunct<CharT> {
  CharT do_decimal_point() const override { return CharT(','); }
  CharT do_thousands_sep() const override { return CharT('.'); }
  std::string do_grouping() const override { return "\3"; }
};

template <class CharT>
void set_up(std::basic_ostream<CharT>& os, const fuzz_input& in) {
  os.flags(in.flags);
  os.fill(CharT(in.fill));
  os.precision(4);
  if (in.grouping) {
    os.imbue(std::locale(os.getloc(), new dot_grouping<CharT>));
  }
}

// "1234567" as "1.234.567".
std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) {
      out += '.';
    }
    out += digits[i];
  }
  return out;
}

// Takes `room` characters, then refuses the rest.
class failing_buffer : public std::streambuf {
 public:
  explicit failing_buffer(int room) : room_(room) {}
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize taken =
        std::min<std::streamsize>(n, room_ - static_cast<int>(text.size()));
    text.append(s, static_cast<std::size_t>(taken > 0 ? taken : 0));
    return taken > 0 ? taken : 0;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int room_;
};

// The shortest decimal of the value's magnitude, as std::to_chars writes it, when the library
// has one to compare with: libstdc++ keeps the leading digits of a long whole number's exact
// value rather than the nearest ones, so those are left out.
bool shortest_plain(const fuzz_input& in, std::string& plain) {
  char text[128];
  const long double magnitude = std::fabs(in.value);
  std::to_chars_result result{};
  if (in.source == fixfmt::digits_from::shortest_float) {
    result = std::to_chars(text, text + sizeof text, static_cast<float>(magnitude),
                           std::chars_format::scientific);
  } else if (in.source == fixfmt::digits_from::shortest_double) {
    result = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                           std::chars_format::scientific);
  } else {
#if defined(__GLIBCXX__)
    if ((std::floor(magnitude) == magnitude && magnitude >= 0x1p53L) ||
        std::numeric_limits<long double>::digits == 106) {
      return false;
    }
    result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
#else
    return false;
#endif
  }
  plain = fixfmt_test::plain_from_scientific(std::string(text, result.ptr));
  return true;
}

// The digits of the value's magnitude (exact, or as written), rounded by the input's rule, when a
// reference can afford them.
bool reference_digits(const fuzz_input& in, int decimals, std::string& digits) {
  const long double magnitude = std::fabs(in.value);
  const bool negative = std::signbit(in.value);
  if (in.source != fixfmt::digits_from::exact) {
    std::string plain;
    if (!shortest_plain(in, plain)) {
      return false;
    }
    digits = fixfmt_test::round_exact(plain, decimals, in.mode, negative);
    return true;
  }
  const auto as_double = static_cast<double>(magnitude);
  if (static_cast<long double>(as_double) == magnitude) {
    digits = fixfmt_test::round_exact(fixfmt_test::exact_decimal(as_double), decimals, in.mode,
                                      negative);
    return true;
  }
  if (magnitude != 0 && std::abs(std::ilogb(magnitude)) > 1000) {
    return false;  // the halving reference would take too long
  }
  digits = fixfmt_test::round_exact(fixfmt_test::exact_decimal_long(magnitude), decimals, in.mode,
                                    negative);
  return true;
}

// What the record must write, padded by the rules that the stream applies to numbers.
std::string expected_finite(const fuzz_input& in, const fixfmt::fixed_field& f,
                            const std::string& digits) {
  const int places = f.decimals < 0 ? 6 : f.decimals;
  const std::size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : digits.substr(point);
  if (in.grouping) {
    integer = grouped(integer);
    if (!decimals.empty()) {
      decimals[0] = ',';
    }
  }
  const std::string sign = std::signbit(in.value)                     ? "-"
                           : (in.flags & std::ios_base::showpos) != 0 ? "+"
                                                                      : "";
  if (places == 0 && (in.flags & std::ios_base::showpoint) != 0) {
    integer += in.grouping ? ',' : '.';
  }
  const std::size_t width = f.decimals >= 0 && f.int_width > 0 ? f.int_width : 0;
  const std::size_t length = sign.size() + integer.size();  // the point of showpoint included
  const std::string pad(width > length ? width - length : 0, in.fill);
  const auto adjust = in.flags & std::ios_base::adjustfield;
  if (adjust == std::ios_base::left) {
    return sign + integer + decimals + pad;
  }
  if (adjust == std::ios_base::internal) {
    return sign + pad + integer + decimals;
  }
  return pad + sign + integer + decimals;
}

// Non-finite values and records asking for nothing are written by the stream itself.
std::string expected_from_stream(const fuzz_input& in, const fixfmt::fixed_field& f) {
  std::ostringstream os;
  set_up(os, in);
  const long long whole = f.int_width + (f.decimals > 0 ? 1LL + f.decimals : 0LL);
  if (!std::isfinite(in.value) && f.decimals >= 0 && f.int_width >= 0 && whole > 0) {
    os.width(static_cast<std::streamsize>(whole));
  }
  os << in.value;
  return os.str();
}

// The buffer and string forms write what a fresh stream gets, and never past a short buffer.
void check_buffer_forms(const fuzz_input& in, const fixfmt::fixed_field& field) {
  std::ostringstream fresh;
  fresh << field;
  const std::string expected = fresh.str();
  const std::string text = fixfmt::to_string(field);
  if (text != expected) {
    fail("to_string differs from the stream", in, text, expected);
  }
  std::string buffer(expected.size() + 1, '#');
  char* const first = &buffer[0];
  const auto fits = fixfmt::to_chars(first, first + expected.size(), field);
  if (fits.ec != std::errc() || buffer.compare(0, expected.size(), expected) != 0 ||
      fits.ptr != first + expected.size() || buffer.back() != '#') {
    fail("to_chars into an exact buffer", in, buffer, expected);
  }
  // A value that is a double writes the same through the double form as through the long double.
  const auto as_double = static_cast<double>(in.value);
  if (in.source == fixfmt::digits_from::exact && static_cast<long double>(as_double) == in.value) {
    char wide[6000];
    char narrow[6000];
    const auto from_long =
        fixfmt::to_chars(wide, wide + sizeof wide, in.value, field.decimals, in.mode);
    const auto from_double =
        fixfmt::to_chars(narrow, narrow + sizeof narrow, as_double, field.decimals, in.mode);
    const std::string long_text(wide, from_long.ptr);
    const std::string double_text(narrow, from_double.ptr);
    if (from_long.ec != from_double.ec || long_text != double_text) {
      fail("to_chars of the double differs from the long double", in, double_text, long_text);
    }
  }
  // As written, the value form writes what a record of no width writes: the value alone.
  if (in.source != fixfmt::digits_from::exact && std::isfinite(in.value) && field.decimals >= 0) {
    const fixfmt::written_number number{in.value, in.source};
    const std::string alone =
        fixfmt::to_string(fixfmt::fixed_field(number, 0, field.decimals, in.mode));
    char out[6000];
    const auto result = fixfmt::to_chars(out, out + sizeof out, number, field.decimals, in.mode);
    const std::string text = result.ec == std::errc() ? std::string(out, result.ptr) : alone;
    if (text != alone || (result.ec != std::errc() && alone.size() < sizeof out)) {
      fail("to_chars as written differs from the record of no width", in, text, alone);
    }
  }
  if (!expected.empty()) {
    std::string short_buffer(expected.size(), '#');
    char* const start = &short_buffer[0];
    const auto refused = fixfmt::to_chars(start, start + expected.size() - 1, field);
    if (refused.ec != std::errc::value_too_large || refused.ptr != start + expected.size() - 1 ||
        short_buffer.back() != '#') {
      fail("to_chars into a short buffer", in, short_buffer, expected);
    }
  }
}

// What the insertion writes for the input: into a narrow or wide string stream, or a buffer that
// fails part-way. Checks that the stream's state is as it was, bar a failure that was due.
std::string insert(const fuzz_input& in, const fixfmt::fixed_field& field, std::size_t expected) {
  if (in.wide) {
    std::wostringstream os;
    set_up(os, in);
    os << field;
    if (os.flags() != in.flags || os.fill() != wchar_t(in.fill) || os.precision() != 4 ||
        os.width() != 0 || !os.good()) {
      fail("wide stream state changed", in, "", "");
    }
    const std::wstring text = os.str();
    std::string narrow;
    for (const wchar_t c : text) {
      narrow += c >= 0 && c < 128 ? static_cast<char>(c) : '?';
    }
    return narrow;
  }
  failing_buffer failing(in.fail_after);
  std::ostringstream string_stream;
  std::ostream os(in.fail_after >= 0 ? static_cast<std::streambuf*>(&failing)
                                     : string_stream.rdbuf());
  set_up(os, in);
  os << field;
  const bool due = in.fail_after >= 0 && expected > static_cast<std::size_t>(in.fail_after);
  if (os.flags() != in.flags || os.fill() != in.fill || os.precision() != 4 || os.width() != 0 ||
      os.bad() != due) {
    fail("stream state changed", in, in.fail_after >= 0 ? failing.text : string_stream.str(), "");
  }
  return in.fail_after >= 0 ? failing.text : string_stream.str();
}

// Any stream width and any record members, set by hand: into a buffer with little room, the whole
// text (the same as an unbounded stream's) or a stream marked bad once the room is used up; into
// a character range, the text or value_too_large, and nothing outside the range.
void check_extremes(const fuzz_input& in) {
  fixfmt::fixed_field field(fixfmt::written_number{in.value, in.source}, 0, 0, in.mode);
  field.decimals = in.raw_decimals;
  field.int_width = in.raw_int_width;
  failing_buffer failing(in.fail_after);
  std::ostream os(&failing);
  set_up(os, in);
  os.width(static_cast<std::streamsize>(in.stream_width));
  os << field;
  const std::size_t room = static_cast<std::size_t>(in.fail_after);
  if (os.width() != 0 || os.flags() != in.flags || failing.text.size() > room ||
      (os.bad() && failing.text.size() != room)) {
    fail("extremes: stream state or length", in, failing.text, "");
  }
  if (os.good() && failing.text.size() < room) {  // the whole field, so a small one
    std::ostringstream whole;
    set_up(whole, in);
    whole.width(static_cast<std::streamsize>(in.stream_width));
    whole << field;
    if (whole.str() != failing.text) {
      fail("extremes: text differs from an unbounded stream's", in, failing.text, whole.str());
    }
  }
  char buffer[256 + 16];
  std::memset(buffer, '#', sizeof buffer);
  const auto result = fixfmt::to_chars(buffer, buffer + 256, field);
  if (std::memcmp(buffer + 256, "################", 16) != 0) {
    fail("extremes: to_chars wrote past the range", in, std::string(buffer, sizeof buffer), "");
  }
  if (result.ec == std::errc()) {
    const std::string text(buffer, result.ptr);
    if (text != fixfmt::to_string(field)) {
      fail("extremes: to_chars differs from to_string", in, text, fixfmt::to_string(field));
    }
  } else if (result.ec != std::errc::value_too_large || result.ptr != buffer + 256) {
    fail("extremes: to_chars error", in, "", "");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_parse(data, size);
  check_source(data, size);
  fuzz_input in{};
  if (!read_input(data, size, in)) {
    return 0;
  }
  if (in.extreme) {
    check_extremes(in);
    return 0;
  }
  const fixfmt::fixed_field field(fixfmt::written_number{in.value, in.source}, in.width,
                                  in.decimals, in.mode);
  std::string expected;
  if (!std::isfinite(in.value) || (field.decimals < 0 && field.int_width < 0)) {
    expected = expected_from_stream(in, field);
  } else {
    std::string digits;
    if (!reference_digits(in, field.decimals < 0 ? 6 : field.decimals, digits)) {
      return 0;
    }
    expected = expected_finite(in, field, digits);
  }
  const std::string wrote = insert(in, field, expected.size());
  if (in.fail_after >= 0) {
    expected.resize(std::min(expected.size(), static_cast<std::size_t>(in.fail_after)));
  }
  if (wrote != expected) {
    fail("wrong output", in, wrote, expected);
  }
  check_buffer_forms(in, field);
  return 0;
}
