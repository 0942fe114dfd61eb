// FIXFMT_INLINE asks that a small function of the hot path be merged into its caller, where the
// compiler has a way to say so (its plain `inline` otherwise, as with FIXFMT_PORTABLE_ARITHMETIC).
#ifndef FIXFMT_FORMAT_DETAIL_INLINE_H
#define FIXFMT_FORMAT_DETAIL_INLINE_H

#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(__has_attribute)
#if __has_attribute(always_inline)
#define FIXFMT_INLINE inline __attribute__((always_inline))
#endif
#endif
#if !defined(FIXFMT_INLINE) && !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(_MSC_VER)
#define FIXFMT_INLINE __forceinline
#endif
#ifndef FIXFMT_INLINE
#define FIXFMT_INLINE inline
#endif

// FIXFMT_NOINLINE keeps a slow path out of its caller, where the compiler has a way to say so, so
// that the caller's own budget for merging goes to its fast path.
#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(__has_attribute)
#if __has_attribute(noinline)
#define FIXFMT_NOINLINE __attribute__((noinline))
#endif
#endif
#if !defined(FIXFMT_NOINLINE) && !defined(FIXFMT_PORTABLE_ARITHMETIC) && defined(_MSC_VER)
#define FIXFMT_NOINLINE __declspec(noinline)
#endif
#ifndef FIXFMT_NOINLINE
#define FIXFMT_NOINLINE
#endif

// FIXFMT_LIKELY(condition) tells the compiler that the condition is nearly always true, where it
// has a way to be told, so that the path it guards is laid out as the straight one.
#if !defined(FIXFMT_PORTABLE_ARITHMETIC) && (defined(__GNUC__) || defined(__clang__))
#define FIXFMT_LIKELY(condition) __builtin_expect(static_cast<bool>(condition), 1)
#else
#define FIXFMT_LIKELY(condition) (condition)
#endif

#endif  // FIXFMT_FORMAT_DETAIL_INLINE_H
