// The exception handling of insertions and formatters, compiled once.
#include <format/fronts/exception_hooks.h>

#include <format/detail/exceptions.h>

#include <cstdlib>
#include <ios>

// Where the C++ library unwinds cancelled threads with an exception of its own (GNU libstdc++ on
// POSIX threads), the insertion must let that exception pass.
#if FIXFMT_HAS_EXCEPTIONS && defined(__GLIBCXX__) && defined(__has_include)
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define FIXFMT_HAS_FORCED_UNWIND 1
#endif
#endif
#ifndef FIXFMT_HAS_FORCED_UNWIND
#define FIXFMT_HAS_FORCED_UNWIND 0
#endif
#if FIXFMT_HAS_FORCED_UNWIND && defined(__has_attribute)
#if __has_attribute(no_sanitize)
#define FIXFMT_NO_NULL_CHECK __attribute__((no_sanitize("null")))
#endif
#endif
#ifndef FIXFMT_NO_NULL_CHECK
#define FIXFMT_NO_NULL_CHECK
#endif

namespace fixfmt {
namespace detail {

#if FIXFMT_HAS_EXCEPTIONS

namespace {

// Marks the stream bad, without throwing: an exception already on its way is the one to pass on.
void mark_quietly(void (*mark_bad)(void*), void* stream) {
  try {
    mark_bad(stream);
  } catch (const std::ios_base::failure&) {
    // The original exception is the one to pass on.
  }
}

}  // namespace

// (The cancellation's exception has no object, so the null check of sanitizers, which would
// report the catch clause's binding, is off here.)
FIXFMT_NO_NULL_CHECK void run_guarded(void (*write)(void*), void* write_context,
                                      void (*mark_bad)(void*), bool (*rethrows)(const void*),
                                      void* stream) {
  try {
    write(write_context);
  }
#if FIXFMT_HAS_FORCED_UNWIND
  catch (abi::__forced_unwind&) {
    mark_quietly(mark_bad, stream);
    throw;
  }
#endif
  catch (...) {
    mark_quietly(mark_bad, stream);
    if (rethrows(stream)) {
      throw;
    }
  }
}

void throw_stored(std::exception_ptr error) {
  if (error) {
    std::rethrow_exception(error);
  }
  std::abort();
}

#else

void run_guarded(void (*write)(void*), void* write_context, void (*)(void*), bool (*)(const void*),
                 void*) {
  write(write_context);
}

void throw_stored(std::exception_ptr) {
  std::abort();
}

#endif

}  // namespace detail
}  // namespace fixfmt
