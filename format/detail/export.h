// FIXFMT_API marks what a shared fixfmt library exports: what the public header needs of the
// compiled library, and nothing else (everything is hidden by default).
#ifndef FIXFMT_FORMAT_DETAIL_EXPORT_H
#define FIXFMT_FORMAT_DETAIL_EXPORT_H

#if !defined(FIXFMT_SHARED)
#define FIXFMT_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(FIXFMT_BUILDING)
#define FIXFMT_API __declspec(dllexport)
#else
#define FIXFMT_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define FIXFMT_API __attribute__((visibility("default")))
#else
#define FIXFMT_API
#endif

#endif  // FIXFMT_FORMAT_DETAIL_EXPORT_H
