// How much stack each interface takes for a common value (one whose digits the short path
// gives), and for a double's deepest paths, measured on a thread whose stack the test paints and
// reads back afterwards: the common path must run on a small stack, such as a fiber's or a signal
// handler's, and no double may take more than 4 KB.
#include <format/engine/fixed_decimal.h>
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>

// Sanitizers enlarge every frame, so the bounds hold only without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FIXFMT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FIXFMT_TEST_SANITIZED 1
#endif
#endif
#if defined(__linux__) && __has_include(<pthread.h>) && !defined(FIXFMT_TEST_SANITIZED)
#include <pthread.h>
#define FIXFMT_TEST_STACK 1
#endif

namespace {

#if defined(FIXFMT_TEST_STACK)

class null_buffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

class wide_null_buffer : public std::wstreambuf {
 protected:
  std::streamsize xsputn(const wchar_t*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

char buffer[256];
volatile std::size_t sink_size = 0;  // keeps the results alive
null_buffer discard;
std::ostream narrow_stream(&discard);
wide_null_buffer wide_discard;
std::wostream wide_stream(&wide_discard);

void value_as_long_double() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, static_cast<long double>(1234.5678), 2).ptr -
      buffer);
}
void value_as_double() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, 1234.5678, 19).ptr - buffer);
}
void value_as_written() {  // far from a rounding boundary: the exact digits serve
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, fixfmt::as_written(1234.5678), 2).ptr -
      buffer);
}
void value_as_written_near_a_tie() {  // rounded from the shortest decimal, 2.675
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, fixfmt::as_written(2.675), 2).ptr - buffer);
}
void record_to_chars() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, fixfmt::fixed_field(-9.9999, 15, 3)).ptr -
      buffer);
}
void record_to_string() {
  sink_size = fixfmt::to_string(fixfmt::fixed_field(0.125, 10, 2)).size();
}
void narrow_insertion() {
  narrow_stream << fixfmt::fixed_field(1.00009999, 15, 4);
  sink_size = narrow_stream.good() ? 1 : 0;
}
void wide_insertion() {
  wide_stream << fixfmt::fixed_field(1.00009999, 15, 4);
  sink_size = wide_stream.good() ? 1 : 0;
}
void whole_number() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(buffer, buffer + sizeof buffer, 1e300, 2).ptr - buffer);
}
// The exact engine in the room for every long double: the smallest normal one, at decimals that
// show its digits.
char widest_buffer[6000];
void long_value() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(widest_buffer, widest_buffer + sizeof widest_buffer,
                       std::numeric_limits<long double>::min(),
                       std::numeric_limits<long double>::max_exponent10 + 60)
          .ptr -
      widest_buffer);
}

// The deepest paths of a double: the exact engine, for a value whose digits run far past the
// point (1.3e-301 at 1,000 decimals, the smallest subnormal at all 1,074 of its decimals), and the
// largest value, whole.
char long_buffer[1400];
void tiny_double_long() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(long_buffer, long_buffer + sizeof long_buffer, 1.3e-301, 1000).ptr -
      long_buffer);
}
void smallest_double_whole() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(long_buffer, long_buffer + sizeof long_buffer, 4.9406564584124654e-324, 1074)
          .ptr -
      long_buffer);
}
void largest_double() {
  sink_size = static_cast<std::size_t>(
      fixfmt::to_chars(long_buffer, long_buffer + sizeof long_buffer, 1.7976931348623157e308, 20)
          .ptr -
      long_buffer);
}
void largest_double_as_written() {
  sink_size =
      static_cast<std::size_t>(fixfmt::to_chars(long_buffer, long_buffer + sizeof long_buffer,
                                                fixfmt::as_written(1.7976931348623157e308), 20)
                                   .ptr -
                               long_buffer);
}
void tiny_double_narrow_insertion() {
  narrow_stream << fixfmt::fixed_field(1.3e-301, 15, 1000);
  sink_size = narrow_stream.good() ? 1 : 0;
}
void tiny_double_wide_insertion() {
  wide_stream << fixfmt::fixed_field(1.3e-301, 15, 1000);
  sink_size = wide_stream.good() ? 1 : 0;
}

constexpr unsigned char paint = 0xa5;

struct probe {
  void (*work)();
  const unsigned char* stack;  // the thread's painted stack, lowest address first
  std::size_t size;
  std::size_t used;
};

// Runs the work, then reads how deep the paint was overwritten below the probe's own frame. The
// stack is read here, before the thread ends: what the thread's exit takes (its thread-local
// destructors, the lazy binding of their symbols) is not the work's.
void* run_probe(void* argument) {
  auto* const p = static_cast<probe*>(argument);
  volatile char mark = 0;
  const auto top = reinterpret_cast<std::uintptr_t>(&mark);
  p->work();
  std::size_t lowest = 0;
  while (lowest < p->size && p->stack[lowest] == paint) {
    ++lowest;
  }
  const auto deepest = reinterpret_cast<std::uintptr_t>(p->stack + lowest);
  p->used = top > deepest ? static_cast<std::size_t>(top - deepest) : 0;
  return nullptr;
}

// The bytes of stack that `work` used, below the frame that called it.
std::size_t stack_use(void (*work)()) {
  work();  // once first, so that the lazy binding of library calls is not counted
  constexpr std::size_t size = 256 * 1024;
  void* const stack = std::aligned_alloc(4096, size);
  EXPECT_NE(stack, nullptr);
  std::memset(stack, paint, size);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, size);
  probe p{work, static_cast<const unsigned char*>(stack), size, 0};
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attributes, run_probe, &p), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  std::free(stack);
  return p.used;
}

TEST(StackUse, TheCommonPathFitsASmallStack) {
  struct interface {
    const char* name;
    void (*work)();
    std::size_t most;  // bytes
  };
  const interface interfaces[] = {
      {"to_chars(long double)", value_as_long_double, 1024},
      {"to_chars(double), 19 decimals", value_as_double, 1024},
      {"to_chars(as_written(double))", value_as_written, 1024},
      {"to_chars(as_written(2.675))", value_as_written_near_a_tie,
       1024 + sizeof(fixfmt::detail::decimal_digits)},
      {"to_chars(record)", record_to_chars, 1024},
      {"to_chars(1e300), a whole number", whole_number, 1024},
      {"to_string(record)", record_to_string, 2048},
      {"narrow insertion", narrow_insertion, 2048},
      {"wide insertion", wide_insertion, 4096},
  };
  // The bounds are for x86-64. Other processors' calling conventions and registers make the
  // frames larger, each by its own share:
  // - i686: half as much again. Seven registers to work in, and every 64-bit word of the digit
  //   engine's arithmetic takes two of them, so that more of it lives on the stack (the rounding
  //   of 2.675 as written takes about 1,410 bytes there).
  // - s390x: three quarters more. Every frame holds 160 bytes where the functions it calls save
  //   their registers, so that each level of a call chain costs that much more (2.675 as written
  //   takes about 1,720 bytes, 1e300 about 1,520, an insertion about 3,090).
  // - Any other (aarch64, ppc64le, whose frames are about a tenth larger; 32-bit arm, whose are
  //   smaller): a quarter more.
#if defined(__x86_64__) || defined(_M_X64)
  constexpr std::size_t percent = 100;
#elif defined(__i386__) || defined(_M_IX86)
  constexpr std::size_t percent = 150;
#elif defined(__s390x__)
  constexpr std::size_t percent = 175;
#else
  constexpr std::size_t percent = 125;
#endif
  for (const interface& i : interfaces) {
    const std::size_t used = stack_use(i.work);
    std::cout << i.name << ": " << used << " bytes of stack\n";
    EXPECT_LE(used, i.most * percent / 100) << i.name;
  }
  // The deepest paths of a double.
  // 4 KB; where long double is a double-double, a short decimal holds 800 digits (its two doubles
  // may lie far apart), and the exact engine's frame and its caller's each hold one.
  constexpr std::size_t deep =
      4096 + (fixfmt::detail::is_double_double ? 2 * sizeof(fixfmt::detail::decimal_digits) : 0);
  const interface deepest[] = {
      {"to_chars(1.3e-301, 1000)", tiny_double_long, deep},
      {"to_chars(smallest subnormal, 1074)", smallest_double_whole, deep},
      {"to_chars(DBL_MAX, 20)", largest_double, deep},
      {"to_chars(as_written(DBL_MAX), 20)", largest_double_as_written, deep},
      {"narrow insertion of 1.3e-301 at 1000 decimals", tiny_double_narrow_insertion, deep},
      {"wide insertion of 1.3e-301 at 1000 decimals", tiny_double_wide_insertion, deep},
  };
  for (const interface& i : deepest) {
    const std::size_t used = stack_use(i.work);
    std::cout << i.name << ": " << used << " bytes of stack\n";
    EXPECT_LE(used, i.most * percent / 100) << i.name;
  }
  // The exact engine in the room for every long double: at most 10.5 KB, and at least that room
  // (a check of the probe).
  const std::size_t large = stack_use(long_value);
  std::cout << "to_chars(LDBL_MIN), the exact engine in the widest room: " << large
            << " bytes of stack\n";
  EXPECT_LE(large, std::size_t{10752} * percent / 100);
  EXPECT_GE(large, sizeof(fixfmt::detail::long_double_storage));
}

#else

TEST(StackUse, TheCommonPathFitsASmallStack) {
  GTEST_SKIP() << "measured on Linux threads, without sanitizers";
}

#endif

}  // namespace
