// Insertions on several threads at once: each into its own streams, and all into the standard
// output streams, which the standard lets several threads write at once. fixfmt keeps no state of
// its own per stream, so neither may race. Run under ThreadSanitizer by .ci/run.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <iterator>

#include <cmath>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixfmt::fixed_field;

// What a thread writes: its own mix of records into new streams, the first insertion of each
// stream included.
std::string write_records(int seed) {
  std::string all;
  for (int stream = 0; stream < 50; ++stream) {
    std::ostringstream os;
    for (int i = 0; i < 100; ++i) {
      const double value = std::ldexp(1.0 + seed + i * 0.37, (i % 40) - 20) * (i % 3 ? 1 : -1);
      os << fixed_field(value, 15, i % 9,
                        fixfmt::rounding_rules[i % std::size(fixfmt::rounding_rules)])
         << ' ' << fixed_field(value, 0, 30 + i % 50) << '\n';
    }
    all += os.str();
    all += fixfmt::to_string(fixed_field(seed * 0.125, 8, 2));
  }
  return all;
}

TEST(Threads, WriteTheSameTextAsOneThreadDoes) {
  constexpr int thread_count = 8;
  std::vector<std::string> expected;
  for (int t = 0; t < thread_count; ++t) {
    expected.push_back(write_records(t));
  }
  std::vector<std::string> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back(
        [t, &results] { results[static_cast<std::size_t>(t)] = write_records(t); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < thread_count; ++t) {
    EXPECT_EQ(results[static_cast<std::size_t>(t)], expected[static_cast<std::size_t>(t)])
        << "thread " << t;
  }
}

// A stream buffer that several threads may write at once, as the buffer of a standard stream
// synchronised with C's stdio may be: it counts what it is given, under a lock.
template <class CharT>
class counting_buffer : public std::basic_streambuf<CharT> {
 public:
  std::size_t count() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

 protected:
  using int_type = typename std::basic_streambuf<CharT>::int_type;
  std::streamsize xsputn(const CharT*, std::streamsize n) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    count_ += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
    return c;
  }

 private:
  std::mutex mutex_;
  std::size_t count_ = 0;
};

// Several threads writing records into one standard stream at once, its first insertions
// included. The stream keeps its own state; only its buffer is one that counts instead of
// printing, and is put back afterwards.
template <class CharT>
void write_from_threads(std::basic_ostream<CharT>& stream) {
  constexpr int thread_count = 4;
  constexpr int records = 200;
  const auto record = [](int t, int i) { return fixed_field(t * 1000.0 + i * 0.125, 12, i % 4); };
  std::size_t expected = 0;
  for (int t = 0; t < thread_count; ++t) {
    for (int i = 0; i < records; ++i) {
      expected += fixfmt::to_string(record(t, i)).size();
    }
  }
  counting_buffer<CharT> buffer;
  std::basic_streambuf<CharT>* const original = stream.rdbuf(&buffer);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < records; ++i) {
        stream << record(t, i);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const bool good = stream.good();
  stream.rdbuf(original);
  EXPECT_TRUE(good);
  EXPECT_EQ(buffer.count(), expected);
}

TEST(Threads, WriteToStdCoutAtOnce) {
  write_from_threads(std::cout);
}

TEST(Threads, WriteToStdWcoutAtOnce) {
  write_from_threads(std::wcout);
}

}  // namespace
