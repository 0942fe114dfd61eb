// Sinks that write characters into memory: a caller's character range, or a string.
#ifndef FIXFMT_FORMAT_DETAIL_RANGE_SINK_H
#define FIXFMT_FORMAT_DETAIL_RANGE_SINK_H

#include <cstring>
#include <string>
#include <string_view>

namespace fixfmt {
namespace detail {

// Writes into [first, last) and never past it: what does not fit is dropped, whole, and the sink
// is failed from then on.
class range_sink {
 public:
  range_sink(char* first, char* last) noexcept : next_(first), last_(last) {}

  bool failed() const noexcept { return failed_; }
  char* next() const noexcept { return next_; }

  void put(char c) noexcept {
    if (fits(1)) {
      *next_++ = c;
    }
  }
  void put_repeated(char c, long long count) noexcept {
    if (count > 0 && fits(count)) {
      std::memset(next_, c, static_cast<std::size_t>(count));
      next_ += count;
    }
  }
  void put_ascii(std::string_view text) noexcept {
    if (!text.empty() && fits(static_cast<long long>(text.size()))) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
    }
  }

 private:
  bool fits(long long count) noexcept {
    failed_ = failed_ || count > last_ - next_;
    return !failed_;
  }

  char* next_;
  char* last_;
  bool failed_ = false;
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

 private:
  std::basic_string<CharT>& out_;
};

using string_sink = basic_string_sink<char>;

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_DETAIL_RANGE_SINK_H
