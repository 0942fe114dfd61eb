// Whether the translation unit is compiled with exceptions: code built with -fno-exceptions (or
// without /EHsc) can neither throw nor catch.
#ifndef FIXFMT_FORMAT_DETAIL_EXCEPTIONS_H
#define FIXFMT_FORMAT_DETAIL_EXCEPTIONS_H

#ifndef FIXFMT_HAS_EXCEPTIONS
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
#define FIXFMT_HAS_EXCEPTIONS 1
#else
#define FIXFMT_HAS_EXCEPTIONS 0
#endif
#endif

#endif  // FIXFMT_FORMAT_DETAIL_EXCEPTIONS_H
