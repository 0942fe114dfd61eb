// Built with -ffast-math: its start-up code sets the processor to flush subnormals to zero, and
// the header's inline code is compiled assuming no NaN or infinity. fixfmt reads every value from
// its bits, so the texts are still exact. The values are made from their bits and the expected
// texts from integers, or from std::to_chars's shortest text, computed out of the flush-to-zero
// modes and rounded as decimal text, so that nothing here depends on floating-point arithmetic
// either.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

#include "exact_reference.h"

namespace {

template <class Float, class Bits>
Float from_bits(Bits bits) {
  static_assert(sizeof(Float) == sizeof(Bits), "the bits of one value");
  Float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <class Number>
std::string chars(Number value, int decimals) {
  std::string out(6000, '\0');
  const auto result = fixfmt::to_chars(&out[0], &out[0] + out.size(), value, decimals);
  out.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - out.data()) : 0);
  return out;
}

// 2^-n written out exactly: 5^n, n places below the point.
std::string exact_power_of_half(int n) {
  std::string five = "1";  // decimal digits, most significant first
  for (int i = 0; i < n; ++i) {
    int carry = 0;
    for (auto digit = five.rbegin(); digit != five.rend(); ++digit) {
      const int product = (*digit - '0') * 5 + carry;
      *digit = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    if (carry != 0) {
      five.insert(five.begin(), static_cast<char>('0' + carry));
    }
  }
  return "0." + std::string(static_cast<std::size_t>(n) - five.size(), '0') + five;
}

TEST(FastMath, NonFiniteValuesAreSpelledNotWrittenAsDigits) {
  const auto nan = from_bits<double>(std::uint64_t{0x7ff8000000000000});
  const auto inf = from_bits<double>(std::uint64_t{0x7ff0000000000000});
  const auto minus_inf = from_bits<float>(std::uint32_t{0xff800000});
  EXPECT_EQ(chars(nan, 2), "nan");
  EXPECT_EQ(chars(inf, 2), "inf");
  EXPECT_EQ(chars(minus_inf, 2), "-inf");
  EXPECT_EQ(chars(static_cast<long double>(nan), 2), "nan");
  EXPECT_EQ(chars(fixfmt::as_written(nan), 2), "nan");
  EXPECT_EQ(fixfmt::to_string(fixfmt::fixed_field(inf, 8, 2)), "     inf");
  std::ostringstream os;
  os << fixfmt::fixed_field(std::numeric_limits<long double>::quiet_NaN(), 8, 2);
  EXPECT_EQ(os.str(), "     nan");
}

TEST(FastMath, SubnormalsAreNotFlushedToZero) {
  const auto float_min = from_bits<float>(std::uint32_t{1});
  const auto double_min = from_bits<double>(std::uint64_t{1});
  EXPECT_EQ(chars(float_min, 50), "0." + std::string(44, '0') + "140130");
  EXPECT_EQ(chars(float_min, 149), exact_power_of_half(149));
  EXPECT_EQ(chars(double_min, 1074), exact_power_of_half(1074));
  EXPECT_EQ(chars(double_min, 1080), exact_power_of_half(1074) + "000000");
  // The shortest decimals that read back: 1e-45 and 5e-324.
  EXPECT_EQ(chars(fixfmt::as_written(float_min), 46), "0." + std::string(44, '0') + "10");
  EXPECT_EQ(chars(fixfmt::as_written(double_min), 324), "0." + std::string(323, '0') + "5");
  std::ostringstream os;
  os << fixfmt::fixed_field(std::numeric_limits<long double>::denorm_min(), 0, 0,
                            fixfmt::rounding::ceiling);
  EXPECT_EQ(os.str(), "1");
}

TEST(FastMath, TiesAndCarriesAreExact) {
  EXPECT_EQ(chars(from_bits<double>(std::uint64_t{0x3fc0000000000000}), 2), "0.13");  // 0.125
  EXPECT_EQ(chars(fixfmt::as_written(1.005), 2), "1.01");
  EXPECT_EQ(fixfmt::to_string(fixfmt::fixed_field(9.9999L, 15, 3)), "         10.000");
}

// A written number made by hand whose value no double holds, though its source names a double's
// digits, rounds its exact value: the header's test of the round trip through a double must not
// be folded away, as GCC folds it under -ffast-math and -funsafe-math-optimizations unless it
// goes through memory. The value, 1 + 2^-60, is made from the bits of x87's format.
TEST(FastMath, AHandMadeWrittenNumberThatNoDoubleHoldsKeepsItsValue) {
  if constexpr (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double is not x87's format here";
  } else {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = 0x8000000000000008u;  // 1 + 2^-60, its integer bit shown
    const std::uint16_t sign_and_exponent = 0x3fff;         // 2^0
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &sign_and_exponent, sizeof sign_and_exponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    const fixfmt::written_number number{value, fixfmt::digits_from::shortest_double};
    EXPECT_EQ(chars(number, 60), "1." + exact_power_of_half(60).substr(2));
  }
}

// Floats as written, every rule, through the header's inline front: the value that as_written
// widens to a long double must reach the library whole. GCC, merging the front into its caller,
// may fold that widening and a narrowing back to a double into one SSE conversion, which reads a
// subnormal as 0 under the start-up code's denormals-are-zero mode. That shows only where the
// front is merged into a small function, as here: one kept out of its callers, with everything
// it calls merged into it, called from a loop.
#define FIXFMT_TEST_SMALL_CALLER __attribute__((noinline, flatten))

constexpr std::size_t text_room = 128;  // the widest text below: 39 digits, the point and 45

FIXFMT_TEST_SMALL_CALLER std::size_t float_as_written(char* text, float value, int decimals,
                                                      fixfmt::rounding rule) noexcept {
  const std::to_chars_result result =
      fixfmt::to_chars(text, text + text_room, fixfmt::as_written(value), decimals, rule);
  return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text) : 0;
}

// The same for a written number made by hand that holds a float's value (a double's too) and
// names a double's digits: the front may narrow it to a double, and must not lose it.
FIXFMT_TEST_SMALL_CALLER std::size_t float_as_double_written(char* text, float value, int decimals,
                                                             fixfmt::rounding rule) noexcept {
  const fixfmt::written_number number{value, fixfmt::digits_from::shortest_double};
  const std::to_chars_result result =
      fixfmt::to_chars(text, text + text_room, number, decimals, rule);
  return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text) : 0;
}

// The floating-point environment in which a program starts without flush-to-zero modes, for as
// long as this lives; then the program's own again. libstdc++'s std::to_chars classifies a value
// by the processor's comparisons, under which the -ffast-math start-up code's
// denormals-are-zero mode makes a subnormal 0: the reference is computed out of that mode. Not
// every C library's default environment clears it (MinGW's does not), so on x86 the two SSE
// modes are cleared by hand as well.
class default_environment {
 public:
  default_environment() noexcept {
#ifdef __SSE__
    saved_control_ = _mm_getcsr();
#endif
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
#ifdef __SSE__
    constexpr unsigned flush_to_zero = 0x8000;
    constexpr unsigned denormals_are_zero = 0x0040;
    _mm_setcsr(_mm_getcsr() & ~(flush_to_zero | denormals_are_zero));
#endif
  }
  ~default_environment() {
    std::fesetenv(&saved_);
#ifdef __SSE__
    _mm_setcsr(saved_control_);
#endif
  }
  default_environment(const default_environment&) = delete;
  default_environment& operator=(const default_environment&) = delete;

 private:
  std::fenv_t saved_;
#ifdef __SSE__
  unsigned saved_control_;
#endif
};

// std::to_chars's shortest text of a float or double's magnitude, as plain "digits.digits"
// (exact_reference.h's form).
template <class Float>
std::string shortest_plain(Float magnitude) {
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  return fixfmt_test::plain_from_scientific(std::string(text, result.ptr));
}

// The shortest decimal of the float with the bits `bits`, in its own format, its sign left off.
std::string float_shortest(std::uint32_t bits) {
  return shortest_plain(from_bits<float>(bits & 0x7fffffffu));
}

// The shortest decimal of the same value as a double: the double's bits made from the float's
// with integers (a subnormal float is a normal double).
std::string double_shortest(std::uint32_t bits) {
  int exponent = static_cast<int>(bits >> 23 & 0xff);
  std::uint64_t fraction = bits & 0x7fffffu;
  if (exponent == 0) {
    if (fraction == 0) {
      return shortest_plain(0.0);
    }
    exponent = 1;
    for (; (fraction & 0x800000u) == 0; fraction <<= 1) {
      --exponent;
    }
    fraction &= 0x7fffffu;
  }
  const auto biased = static_cast<std::uint64_t>(exponent - 127 + 1023);
  return shortest_plain(from_bits<double>(biased << 52 | fraction << 29));
}

// Counts of decimals: none (where a subnormal flushed to 0 shows under the directed rules), a
// price's, a float's precision at 1, and cuts through the shortest digits of subnormals (which
// lie 39 to 54 places below the point): through their middle, and at the smallest one's digit,
// where a flush to 0 shows under every rule.
constexpr int decimal_counts[] = {0, 2, 7, 41, 45};
constexpr int every_count = -1;

// A float to check: its bits, and the count of decimals and the rule to write it by, or
// every_count for every count above by every rule.
struct float_case {
  std::uint32_t bits;
  int decimals;
  fixfmt::rounding rule;
};

// The floats checked, by every rule at every count: both ends of every binade (the four lowest
// and four highest fractions, and the middle one), the subnormals' and zero's too, of both signs;
// and every `stride`-th pattern of all 2^32 that is finite (an odd stride, which reaches every
// last bit and both signs). Then every `subnormal_stride`-th subnormal, at 45 decimals, the rules
// in turn and the signs alternating: each text there is one that a flush to 0 changes.
std::vector<float_case> float_cases(std::uint32_t stride, std::uint32_t subnormal_stride) {
  std::vector<float_case> cases;
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    for (std::uint32_t exponent = 0; exponent < 0xff; ++exponent) {
      for (const std::uint32_t fraction : {0u, 1u, 2u, 3u, 1u << 22, (1u << 23) - 4, (1u << 23) - 3,
                                           (1u << 23) - 2, (1u << 23) - 1}) {
        cases.push_back({sign << 31 | exponent << 23 | fraction, every_count, {}});
      }
    }
  }
  for (std::uint64_t pattern = 0; pattern < (std::uint64_t{1} << 32); pattern += stride) {
    if ((pattern >> 23 & 0xff) != 0xff) {
      cases.push_back({static_cast<std::uint32_t>(pattern), every_count, {}});
    }
  }
  constexpr std::size_t rule_count = std::size(fixfmt::rounding_rules);
  std::size_t taken = 0;
  for (std::uint32_t fraction = 1; fraction < (1u << 23); fraction += subnormal_stride, ++taken) {
    const auto sign = static_cast<std::uint32_t>(taken % 2);
    cases.push_back({sign << 31 | fraction, 45, fixfmt::rounding_rules[taken % rule_count]});
  }
  return cases;
}

// Each case's texts through `write` (a small caller of the front), against the reference's
// shortest decimal of the float, computed in the default environment, rounded by the rule as
// decimal text (exact_reference.h). Returns the first few differences; `checked` counts the
// texts compared. The cases are split among threads, each of which starts in the program's
// environment, as threads start in their creator's.
template <class Write>
std::vector<std::string> float_mismatches(const std::vector<float_case>& cases, Write write,
                                          std::string (*reference)(std::uint32_t),
                                          std::uint64_t& checked) {
#ifdef _WIN32
  // MinGW's C library takes one lock for every allocation, which the reference makes many of:
  // more threads would only wait for it (under wine, several times as long in all).
  const unsigned threads = 1;
#else
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
#endif
  std::vector<std::vector<std::string>> found(threads);
  std::atomic<std::uint64_t> count{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      constexpr std::size_t block = 1024;  // references made a block at a time
      std::vector<std::string> shortest(block);
      std::uint64_t local = 0;
      char text[text_room];
      const auto check = [&](std::uint32_t bits, const std::string& plain, int decimals,
                             fixfmt::rounding rule) {
        const bool negative = (bits >> 31) != 0;
        const std::string expected =
            (negative ? "-" : "") + fixfmt_test::round_exact(plain, decimals, rule, negative);
        const std::string_view actual(text, write(text, from_bits<float>(bits), decimals, rule));
        ++local;
        if (actual != expected && found[t].size() < 10) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
          found[t].push_back(std::string(hex) + " with " + std::to_string(decimals) +
                             " decimals, rule " + std::to_string(static_cast<int>(rule)) +
                             ": wrote " + std::string(actual) + ", expected " + expected);
        }
      };
      for (std::size_t first = t * block; first < cases.size(); first += threads * block) {
        const std::size_t size = std::min(block, cases.size() - first);
        {
          const default_environment reference_environment;
          for (std::size_t i = 0; i < size; ++i) {
            shortest[i] = reference(cases[first + i].bits);
          }
        }
        for (std::size_t i = 0; i < size; ++i) {
          const float_case& one = cases[first + i];
          if (one.decimals != every_count) {
            check(one.bits, shortest[i], one.decimals, one.rule);
            continue;
          }
          for (const int decimals : decimal_counts) {
            for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
              check(one.bits, shortest[i], decimals, rule);
            }
          }
        }
      }
      count += local;
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  checked = count.load();
  std::vector<std::string> first;
  for (const std::vector<std::string>& some : found) {
    for (const std::string& one : some) {
      if (first.size() < 10) {
        first.push_back(one);
      }
    }
  }
  return first;
}

// Every 8191st float of all 2^32 (524,288 of them, 4,590 binade ends besides) by every rule at
// every count, and every subnormal once: about 32 million texts, some 5 s on one core of a
// plain build. FIXFMT_TEST_FLOAT_STRIDE times as sparse in a slow build (a sanitizer, an
// emulator), as for the shortest digits' test.
#ifndef FIXFMT_TEST_FLOAT_STRIDE
#define FIXFMT_TEST_FLOAT_STRIDE 1
#endif
constexpr std::uint32_t float_stride = 8191;
constexpr std::uint32_t slow_build_stride = FIXFMT_TEST_FLOAT_STRIDE;
static_assert(float_stride % 2 == 1 && slow_build_stride % 2 == 1,
              "odd strides, which reach every last bit and both signs");

// The reference's own check: the smallest float's shortest decimal, 1e-45, in the default
// environment. Also whether this program's own environment reads it as 0 (std::to_chars then
// writes 0 for it), as the -ffast-math start-up code makes it do on x86 and AArch64.
void expect_a_reference_for_subnormals() {
  {
    const default_environment reference_environment;
    ASSERT_EQ(float_shortest(1), "0." + std::string(44, '0') + "1")
        << "std::to_chars reads the smallest float as 0 even in the default floating-point "
           "environment: there is no reference for subnormals here";
  }
  std::printf("subnormals read as 0 in this program: %s\n",
              float_shortest(1) == "0" ? "yes" : "no");
}

TEST(FastMath, FloatsAsWrittenRoundTheirShortestDecimalByEveryRule) {
  ASSERT_NO_FATAL_FAILURE(expect_a_reference_for_subnormals());
  const std::vector<float_case> cases =
      float_cases(float_stride * slow_build_stride, slow_build_stride);
  std::uint64_t checked = 0;
  EXPECT_EQ(float_mismatches(cases, float_as_written, float_shortest, checked),
            std::vector<std::string>());
  std::printf("%zu floats, %llu texts\n", cases.size(), static_cast<unsigned long long>(checked));
}

// Whether this program's own conversion of a float to a long double keeps a subnormal: x87's
// does, whatever the mode; 32-bit ARM's flushes it under -ffast-math, before fixfmt sees it.
bool widening_keeps_subnormals() {
  volatile std::uint32_t bits = 1;
  const float smallest = from_bits<float>(std::uint32_t{bits});
  const long double wide = smallest;
  unsigned char bytes[sizeof wide] = {};
  std::memcpy(bytes, &wide, sizeof wide);
  for (const unsigned char byte : bytes) {
    if (byte != 0) {
      return true;
    }
  }
  return false;
}

// Fewer of them for the written number made by hand: every 11th subnormal, and a fifth of the
// other floats.
TEST(FastMath, FloatValuesWrittenAsDoublesRoundTheDoublesShortestDecimalByEveryRule) {
  ASSERT_NO_FATAL_FAILURE(expect_a_reference_for_subnormals());
  if (!widening_keeps_subnormals()) {
    GTEST_SKIP() << "this program's own widening of a float to a long double flushes subnormals "
                    "(the written number is made by hand here, from a float)";
  }
  const std::vector<float_case> cases =
      float_cases(float_stride * slow_build_stride * 5, slow_build_stride * 11);
  std::uint64_t checked = 0;
  EXPECT_EQ(float_mismatches(cases, float_as_double_written, double_shortest, checked),
            std::vector<std::string>());
  std::printf("%zu floats, %llu texts\n", cases.size(), static_cast<unsigned long long>(checked));
}

}  // namespace
