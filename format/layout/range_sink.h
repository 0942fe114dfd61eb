// Sinks that write characters into memory: a caller's character range, or a string.
#ifndef FIXFMT_FORMAT_LAYOUT_RANGE_SINK_H
#define FIXFMT_FORMAT_LAYOUT_RANGE_SINK_H

#include "../detail/buffer_functions.h"
#include "../detail/inline.h"
#include "../engine/assertion.h"
#include "../engine/digit_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// The most characters that a sink's put_direct is asked to take at once.
constexpr std::size_t max_direct = 64;

// The largest count of characters: a field's size saturates here, and no sink can hold it.
constexpr long long max_count = std::numeric_limits<long long>::max();

// a + b, for two counts of characters (0 or more), or max_count when the sum would pass it: a
// stream's width may be as large as streamsize holds, and a field adds its sign, digits, point
// and decimals to it.
constexpr long long add_counts(long long a, long long b) noexcept {
  return b > max_count - a ? max_count : a + b;
}

// a * b, for a count of characters and a small factor (1 or more), saturating as add_counts does.
constexpr long long multiply_counts(long long a, int b) noexcept {
  return a > max_count / b ? max_count : a * b;
}

// Writes `count` copies of `c` at `out`: a run of up to 32 (a field's padding, or the decimals of
// a value too small to show, most often) in overlapping stores from both ends, or a few, a longer
// one by memset.
inline void fill_chars(char* out, char c, std::size_t count) noexcept {
  const std::uint64_t run = 0x0101010101010101u * static_cast<unsigned char>(c);
  if (count > 16) {
    if (count > 32) {
      std::memset(out, c, count);
      return;
    }
    std::memcpy(out, &run, 8);  // 17 to 32: two words from each end
    std::memcpy(out + 8, &run, 8);
    std::memcpy(out + count - 16, &run, 8);
    std::memcpy(out + count - 8, &run, 8);
  } else if (count >= 4) {
    if (count >= 8) {
      std::memcpy(out, &run, 8);
      std::memcpy(out + count - 8, &run, 8);
    } else {
      std::memcpy(out, &run, 4);
      std::memcpy(out + count - 4, &run, 4);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = c;
    }
  }
}

// Copies `count` characters from `text` to `out`: up to 16 (a field's few digits, a point and
// decimals, an exponent) in overlapping words from both ends, in line, a longer run by memcpy.
inline void copy_chars(char* out, const char* text, std::size_t count) noexcept {
  if (count > 16) {
    std::memcpy(out, text, count);
  } else if (count >= 8) {
    char first[8];
    char last[8];
    std::memcpy(first, text, 8);
    std::memcpy(last, text + count - 8, 8);
    std::memcpy(out, first, 8);
    std::memcpy(out + count - 8, last, 8);
  } else if (count >= 4) {
    char first[4];
    char last[4];
    std::memcpy(first, text, 4);
    std::memcpy(last, text + count - 4, 4);
    std::memcpy(out, first, 4);
    std::memcpy(out + count - 4, last, 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = text[i];
    }
  }
}

// Writes copies of `c` over the first `count` characters at `out` (count below 32) but the last
// where the count is odd, which the caller writes itself; with no branch on the count: one store
// of 16, 8, 4 and 2 characters for each of those bits of it, the larger first, and the stores of
// the bits it lacks into a scratch run instead. For a short run whose length changes from call to
// call (a value too small to show at random counts of decimals), where fill_chars's choice of
// stores is mispredicted about as often as the length changes. Nothing is written past
// out + count.
FIXFMT_INLINE void fill_even_run(char* out, char c, std::size_t count) noexcept {
  FIXFMT_ASSERT(count < 32);
  const std::uint64_t run = 0x0101010101010101u * static_cast<unsigned char>(c);
  char scratch[16];
  // The store of 2^k characters goes after those of the higher bits: at count with its k + 1
  // lowest bits cleared.
  char* const sixteen = (count & 16) != 0 ? out : scratch;
  std::memcpy(sixteen, &run, 8);
  std::memcpy(sixteen + 8, &run, 8);
  char* const eight = (count & 8) != 0 ? out + (count & 16) : scratch;
  std::memcpy(eight, &run, 8);
  char* const four = (count & 4) != 0 ? out + (count & 24) : scratch;
  std::memcpy(four, &run, 4);
  char* const two = (count & 2) != 0 ? out + (count & 28) : scratch;
  std::memcpy(two, &run, 2);
}

// put_direct for a sink that cannot hand out char memory: the characters are written into a
// small buffer first, then put as ASCII text.
template <class Sink, class Write>
void put_direct_as_text(Sink& sink, std::size_t count, Write write) {
  char text[max_direct];
  write(text);
  sink.put_ascii(std::string_view(text, count));
}

// Writes into [first, last) and never past it: what does not fit is dropped, whole, and the sink
// is failed from then on. Characters of another type than char take ASCII text widened.
template <class CharT>
class basic_range_sink {
  static constexpr bool narrow = std::is_same_v<CharT, char>;

 public:
  basic_range_sink(CharT* first, CharT* last) noexcept : next_(first), last_(last) {}

  bool failed() const noexcept { return failed_; }
  CharT* next() const noexcept { return next_; }

  void put(CharT c) noexcept {
    if (fits(1)) {
      *next_++ = c;
    }
  }
  void put_repeated(CharT c, long long count) noexcept {
    if (count > 0 && fits(count)) {
      if constexpr (narrow) {
        fill_chars(next_, c, static_cast<std::size_t>(count));
      } else {
        std::fill_n(next_, count, c);
      }
      next_ += count;
    }
  }
  void put_ascii(std::string_view text) noexcept {
    if (!text.empty() && fits(static_cast<long long>(text.size()))) {
      if constexpr (narrow) {
        std::memcpy(next_, text.data(), text.size());
      } else {
        std::copy(text.begin(), text.end(), next_);
      }
      next_ += text.size();
    }
  }
  // `write` writes `count` characters straight into a range of char.
  template <class Write>
  FIXFMT_INLINE void put_direct(std::size_t count, Write write) {
    if constexpr (narrow) {
      if (count > 0 && fits(static_cast<long long>(count))) {
        write(next_);
        next_ += count;
      }
    } else {
      put_direct_as_text(*this, count, write);
    }
  }

  // A field that it cannot hand out whole does not fit: the layout then writes no part of it.
  static constexpr bool claim_or_fail = true;

  // The next `count` characters of the range, for the caller to fill, or null (nothing taken, and
  // the sink failed) when they do not fit.
  CharT* claim(long long count) noexcept {
    if (failed_ || count < 0 || count > last_ - next_) {
      failed_ = true;
      return nullptr;
    }
    CharT* const claimed = next_;
    next_ += count;
    return claimed;
  }

 private:
  bool fits(long long count) noexcept {
    failed_ = failed_ || count > last_ - next_;
    return !failed_;
  }

  CharT* next_;
  CharT* last_;
  bool failed_ = false;
};

using range_sink = basic_range_sink<char>;

// Writes into memory that a sink has handed out whole (claim), with no checks.
class claimed_sink {
 public:
  // `sign_in_place`: whether the layout stores the sign with no branch (put_in_place).
  explicit claimed_sink(char* out, bool sign_in_place = true) noexcept
      : next_(out), sign_in_place_(sign_in_place) {}

  bool failed() const noexcept { return false; }
  bool sign_in_place() const noexcept { return sign_in_place_; }
  char* next() const noexcept { return next_; }
  void skip(std::size_t count) noexcept { next_ += count; }

  void put(char c) noexcept { *next_++ = c; }
  // `c` at the next place, which is taken where `keep` says, else left to the next character.
  void put_in_place(char c, bool keep) noexcept {
    *next_ = c;
    next_ += keep ? 1 : 0;
  }
  FIXFMT_INLINE void put_repeated(char c, long long count) noexcept {
    if (count > 0) {
      fill_chars(next_, c, static_cast<std::size_t>(count));
      next_ += count;
    }
  }
  void put_ascii(std::string_view text) noexcept {
    copy_chars(next_, text.data(), text.size());
    next_ += text.size();
  }
  template <class Write>
  FIXFMT_INLINE void put_direct(std::size_t count, Write write) {
    write(next_);
    next_ += count;
  }

 private:
  char* next_;
  bool sign_in_place_;
};

// Appends to a string of any character type; ASCII text is widened.
template <class CharT>
class basic_string_sink {
 public:
  explicit basic_string_sink(std::basic_string<CharT>& out) noexcept : out_(out) {}

  bool failed() const noexcept { return false; }
  void put(CharT c) { out_.push_back(c); }
  void put_repeated(CharT c, long long count) {
    if (count > 0) {
      out_.append(static_cast<std::size_t>(count), c);
    }
  }
  void put_ascii(std::string_view text) { out_.append(text.begin(), text.end()); }
  // `write` writes `count` (at most max_direct) ASCII characters, straight into the string when
  // it holds char.
  template <class Write>
  FIXFMT_INLINE void put_direct(std::size_t count, Write write) {
    if constexpr (std::is_same_v<CharT, char>) {
      if (char* const out = claim(static_cast<long long>(count))) {
        write(out);
        return;
      }
    }
    put_direct_as_text(*this, count, write);  // widened, or failing as a string that is full
  }

  // `count` more characters at the end of a string of char, for the caller to fill; null for a
  // count that no string holds, whose characters then go one run at a time (and fail there).
  char* claim(long long count) {
    static_assert(std::is_same_v<CharT, char>, "only a string of char hands out its memory");
    const std::size_t size = out_.size();
    if (count < 0 || static_cast<unsigned long long>(count) > out_.max_size() - size) {
      return nullptr;
    }
    out_.resize(size + static_cast<std::size_t>(count));
    return &out_[size];
  }

 private:
  std::basic_string<CharT>& out_;
};

using string_sink = basic_string_sink<char>;

// Appends to a caller's buffer or output through its buffer functions: a whole field of char into
// the room of one claim, else run by run; ASCII text widened for other character types.
template <class CharT>
class basic_buffer_sink {
 public:
  basic_buffer_sink(void* buffer, const basic_buffer_functions<CharT>& functions) noexcept
      : buffer_(buffer), functions_(functions) {}

  bool failed() const noexcept { return false; }
  void put(CharT c) { functions_.append(buffer_, &c, 1); }
  void put_repeated(CharT c, long long count) {
    CharT run[max_direct];
    std::fill_n(run, max_direct, c);
    for (; count > 0; count -= static_cast<long long>(max_direct)) {
      append(run, std::min(static_cast<std::size_t>(count), max_direct));
    }
  }
  void put_ascii(std::string_view text) {
    if constexpr (std::is_same_v<CharT, char>) {
      append(text.data(), text.size());
    } else {
      CharT wide[max_direct];
      while (!text.empty()) {
        const std::size_t n = std::min(text.size(), max_direct);
        std::copy(text.data(), text.data() + n, wide);
        append(wide, n);
        text.remove_prefix(n);
      }
    }
  }
  template <class Write>
  FIXFMT_INLINE void put_direct(std::size_t count, Write write) {
    put_direct_as_text(*this, count, write);
  }

  // `count` more characters at the buffer's end, for the caller to fill, or null, nothing taken.
  CharT* claim(long long count) {
    if (count < 0 ||
        static_cast<unsigned long long>(count) > std::numeric_limits<std::size_t>::max()) {
      return nullptr;
    }
    return functions_.claim(buffer_, static_cast<std::size_t>(count));
  }

 private:
  void append(const CharT* text, std::size_t count) {
    if (count != 0) {
      functions_.append(buffer_, text, count);
    }
  }

  void* buffer_;
  basic_buffer_functions<CharT> functions_;
};

using buffer_sink = basic_buffer_sink<char>;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_RANGE_SINK_H
