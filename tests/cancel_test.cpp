// Cancelling a thread that is blocked inside an insertion: the unwinding that cancellation uses
// passes through the insertion, which marks its stream bad, as the stream's own insertions do.
#include <format/fixed_field>

#include <gtest/gtest.h>

#if defined(__GLIBC__) && defined(__GLIBCXX__)  // the test below, where it runs
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#endif

// AddressSanitizer's runtime cannot follow the unwinding of a cancelled thread through a frame
// with a stack array (its own check fails, with or without fixfmt), so the test runs without it.
#if defined(__SANITIZE_ADDRESS__)
#define FIXFMT_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIXFMT_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && defined(__GLIBCXX__) && !defined(FIXFMT_TEST_UNDER_ASAN) && \
    FIXFMT_HAS_EXCEPTIONS

// Writes straight to a file descriptor, with no buffer: write() is a cancellation point.
class descriptor_buffer : public std::streambuf {
 public:
  explicit descriptor_buffer(int fd) : fd_(fd) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::streamsize done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, text + done, static_cast<std::size_t>(count - done));
      if (n <= 0) {
        break;
      }
      done += n;
    }
    return done;
  }
  int_type overflow(int_type c) override {
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  int fd_;
};

struct writer_state {
  int fd;
  bool through_fixfmt;  // else straight to the buffer: the control
  std::atomic<bool> started{false};
  std::atomic<bool> unwound{false};
  std::atomic<bool> stream_bad{false};
};

// Notes, as the stack unwinds, whether the stream was marked bad.
struct unwind_witness {
  std::ostream& os;
  writer_state& state;
  ~unwind_witness() {
    state.stream_bad = os.bad();
    state.unwound = true;
  }
};

void* write_forever(void* argument) {
  auto& state = *static_cast<writer_state*>(argument);
  descriptor_buffer buffer(state.fd);
  std::ostream os(&buffer);
  const unwind_witness witness{os, state};
  state.started = true;
  if (state.through_fixfmt) {
    os << fixfmt::fixed_field(1.5, 100'000'000, 2);  // far more than a pipe holds: it blocks
  } else {
    const std::string block(1 << 20, 'x');
    while (buffer.sputn(block.data(), static_cast<std::streamsize>(block.size())) > 0) {
    }
  }
  return nullptr;
}

// Starts a writer, cancels it once it is blocked, and waits for it.
void cancel_blocked_writer(writer_state& state) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  state.fd = fds[1];
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, write_forever, &state), 0);
  while (!state.started) {
    std::this_thread::yield();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // until the pipe is full
  ASSERT_EQ(pthread_cancel(thread), 0);
  void* result = nullptr;
  ASSERT_EQ(pthread_join(thread, &result), 0);
  EXPECT_EQ(result, PTHREAD_CANCELED);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(Cancellation, UnwindsThroughABlockedInsertionAndMarksTheStreamBad) {
  writer_state control;
  control.through_fixfmt = false;
  cancel_blocked_writer(control);
  if (!control.unwound) {
    // Static glibc on some targets (ppc64le) ends a cancelled thread without unwinding it.
    GTEST_SKIP() << "this platform does not unwind cancelled threads at all";
  }
  writer_state state;
  state.through_fixfmt = true;
  cancel_blocked_writer(state);
  EXPECT_TRUE(state.unwound);
  EXPECT_TRUE(state.stream_bad);
}

#else

TEST(Cancellation, UnwindsThroughABlockedInsertionAndMarksTheStreamBad) {
  GTEST_SKIP() << "thread cancellation by unwinding is a glibc and libstdc++ matter, needs "
                  "exceptions, and AddressSanitizer cannot follow it";
}

#endif

}  // namespace
