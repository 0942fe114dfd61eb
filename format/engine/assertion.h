// Assertions at the bounds that the engine's comments state. Off unless the build defines
// FIXFMT_ASSERTIONS (the CMake option of that name; CI's sanitizer builds turn it on), so that a
// release build pays nothing; on, a broken bound stops the program with its place, instead of a
// wrong digit or a carry lost without a trace.
#ifndef FIXFMT_FORMAT_ENGINE_ASSERTION_H
#define FIXFMT_FORMAT_ENGINE_ASSERTION_H

#if defined(FIXFMT_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace fixfmt {
namespace detail {

[[noreturn]] inline void assertion_failed(const char* condition, const char* file,
                                          int line) noexcept {
  std::fprintf(stderr, "%s:%d: fixfmt assertion failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace detail
}  // namespace fixfmt

// Usable in constexpr functions: the failing branch is the only one that is not a constant.
#define FIXFMT_ASSERT(condition) \
  ((condition) ? void(0) : ::fixfmt::detail::assertion_failed(#condition, __FILE__, __LINE__))
#else
#define FIXFMT_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif

#endif  // FIXFMT_FORMAT_ENGINE_ASSERTION_H
