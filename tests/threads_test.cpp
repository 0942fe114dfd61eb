// Insertions on several threads at once, each into its own streams: the per-stream slot that
// remembers the locale is set up concurrently by the first insertions. Run under
// ThreadSanitizer by .ci/run.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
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
      os << fixed_field(value, 15, i % 9, static_cast<fixfmt::rounding>(i % 7)) << ' '
         << fixed_field(value, 0, 30 + i % 50) << '\n';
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

}  // namespace
