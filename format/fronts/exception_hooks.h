// What an exception does inside fixfmt, decided once in the compiled library: the inline code in
// the headers is then the same in programs built with exceptions and without them, as the
// one-definition rule asks of a program that mixes the two.
#ifndef FIXFMT_FORMAT_FRONTS_EXCEPTION_HOOKS_H
#define FIXFMT_FORMAT_FRONTS_EXCEPTION_HOOKS_H

#include "../detail/export.h"

#include <exception>

namespace fixfmt {
namespace detail {

// Runs write(write_context) for an insertion into `stream`, and handles what it throws as the
// stream's own insertions do: mark_bad(stream) sets the stream's badbit (an ios_base::failure that
// this throws is dropped: the original exception is the one to pass on), and the exception is
// passed on if rethrows(stream) says the stream asks for that. The unwinding of a cancelled
// thread always goes on. A library built without exceptions only runs write.
FIXFMT_API void run_guarded(void (*write)(void*), void* write_context, void (*mark_bad)(void*),
                            bool (*rethrows)(const void*), void* stream);

// Throws the exception that `error` holds; a library built without exceptions, or a null `error`
// (which is what std::make_exception_ptr gives where there are none), aborts instead.
[[noreturn]] FIXFMT_API void throw_stored(std::exception_ptr error);

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_EXCEPTION_HOOKS_H
