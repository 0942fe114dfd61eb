// What the insertion and the formatters' L option take from a locale, its decimal point and
// whether it groups digits, remembered by each thread for the last locale it saw.
#ifndef FIXFMT_FORMAT_FRONTS_LOCALE_MEMO_H
#define FIXFMT_FORMAT_FRONTS_LOCALE_MEMO_H

#include "../layout/digit_grouping.h"

#include <cstring>
#include <ios>
#include <locale>

namespace fixfmt {
namespace detail {

template <class CharT>
struct locale_facts {
  bool groups = false;
  CharT point = CharT('.');
};

template <class CharT>
locale_facts<CharT> read_locale(const std::locale& locale) {
  locale_facts<CharT> facts;
  if (has_numpunct<CharT>(locale)) {
    facts.groups = !digit_grouping<CharT>(locale).sizes.empty();
    facts.point = std::use_facet<std::numpunct<CharT>>(locale).decimal_point();
  }
  return facts;
}

// GCC on MinGW emulates thread-local storage, and frees a thread's storage before the destructors
// of its thread-local objects run: the locale that the memo below holds would be released from
// freed memory as the thread ends. There the facts are read on every insertion instead.
#if defined(__MINGW32__) && defined(__GNUC__) && !defined(__clang__)
inline constexpr bool thread_locale_memo = false;
#else
inline constexpr bool thread_locale_memo = true;
#endif

// What the insertion needs of a stream's locale, whether it groups digits and its decimal point,
// remembered by each thread for the last locale it saw: the facets are consulted when the locale
// changes, not on every insertion. The memo is the thread's own, so insertions into one stream
// from several threads share nothing of fixfmt's.
//
// A locale is a handle to shared facets: the same handle bytes are the same locale. The thread
// keeps a copy of the last locale, which keeps those facets alive, so that a later locale cannot
// come back with the same bytes while the memo still names them.
//
// That copy has a destructor, which runs as the thread ends, and insertions may come later still:
// from another thread-local object's destructor, or, on the main thread, from a static object's
// destructor or an atexit handler. The memo itself has none, so it outlives the copy and knows
// that it is gone; from then on the thread reads the facts on every insertion.
template <class CharT>
struct locale_memo {
  unsigned char key[sizeof(std::locale)];  // the bytes of the locale held by `held`
  locale_facts<CharT> facts;
  bool known;
  bool gone;  // the held copy has been destroyed

  // Constant-initialized and trivially destructible: no guard on the common path, and there at
  // every point of the thread's life.
  static inline thread_local locale_memo last{};
};

template <class CharT>
struct held_locale {
  std::locale locale;
  ~held_locale() {
    locale_memo<CharT>::last.known = false;
    locale_memo<CharT>::last.gone = true;
  }
};

// Reads the facts of a locale that is not the one remembered, and remembers it while the thread
// can still hold it.
template <class CharT>
locale_facts<CharT> remember_locale(const std::locale& current) {
  locale_memo<CharT>& memo = locale_memo<CharT>::last;
  if (memo.gone) {
    return read_locale<CharT>(current);  // the held copy must not be touched, nor made anew
  }
  thread_local held_locale<CharT> held{std::locale::classic()};
  if (!memo.known || !(held.locale == current)) {
    memo.facts = read_locale<CharT>(current);
    held.locale = current;
  }
  std::memcpy(memo.key, &held.locale, sizeof held.locale);
  memo.known = true;
  return memo.facts;
}

template <class CharT>
locale_facts<CharT> locale_facts_of(const std::locale& current) {
  if constexpr (thread_locale_memo) {
    const locale_memo<CharT>& memo = locale_memo<CharT>::last;
    if (memo.known && std::memcmp(memo.key, &current, sizeof current) == 0) {
      return memo.facts;
    }
    return remember_locale<CharT>(current);
  } else {
    return read_locale<CharT>(current);
  }
}

// The stream's locale facts. libstdc++ lends a reference to the stream's locale (a documented
// extension); elsewhere it is copied, which costs two updates of its reference count.
template <class CharT>
locale_facts<CharT> stream_locale(const std::ios_base& ios) {
#if defined(__GLIBCXX__)
  return locale_facts_of<CharT>(ios._M_getloc());
#else
  return locale_facts_of<CharT>(ios.getloc());
#endif
}

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_FRONTS_LOCALE_MEMO_H
