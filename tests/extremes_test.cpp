// The extremes of the inputs: widths and counts of decimals at the ends of int, and the ends of
// the long double range.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <iostream>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "exact_reference.h"
#include "written.h"

namespace {

using fixfmt::fixed_field;
using fixfmt_test::written;
using limits = std::numeric_limits<long double>;

// Counts what it is given, keeps the first few characters and the last one.
class counting_buffer : public std::streambuf {
 public:
  long long count = 0;
  std::string head;
  char last = '\0';

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n && head.size() < 32; ++i) {
      head += s[i];
    }
    if (n > 0) {
      last = s[n - 1];
    }
    count += n;
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char ch = traits_type::to_char_type(c);
      xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
};

// Takes the first `room` characters it is given, then refuses the rest: a sink that takes no more.
// With an `area`, they pass through a put area of that many characters first, which is emptied
// into the text when it is full or synced.
class bounded_buffer : public std::streambuf {
 public:
  explicit bounded_buffer(std::size_t room, std::size_t area = 0) : room_(room), area_(area) {
    setp(area_.data(), area_.data() + area_.size());
  }
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (!area_.empty()) {
      return std::streambuf::xsputn(s, n);  // into the put area, through overflow
    }
    return take(s, n);
  }
  int_type overflow(int_type c) override {
    if (!empty_area()) {
      return traits_type::eof();
    }
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return take(&ch, 1) == 1 ? traits_type::not_eof(c) : traits_type::eof();
  }
  int sync() override { return empty_area() ? 0 : -1; }

 private:
  std::streamsize take(const char* s, std::streamsize n) {
    const std::size_t taken = std::min(static_cast<std::size_t>(n), room_ - text.size());
    text.append(s, taken);
    return static_cast<std::streamsize>(taken);
  }
  bool empty_area() {
    const std::streamsize held = pptr() - pbase();
    const bool taken = held == 0 || take(pbase(), held) == held;
    setp(area_.data(), area_.data() + area_.size());
    return taken;
  }

  std::size_t room_;
  std::vector<char> area_;
};

// A record whose members were set by hand, as they are public.
fixed_field record_with(long double value, int decimals, int int_width) {
  fixed_field field(value, 0, 0);
  field.decimals = decimals;
  field.int_width = int_width;
  return field;
}

// The fewest characters that `field` writes after a stream width of `width`, by the documented
// padding rules: its decimals, and the width that its integer part (or a non-finite value's
// text, with the point and decimals) is padded to.
long long fewest_characters(const fixed_field& field, long long width) {
  const long long own = field.decimals >= 0 && field.int_width > 0 ? field.int_width : 0;
  const long long integer_width = own > 0 ? own : width;
  if (field.decimals < 0 && field.int_width < 0) {
    return width;  // the stream's own conversion
  }
  const long long places = field.decimals < 0 ? 6 : field.decimals;
  const long long tail = places > 0 ? 1 + places : 0;
  if (std::isfinite(field.value)) {
    return std::max(integer_width, places);
  }
  if (integer_width > 0) {
    return integer_width > std::numeric_limits<long long>::max() - tail ? integer_width
                                                                        : integer_width + tail;
  }
  return field.decimals >= 0 && field.int_width == 0 ? tail : 0;
}

// Every stream width, int_width and count of decimals at the ends of their types, with finite and
// non-finite values and each adjustment, into a stream buffer with little room, with no put area
// and with a small one (which the insertion writes into directly where the field fits): the exact
// text when it fits, else a stream marked bad; never a write past the field or undefined
// behaviour (the sanitizer builds run this).
TEST(FixedFieldExtremes, EveryWidthNearTheLimitsGivesTheTextOrABadStream) {
  constexpr long long stream_widths[] = {std::numeric_limits<std::streamsize>::max(),
                                         std::numeric_limits<std::streamsize>::max() - 1,
                                         std::numeric_limits<std::streamsize>::max() - 9,
                                         INT_MAX + 1LL,
                                         INT_MAX,
                                         4097,
                                         12,
                                         0,
                                         -1,
                                         std::numeric_limits<std::streamsize>::min()};
  constexpr int members[] = {INT_MAX, INT_MAX - 1, 4096, 3, 0, -1, -2, INT_MIN};
  // Zero, negative zero and the smallest subnormal take the direct answer, a 0 and zeros; -1e20
  // is a whole number past one word.
  const long double values[] = {1.5L,
                                -2.25L,
                                123456789.0L,
                                -1e20L,
                                0.0L,
                                -0.0L,
                                limits::denorm_min(),
                                limits::infinity(),
                                -limits::infinity(),
                                limits::quiet_NaN()};
  constexpr std::ios_base::fmtflags adjustments[] = {std::ios_base::right, std::ios_base::left,
                                                     std::ios_base::internal};
  constexpr std::size_t room = 4096;
  for (const long long width : stream_widths) {
    if (width > std::numeric_limits<std::streamsize>::max()) {
      // A 32-bit streamsize ends at INT_MAX: no stream has a width past it there.
      std::cout << "skipped: a stream width of " << width << ", past the largest streamsize ("
                << std::numeric_limits<std::streamsize>::max() << ") here\n";
      continue;
    }
    for (const int decimals : members) {
      for (const int int_width : members) {
        for (const long double value : values) {
          for (const std::ios_base::fmtflags adjust : adjustments) {
            for (const std::size_t area : {0, 64}) {
              const fixed_field field = record_with(value, decimals, int_width);
              bounded_buffer buffer(room, area);
              std::ostream os(&buffer);
              os.setf(adjust, std::ios_base::adjustfield);
              os.width(static_cast<std::streamsize>(width));
              os << field;
              if (!os.bad() && buffer.pubsync() != 0) {
                os.setstate(std::ios_base::badbit);  // what the area held did not fit
              }
              ASSERT_LE(buffer.text.size(), room);
              const long long fewest = fewest_characters(field, width);
              if (fewest > static_cast<long long>(room)) {
                ASSERT_TRUE(os.bad()) << width << " " << decimals << " " << int_width;
              } else if (width <= 1000 && decimals <= 1000 && int_width <= 1000) {
                ASSERT_TRUE(os.good()) << width << " " << decimals << " " << int_width;
                const std::string expected = written(field, [&](std::ostream& reference) {
                  reference.setf(adjust, std::ios_base::adjustfield);
                  reference.width(static_cast<std::streamsize>(width));
                });
                ASSERT_EQ(buffer.text, expected) << width << " " << decimals << " " << int_width;
              }
            }
          }
        }
      }
    }
  }
}

// A record that asks for nothing is the stream's own conversion; past a width that the stream
// pads on its stack, fixfmt pads that text itself, as the stream does.
TEST(FixedFieldExtremes, PadsTheStreamsOwnConversionAsTheStreamDoesPastAWideWidth) {
  const long double values[] = {1.5L, -2.25L, 0.0L, limits::infinity(), -limits::quiet_NaN()};
  const std::ios_base::fmtflags styles[] = {
      std::ios_base::right, std::ios_base::left, std::ios_base::internal,
      std::ios_base::internal | std::ios_base::showpos,
      std::ios_base::internal | std::ios_base::fixed | std::ios_base::scientific};
  for (const long double value : values) {
    for (const std::ios_base::fmtflags flags : styles) {
      std::ostringstream mine;
      std::ostringstream stream;
      for (std::ostringstream* os : {&mine, &stream}) {
        os->flags(flags);
        os->fill('*');
        os->precision(3);
        os->width(5000);
      }
      mine << record_with(value, -1, -1);
      stream << value;
      ASSERT_EQ(mine.str(), stream.str()) << value << " " << flags;
      EXPECT_EQ(mine.width(), 0);
    }
  }
}

// The same members into a character range with guards on both sides: the text, or
// value_too_large, and nothing written outside the range.
TEST(FixedFieldExtremes, EveryRecordMemberNearTheLimitsStaysInsideTheBuffer) {
  constexpr int members[] = {INT_MAX, INT_MAX - 1, 70, 3, 0, -1, -2, INT_MIN};
  const long double values[] = {1.5L,
                                -2.25L,
                                -1e20L,
                                limits::max(),
                                0.0L,
                                -0.0L,
                                limits::denorm_min(),
                                -1e-300L,
                                limits::infinity(),
                                limits::quiet_NaN()};
  constexpr std::size_t size = 64;
  constexpr std::size_t guard = 16;
  for (const int decimals : members) {
    for (const int int_width : members) {
      for (const long double value : values) {
        const fixed_field field = record_with(value, decimals, int_width);
        std::vector<char> memory(size + 2 * guard, '#');
        char* const first = memory.data() + guard;
        const std::to_chars_result result = fixfmt::to_chars(first, first + size, field);
        ASSERT_EQ(std::string(memory.data(), guard), std::string(guard, '#'));
        ASSERT_EQ(std::string(first + size, guard), std::string(guard, '#'));
        if (result.ec == std::errc()) {
          ASSERT_EQ(std::string(first, result.ptr), fixfmt::to_string(field))
              << decimals << " " << int_width;
        } else {
          ASSERT_EQ(result.ec, std::errc::value_too_large);
          ASSERT_EQ(result.ptr, first + size);
        }
      }
    }
    // The value forms at the same counts, the double one read from its own bits: the same text
    // as the long double form, or value_too_large, and nothing written outside the range.
    // Each value with the sign its text has. Negative zero is made from its bits, and the sign
    // is given rather than read with signbit: -ffast-math lets the compiler treat zeros as
    // unsigned (tests/fast_math_test.cpp builds such values from bits too).
    const std::uint64_t sign_bit = std::uint64_t{1} << 63;
    double negative_zero = 0;
    std::memcpy(&negative_zero, &sign_bit, sizeof negative_zero);
    const std::pair<double, const char*> signed_values[] = {
        {0.0, ""},
        {negative_zero, "-"},
        {std::numeric_limits<double>::denorm_min(), ""},
        {-1e-300, "-"},
        {1.5, ""},
        {1e20, ""}};  // a whole number past one word, whose shortest decimal is exact
    for (const auto& [value, sign] : signed_values) {
      std::vector<char> memory(size + 2 * guard, '#');
      char* const first = memory.data() + guard;
      const std::to_chars_result narrow = fixfmt::to_chars(first, first + size, value, decimals);
      const std::string text(first, narrow.ec == std::errc() ? narrow.ptr : first);
      ASSERT_EQ(std::string(memory.data(), guard), std::string(guard, '#'));
      ASSERT_EQ(std::string(first + size, guard), std::string(guard, '#'));
      std::vector<char> wide(size);
      const std::to_chars_result reference = fixfmt::to_chars(
          wide.data(), wide.data() + size, static_cast<long double>(value), decimals);
      ASSERT_EQ(narrow.ec, reference.ec) << value << " " << decimals;
      if (narrow.ec == std::errc()) {
        ASSERT_EQ(text, std::string(wide.data(), reference.ptr)) << value << " " << decimals;
        if (value != 1.5 && value != 1e20) {  // the others are zero at any count: a 0 and zeros
          const int places = decimals < 0 ? 6 : decimals;
          const std::string zero = places > 0 ? "0." + std::string(places, '0') : "0";
          ASSERT_EQ(text, sign + zero) << value << " " << decimals;
        }
      } else {
        ASSERT_EQ(narrow.ptr, first + size);
      }
      // As written, through the header's inline form: these values' shortest decimals round as
      // their exact values at these counts.
      std::vector<char> again(size + 2 * guard, '#');
      char* const start = again.data() + guard;
      const std::to_chars_result written =
          fixfmt::to_chars(start, start + size, fixfmt::as_written(value), decimals);
      ASSERT_EQ(std::string(again.data(), guard), std::string(guard, '#'));
      ASSERT_EQ(std::string(start + size, guard), std::string(guard, '#'));
      ASSERT_EQ(written.ec, narrow.ec) << value << " " << decimals;
      if (written.ec == std::errc()) {
        ASSERT_EQ(std::string(start, written.ptr), text) << value << " " << decimals;
      } else {
        ASSERT_EQ(written.ptr, start + size);
      }
    }
  }
}

TEST(FixedFieldExtremes, AcceptsTheEndsOfIntForWidthAndDecimals) {
  const fixed_field most(1.5, INT_MAX, INT_MAX);
  EXPECT_EQ(most.decimals, INT_MAX);
  EXPECT_EQ(most.int_width, -1);
  EXPECT_EQ(written(fixed_field(1.5, INT_MIN, INT_MIN)), "1.5");
  EXPECT_EQ(written(fixed_field(1.5, INT_MIN, 5)), "1.50000");
  EXPECT_EQ(written(fixed_field(-1.5, INT_MAX, INT_MIN)), "-1.500000");
}

TEST(FixedFieldExtremes, WritesAWidthOfIntMaxInBoundedChunks) {
  counting_buffer buffer;
  std::ostream os(&buffer);
  os << fixed_field(-2.5, INT_MAX, 0);
  EXPECT_TRUE(os.good());
  EXPECT_EQ(buffer.count, INT_MAX);
  EXPECT_EQ(buffer.head, std::string(32, ' '));
  EXPECT_EQ(buffer.last, '3');
}

TEST(FixedFieldExtremes, WritesManyDecimalsInBoundedChunks) {
  for (const int decimals : {20000000, 20000001}) {
    counting_buffer buffer;
    std::ostream os(&buffer);
    os << fixed_field(0.1, 0, decimals);
    EXPECT_TRUE(os.good());
    EXPECT_EQ(buffer.count, 2LL + decimals);
    EXPECT_EQ(buffer.head, "0.100000000000000005551115123125");
    EXPECT_EQ(buffer.last, '0');
  }
}

TEST(FixedFieldExtremes, WritesTheEndsOfTheLongDoubleRange) {
  const std::string largest = written(fixed_field(limits::max(), 0, 0));
  EXPECT_EQ(largest.size(), static_cast<std::size_t>(limits::max_exponent10) + 1);
  if (limits::digits == 64 && limits::max_exponent == 16384) {  // x87's 80-bit format, by hand
    EXPECT_EQ(largest.substr(0, 10), "1189731495");
    EXPECT_EQ(written(fixed_field(limits::min(), 0, 4950)).substr(4928, 10), "0000033621");
  }
  EXPECT_EQ(largest, fixfmt_test::exact_decimal_long(limits::max()));
  EXPECT_EQ(written(fixed_field(-limits::max(), 0, 1)), "-" + largest + ".0");
  EXPECT_EQ(written(fixed_field(limits::denorm_min(), 8, 3)), "   0.000");
  EXPECT_EQ(written(fixed_field(-limits::denorm_min(), 0, 0)), "-0");
  EXPECT_EQ(written(fixed_field(-0.0L, 6, 0)), "    -0");
  EXPECT_EQ(written(fixed_field(-0.0L, 0, 70)), "-0." + std::string(70, '0'));
}

}  // namespace
