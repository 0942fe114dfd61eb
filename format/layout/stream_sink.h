// A small buffer in front of a stream buffer, so that a number goes out in one or a few writes.
#ifndef FIXFMT_FORMAT_LAYOUT_STREAM_SINK_H
#define FIXFMT_FORMAT_LAYOUT_STREAM_SINK_H

#include "../detail/inline.h"
#include "range_sink.h"

#include <cstddef>
#include <ios>
#include <limits>
#include <streambuf>
#include <string_view>
#include <type_traits>

namespace fixfmt {
namespace detail {

// The free part of a stream buffer's put area, read and advanced from outside it. A stream
// buffer's own sputc stores at pptr() and advances it while pptr() < epptr(); writing a run of
// characters there and advancing past it is the same as that many calls of sputc, without the
// virtual xsputn and the copy. pptr, epptr and pbump are protected: a pointer to each, formed
// through this class derived from the buffer, is a pointer to the base's member and applies to
// any stream buffer.
template <class CharT, class Traits>
struct put_area : std::basic_streambuf<CharT, Traits> {
  using buffer = std::basic_streambuf<CharT, Traits>;

  // The room left in `b`'s put area (none when it has none).
  static std::ptrdiff_t room(buffer* b) noexcept {
    return (b->*&put_area::epptr)() - (b->*&put_area::pptr)();
  }
  // Hands out the next `count` characters of the put area (count at most room(b), and at most
  // INT_MAX) and advances past them.
  static CharT* take(buffer* b, int count) noexcept {
    CharT* const next = (b->*&put_area::pptr)();
    (b->*&put_area::pbump)(count);
    return next;
  }
};

// Collects characters and hands them to a stream buffer in large writes. After the first short
// write it drops everything, as a failed stream's own insertions do. Nothing is written until
// flush(), which the owner calls once at the end.
template <class CharT, class Traits>
class stream_sink {
 public:
  // 512 characters, or 512 bytes of wider ones: a wide insertion's frame stays as small as a
  // narrow one's, at the cost of more writes for a long field (one per 128 wchar_t).
  static constexpr std::size_t capacity = sizeof(CharT) == 1 ? 512 : 512 / sizeof(CharT);
  static_assert(max_direct <= capacity, "put_direct claims its characters in the buffer");

  explicit stream_sink(std::basic_streambuf<CharT, Traits>* buffer) noexcept : buffer_(buffer) {}

  bool failed() const noexcept { return failed_; }

  void put(CharT c) {
    if (size_ == capacity) {
      flush();
    }
    data_[size_++] = c;
  }

  // `count` copies of `c`. A field's padding may pass what a streamsize counts (on a 32-bit
  // platform, an infinity's in the width of an integer part of INT_MAX columns and INT_MAX
  // decimals); it goes out a buffer at a time, so that the stream takes the whole of it or is
  // marked bad where it takes no more.
  void put_repeated(CharT c, long long count) {
    while (count > 0 && !failed_) {
      const std::size_t n = room(
          count < static_cast<long long>(capacity) ? static_cast<std::size_t>(count) : capacity);
      if constexpr (std::is_same_v<CharT, char>) {
        fill_chars(data_ + size_, c, n);
      } else {
        Traits::assign(data_ + size_, n, c);
      }
      size_ += n;
      count -= static_cast<long long>(n);
    }
  }

  // ASCII text, such as digits, in the stream's character type.
  void put_ascii(std::string_view text) {
    while (!text.empty() && !failed_) {
      const std::size_t n = room(text.size());
      if constexpr (std::is_same_v<CharT, char>) {
        Traits::copy(data_ + size_, text.data(), n);
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          data_[size_ + i] = static_cast<CharT>(text[i]);
        }
      }
      size_ += n;
      text.remove_prefix(n);
    }
  }

  // `write` writes `count` (at most max_direct) ASCII characters, straight into the buffer when
  // it holds char.
  template <class Write>
  void put_direct(std::size_t count, Write write) {
    if constexpr (std::is_same_v<CharT, char>) {
      write(claim(static_cast<long long>(count)));  // count <= max_direct < capacity
    } else {
      put_direct_as_text(*this, count, write);
    }
  }

  // The next `count` characters of the output, for the caller to fill (a stream of char), else
  // null: straight in the stream buffer's put area when nothing is held here (so that the order
  // stays) and it has the room, else in this buffer, when it holds that many. The first is
  // merged into the caller; the second, which may write to the stream buffer, is not.
  FIXFMT_INLINE char* claim(long long count) {
    if constexpr (std::is_same_v<CharT, char>) {
      if (size_ == 0 && count > 0 && count <= std::numeric_limits<int>::max() && !failed_ &&
          count <= put_area<CharT, Traits>::room(buffer_)) {
        return put_area<CharT, Traits>::take(buffer_, static_cast<int>(count));
      }
      return claim_held(count);
    }
    return nullptr;
  }

  // Up to `count` characters of free space, flushing first if there is none.
  std::size_t room(std::size_t count) {
    if (size_ == capacity) {
      flush();
    }
    return count < capacity - size_ ? count : capacity - size_;
  }

  // Returns false if any write fell short.
  bool flush() {
    if (size_ != 0 && !failed_) {
      const auto n = static_cast<std::streamsize>(size_);
      failed_ = buffer_->sputn(data_, n) != n;
    }
    size_ = 0;
    return !failed_;
  }

 private:
  FIXFMT_NOINLINE char* claim_held(long long count) {
    if (count < 0 || count > static_cast<long long>(capacity)) {
      return nullptr;
    }
    if (static_cast<long long>(capacity - size_) < count) {
      flush();
    }
    char* const claimed = data_ + size_;
    size_ += static_cast<std::size_t>(count);
    return claimed;
  }

  std::basic_streambuf<CharT, Traits>* buffer_;
  CharT data_[capacity];
  std::size_t size_ = 0;
  bool failed_ = false;
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_LAYOUT_STREAM_SINK_H
