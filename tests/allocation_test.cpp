// Once a stream has been written to, an insertion allocates nothing, and to_chars never does,
// rounding from the exact value or as written.
// This executable replaces the global allocation functions with counting ones, so it holds these
// tests alone.
#include <format/fixed_field>

#include <gtest/gtest.h>

#ifdef FIXFMT_TEST_WITH_FMT
#include <format/fmt>
#endif
#if defined(FIXFMT_TEST_WITH_FMT) || defined(FIXFMT_HAS_STD_FORMAT)
#include "formatter_cases.h"
#endif

#include <iterator>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
#if FIXFMT_HAS_EXCEPTIONS
  throw std::bad_alloc();
#else
  std::abort();
#endif
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// A fixed buffer that starts over when it is full.
class fixed_buffer : public std::streambuf {
 public:
  fixed_buffer() { setp(area_, area_ + sizeof area_); }

 protected:
  int_type overflow(int_type c) override {
    setp(area_, area_ + sizeof area_);
    return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c)
                                                           : sputc(traits_type::to_char_type(c));
  }

 private:
  char area_[1024];
};

const long double values[] = {0.0L,
                              -0.0L,
                              9.9999L,
                              1.00009999L,
                              -123.456L,
                              1e-300L,
                              1e300L,
                              1.0L - 1e-19L,
                              std::numeric_limits<long double>::max(),
                              std::numeric_limits<long double>::denorm_min(),
                              std::numeric_limits<long double>::infinity()};
const int shapes[][2] = {{15, 3},  {15, 5}, {8, 0},  {0, 2},   {10, -1},  {4, 3},
                         {30, 19}, {0, 64}, {0, 65}, {0, 300}, {200, 40}, {-1, -1}};

#if defined(FIXFMT_TEST_WITH_FMT) || defined(FIXFMT_HAS_STD_FORMAT)
// Rounded numbers of every kind, and requests of every type at any precision, for the formatters'
// tests below; each text fits 1,024 characters.
std::vector<fixfmt::rounded_number> rounded_numbers() {
  std::vector<fixfmt::rounded_number> numbers;
  for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
    numbers.push_back(fixfmt::rounded(1234567.891, rule));
    numbers.push_back(fixfmt::rounded(-0.000123456f, rule));
    numbers.push_back(fixfmt::rounded(1e300L, rule));
    numbers.push_back(fixfmt::rounded(std::numeric_limits<long double>::denorm_min(), rule));
    numbers.push_back(fixfmt::rounded(-987654321987654321LL, rule));
    numbers.push_back(fixfmt::rounded(fixfmt::as_written(1.005), rule));
    numbers.push_back(fixfmt::rounded(fixfmt::as_written(2.675L), rule));
    numbers.push_back(fixfmt::rounded(-std::numeric_limits<double>::infinity(), rule));
  }
  return numbers;
}

constexpr const char* rounded_requests[] = {"{}",         "{:.2f}",   "{:>30,.3f}", "{:z.0f}",
                                            "{:012_.1f}", "{:.6e}",   "{:#.0E}",    "{:.800e}",
                                            "{:g}",       "{:.400g}", "{:.3%}",     "{:+.5}"};
#endif

TEST(FixedFieldAllocation, InsertionsAllocateNothingOnceTheStreamHasWritten) {
  using fixfmt::fixed_field;
  fixed_buffer buffer;
  std::ostream os(&buffer);
  os << fixed_field(1.5, 8, 2);  // the thread's first insertion may set up its locale memo
  const long before = allocations.load();
  int written = 0;
  for (int round = 0; written < 3000; ++round) {
    for (const long double v : values) {
      for (const auto& shape : shapes) {
        const long double value = v * (1 + round % 7);
        if (shape[0] < 0 && shape[1] < 0) {
          continue;  // written by the stream's own conversion, which may allocate (libc++ does)
        }
        const fixfmt::rounding mode =
            fixfmt::rounding_rules[round % std::size(fixfmt::rounding_rules)];
        os << fixed_field(value, shape[0], shape[1], mode)
           << fixed_field(fixfmt::as_written(static_cast<double>(value)), shape[0], shape[1], mode)
           << fixed_field(fixfmt::as_written(value), shape[0], shape[1], mode);
        ++written;
      }
    }
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_TRUE(os.good());
}

TEST(FixedFieldAllocation, ToCharsAllocatesNothing) {
  using fixfmt::fixed_field;
  static char out[20000];
  const long before = allocations.load();
  long total = 0;
  for (const fixfmt::rounding mode : fixfmt::rounding_rules) {
    for (const long double v : values) {
      for (const auto& shape : shapes) {
        total += fixfmt::to_chars(out, out + sizeof out, v, shape[1], mode).ptr - out;
        total +=
            fixfmt::to_chars(out, out + sizeof out, fixed_field(v, shape[0], shape[1], mode)).ptr -
            out;
        total += fixfmt::to_chars(out, out + 3, v, shape[1], mode).ptr - out;  // too short
        for (const fixfmt::written_number number :
             {fixfmt::as_written(static_cast<float>(v)), fixfmt::as_written(static_cast<double>(v)),
              fixfmt::as_written(v)}) {
          total += fixfmt::to_chars(out, out + sizeof out, number, shape[1], mode).ptr - out;
        }
      }
    }
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}

#ifdef FIXFMT_TEST_WITH_FMT
// The {fmt} formatter writes a common field into the output with no allocation of its own,
// narrow or wide, and under L in a locale that groups digits too; with no width, a long one too.
TEST(FixedFieldAllocation, TheFmtFormatterAllocatesNothing) {
  using fixfmt::fixed_field;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  const fixed_field records[] = {fixed_field(1234567.891L, 15, 2), fixed_field(-0.5L, 0, 3),
                                 fixed_field(1e22L, 30, 1), fixed_field(123456.0L, -1, 4),
                                 fixed_field(std::numeric_limits<long double>::infinity(), 8, 2)};
  static char narrow[256];  // room for each of these fields
  static wchar_t wide[256];
  const long before = allocations.load();
  long total = 0;
  for (const fixed_field& f : records) {
    total += fmt::format_to(narrow, "{:*^40}", f) - narrow;
    total += fmt::format_to(narrow, locale, "{:L}", f) - narrow;
    total += fmt::format_to(narrow, locale, "{:>50L}", f) - narrow;
    total += fmt::format_to(wide, L"{:+}", f) - wide;
    total += fmt::vformat_to(wide, locale, L"{:L}", fmt::make_wformat_args(f)) - wide;
    total += fmt::format_to(narrow, "{}", f) - narrow;
  }
  // With no width of the options, a field of any length goes straight into the output.
  static char long_text[1024];
  total += fmt::format_to(long_text, "{}", fixed_field(1.0L / 3, 0, 900)) - long_text;
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}

// Past 128 characters too, whatever the field's length and the width: into {fmt}'s memory buffer
// with room for the texts, and into a char array, narrow, wide and under L.
TEST(FixedFieldAllocation, TheFmtFormatterAllocatesNothingForLongFields) {
  using fixfmt::fixed_field;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  fmt::memory_buffer buffer;
  buffer.reserve(8192);
  static char narrow[4096];
  static wchar_t wide[4096];
  const std::vector<fixed_field> records = fixfmt_test::long_records();
  const long before = allocations.load();
  std::size_t total = 0;
  for (const fixed_field& f : records) {
    buffer.clear();
    fmt::format_to(fmt::appender(buffer), "{:*^2000}", f);
    fmt::format_to(fmt::appender(buffer), "{:0{}}", f, 1500);
    fmt::format_to(fmt::appender(buffer), locale, "{:<+1200L}", f);
    total += buffer.size();
    total += static_cast<std::size_t>(fmt::format_to(narrow, "{:>2000}", f) - narrow);
    total += static_cast<std::size_t>(fmt::format_to(wide, L"{:^2000}", f) - wide);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 2000u);
}
// A rounded_number too, of every kind, by every request, narrow, wide and under L.
TEST(FixedFieldAllocation, TheFmtFormatterAllocatesNothingForRoundedNumbers) {
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  const std::vector<fixfmt::rounded_number> numbers = rounded_numbers();
  static char narrow[1024];
  static wchar_t wide[1024];
  const long before = allocations.load();
  long total = 0;
  for (const fixfmt::rounded_number& number : numbers) {
    for (const char* request : rounded_requests) {
      total += fmt::format_to(narrow, fmt::runtime(request), number) - narrow;
    }
    total += fmt::format_to(wide, L"{:*^40.3e}", number) - wide;
    total += fmt::format_to(narrow, locale, "{:>25.2Lf}", number) - narrow;
    total += fmt::format_to(narrow, "{:{}.{}f}", number, 20, 4) - narrow;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}
#endif

#ifdef FIXFMT_HAS_STD_FORMAT
// The same for std::format.
TEST(FixedFieldAllocation, TheStdFormatterAllocatesNothing) {
  using fixfmt::fixed_field;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  const fixed_field records[] = {fixed_field(1234567.891L, 15, 2), fixed_field(-0.5L, 0, 3),
                                 fixed_field(1e22L, 30, 1), fixed_field(123456.0L, -1, 4)};
  static char narrow[256];  // room for each of these fields
  static wchar_t wide[256];
  const long before = allocations.load();
  long total = 0;
  for (const fixed_field& f : records) {
    total += std::format_to(narrow, "{:*^40}", f) - narrow;
    total += std::format_to(narrow, locale, "{:>50L}", f) - narrow;
    total += std::format_to(wide, L"{:+}", f) - wide;
    total += std::format_to(wide, locale, L"{:L}", f) - wide;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}

// Past 128 characters too, whatever the field's length and the width: into a string with room for
// the text, and into a char array, narrow, wide and under L.
TEST(FixedFieldAllocation, TheStdFormatterAllocatesNothingForLongFields) {
  using fixfmt::fixed_field;
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  std::string text;
  text.reserve(8192);
  static char narrow[4096];
  static wchar_t wide[4096];
  const std::vector<fixed_field> records = fixfmt_test::long_records();
  const long before = allocations.load();
  std::size_t total = 0;
  for (const fixed_field& f : records) {
    text.clear();
    std::format_to(std::back_inserter(text), "{:*^2000}", f);
    std::format_to(std::back_inserter(text), "{:0{}}", f, 1500);
    std::format_to(std::back_inserter(text), locale, "{:<+1200L}", f);
    total += text.size();
    total += static_cast<std::size_t>(std::format_to(narrow, "{:>2000}", f) - narrow);
    total += static_cast<std::size_t>(std::format_to(wide, L"{:^2000}", f) - wide);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 2000u);
}
// A rounded_number too, of every kind, by every request, narrow, wide and under L.
TEST(FixedFieldAllocation, TheStdFormatterAllocatesNothingForRoundedNumbers) {
  const std::locale locale = fixfmt_test::dot_grouping_locale();
  const std::vector<fixfmt::rounded_number> numbers = rounded_numbers();
  static char narrow[1024];
  static wchar_t wide[1024];
  const long before = allocations.load();
  long total = 0;
  for (const fixfmt::rounded_number& number : numbers) {
    for (const char* request : rounded_requests) {
      total += std::vformat_to(narrow, request, std::make_format_args(number)) - narrow;
    }
    total += std::format_to(wide, L"{:*^40.3e}", number) - wide;
    total += std::format_to(narrow, locale, "{:>25.2Lf}", number) - narrow;
    total += std::format_to(narrow, "{:{}.{}f}", number, 20, 4) - narrow;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}
#endif

// Reading numbers allocates nothing either: short and long texts, far exponents, every rule.
TEST(FixedFieldAllocation, FromCharsAllocatesNothing) {
  static char long_text[20003];
  std::memset(long_text, '0', sizeof long_text);
  long_text[1] = '.';
  long_text[sizeof long_text - 1] = '7';
  const char* const texts[] = {"-123456.78", "0.125", "1e-99999999999999999999", "12.5e+3", "x"};
  const long before = allocations.load();
  long total = 0;  // the characters read
  for (const fixfmt::rounding mode : fixfmt::rounding_rules) {
    for (const char* text : texts) {
      long long units = 0;
      total += fixfmt::from_chars(text, text + std::strlen(text), units, 2, mode).ptr - text;
    }
    unsigned short units = 0;
    total += fixfmt::from_chars(long_text, long_text + sizeof long_text, units, 30, mode).ptr -
             long_text;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}

// The decimal sources' to_chars reads the digits from the text (or the units' from a buffer on the
// stack), at any length, and allocates nothing; nor does the {fmt} formatter for them.
TEST(FixedFieldAllocation, DecimalSourcesAllocateNothing) {
  static char long_text[20003];
  std::memset(long_text, '9', sizeof long_text);
  long_text[1] = '.';
  const std::string_view texts[] = {
      "-123456.785", "9.995", "1e-99999999999999999999",
      "1.5e1",       "x",     std::string_view(long_text, sizeof long_text)};
  static char out[40000];
  const long before = allocations.load();
  long total = 0;
  for (const fixfmt::rounding mode : fixfmt::rounding_rules) {
    for (const std::string_view text : texts) {
      for (const int decimals : {0, 2, 25, 30000}) {
        total +=
            fixfmt::to_chars(out, out + sizeof out, fixfmt::decimal_string(text), decimals, mode)
                .ptr -
            out;
      }
      total += fixfmt::to_chars(out, out + sizeof out, fixfmt::decimal_string(text)).ptr - out;
#ifdef FIXFMT_TEST_WITH_FMT
      if (text != "x") {
        total +=
            fmt::format_to(out, "{:>20,.3f}", fixfmt::rounded(fixfmt::decimal_string(text), mode)) -
            out;
      }
#endif
    }
    total += fixfmt::to_chars(out, out + sizeof out, fixfmt::scaled(-12345, 2), 1, mode).ptr - out;
    total += fixfmt::to_chars(out, out + sizeof out, fixfmt::scaled(~0ULL, 30), 2, mode).ptr - out;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(total, 0);
}

}  // namespace
