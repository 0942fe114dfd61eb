// Writing numbers in fixed notation into a stream: fixed_field against the stream's own
// conversion, snprintf, std::to_chars and, when available, fmt::format_to. Then the same values
// into memory: fixfmt::to_chars against std::to_chars, and a record through fmt::format_to
// against a double with the same width and precision.
#include <format/fixed_field>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#ifdef FIXFMT_BENCH_WITH_FMT
#include <fmt/format.h>
#include <format/fmt>
#endif

namespace {

// A stream buffer that takes everything and keeps nothing. Like a file's, it has a put area, so
// that small writes are copies and only a full area reaches a virtual call.
class discarding_buffer : public std::streambuf {
 public:
  discarding_buffer() { setp(area_, area_ + sizeof area_); }

 protected:
  int_type overflow(int_type c) override {
    setp(area_, area_ + sizeof area_);
    return traits_type::not_eof(c);
  }

 private:
  char area_[4096];
};

struct shape {
  long double value;
  int width;
  int decimals;
};

std::vector<shape> program_shapes() {
  return {{9.9999, 15, 3}, {9.9999, 15, 5}, {3.004, 15, 2}, {1.00009999, 15, 4}, {0.0, 15, 2}};
}

std::vector<shape> random_shapes() {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> values(0.0, 1000.0);
  std::vector<shape> shapes;
  for (int i = 0; i < 1024; ++i) {
    shapes.push_back({values(rng), 15, static_cast<int>(rng() % 7)});
  }
  return shapes;
}

// Money: random whole cents up to 10^9, with 2 decimals.
std::vector<shape> money_shapes() {
  std::mt19937_64 rng(100);
  std::vector<shape> shapes;
  for (int i = 0; i < 1024; ++i) {
    shapes.push_back({static_cast<double>(rng() % 100000000000) / 100, 15, 2});
  }
  return shapes;
}

// Random values in [0, 1000) with 17 decimals.
std::vector<shape> decimals_17_shapes() {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> values(0.0, 1000.0);
  std::vector<shape> shapes;
  for (int i = 0; i < 1024; ++i) {
    shapes.push_back({values(rng), 0, 17});
  }
  return shapes;
}

// Random bit patterns of doubles over the whole exponent range, with 0 to 20 decimals.
std::vector<shape> full_range_shapes() {
  std::mt19937_64 rng(1023);
  std::vector<shape> shapes;
  while (shapes.size() < 1024) {
    const std::uint64_t bits = rng() & 0x7fffffffffffffffu;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) {
      shapes.push_back({value, 0, static_cast<int>(rng() % 21)});
    }
  }
  return shapes;
}

std::vector<shape> long_shapes() {
  return {{2.0L / 3.0L, 0, 50}};
}
std::vector<shape> million_shapes() {
  return {{0.1L, 0, 1000000}};
}

// Runs `write` over the shapes, one shape per iteration, into a discarding stream.
template <class Write>
void run(benchmark::State& state, const std::vector<shape>& shapes, Write write) {
  discarding_buffer buffer;
  std::ostream os(&buffer);
  std::size_t i = 0;
  for (auto _ : state) {
    write(os, shapes[i]);
    i = i + 1 == shapes.size() ? 0 : i + 1;
  }
  benchmark::DoNotOptimize(os.good());
}

void fixed_field(benchmark::State& state, std::vector<shape> (*make)()) {
  run(state, make(), [](std::ostream& os, const shape& s) {
    os << fixfmt::fixed_field(s.value, s.width, s.decimals);
  });
}

void fixed_field_half_even(benchmark::State& state, std::vector<shape> (*make)()) {
  run(state, make(), [](std::ostream& os, const shape& s) {
    os << fixfmt::fixed_field(s.value, s.width, s.decimals, fixfmt::rounding::half_even);
  });
}

// Every rule in turn, one per record.
void fixed_field_every_rule(benchmark::State& state, std::vector<shape> (*make)()) {
  std::size_t rule = 0;
  run(state, make(), [&](std::ostream& os, const shape& s) {
    os << fixfmt::fixed_field(s.value, s.width, s.decimals, fixfmt::rounding_rules[rule]);
    rule = rule + 1 == std::size(fixfmt::rounding_rules) ? 0 : rule + 1;
  });
}

// Rounded as written: the values are doubles.
void fixed_field_as_written(benchmark::State& state, std::vector<shape> (*make)()) {
  run(state, make(), [](std::ostream& os, const shape& s) {
    os << fixfmt::fixed_field(fixfmt::as_written(static_cast<double>(s.value)), s.width,
                              s.decimals);
  });
}

void stream_fixed(benchmark::State& state, std::vector<shape> (*make)()) {
  run(state, make(), [](std::ostream& os, const shape& s) {
    os << std::fixed << std::setprecision(s.decimals) << std::setw(s.width) << s.value;
  });
}

void snprintf_then_write(benchmark::State& state, std::vector<shape> (*make)()) {
  std::vector<char> text(2'000'000);
  run(state, make(), [&](std::ostream& os, const shape& s) {
    const int n = std::snprintf(text.data(), text.size(), "%*.*Lf", s.width, s.decimals, s.value);
    os.write(text.data(), n);
  });
}

void to_chars_then_write(benchmark::State& state, std::vector<shape> (*make)()) {
  std::vector<char> text(2'000'000);
  run(state, make(), [&](std::ostream& os, const shape& s) {
    char* const end = text.data() + text.size();
    const auto result = std::to_chars(text.data(), end, static_cast<double>(s.value),
                                      std::chars_format::fixed, s.decimals);
    const auto size = static_cast<int>(result.ptr - text.data());
    static const char blanks[] = "                                ";
    for (int pad = s.width - size; pad > 0; pad -= static_cast<int>(sizeof blanks - 1)) {
      os.write(blanks, std::min<int>(pad, sizeof blanks - 1));
    }
    os.write(text.data(), size);
  });
}

// Runs `convert(first, last, shape)` over the shapes, into a buffer and no stream.
template <class Convert>
void run_in_memory(benchmark::State& state, const std::vector<shape>& shapes, Convert convert) {
  std::vector<char> text(2'000'000);
  std::size_t i = 0;
  for (auto _ : state) {
    char* const end = convert(text.data(), text.data() + text.size(), shapes[i]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = i + 1 == shapes.size() ? 0 : i + 1;
  }
}

void fixfmt_to_chars(benchmark::State& state, std::vector<shape> (*make)()) {
  run_in_memory(state, make(), [](char* first, char* last, const shape& s) {
    return fixfmt::to_chars(first, last, s.value, s.decimals).ptr;
  });
}

void fixfmt_as_written(benchmark::State& state, std::vector<shape> (*make)()) {
  run_in_memory(state, make(), [](char* first, char* last, const shape& s) {
    return fixfmt::to_chars(first, last, fixfmt::as_written(static_cast<double>(s.value)),
                            s.decimals)
        .ptr;
  });
}

void std_to_chars(benchmark::State& state, std::vector<shape> (*make)()) {
  run_in_memory(state, make(), [](char* first, char* last, const shape& s) {
    return std::to_chars(first, last, static_cast<double>(s.value), std::chars_format::fixed,
                         s.decimals)
        .ptr;
  });
}

#ifdef FIXFMT_BENCH_WITH_FMT
void fmt_record(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt::memory_buffer text;
  run_in_memory(state, make(), [&](char*, char*, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}",
                   fixfmt::fixed_field(s.value, s.width, s.decimals));
    return text.data() + text.size();
  });
}

void fmt_double(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt::memory_buffer text;
  run_in_memory(state, make(), [&](char*, char*, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:{}.{}f}", static_cast<double>(s.value), s.width,
                   s.decimals);
    return text.data() + text.size();
  });
}

void fmt_then_write(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt::memory_buffer text;
  run(state, make(), [&](std::ostream& os, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:{}.{}f}", static_cast<double>(s.value), s.width,
                   s.decimals);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  });
}
#endif

void register_all() {
  struct named_case {
    const char* name;
    std::vector<shape> (*make)();
    bool once;
  };
  const named_case cases[] = {{"program", program_shapes, false},
                              {"random", random_shapes, false},
                              {"money", money_shapes, false},
                              {"decimals_17", decimals_17_shapes, false},
                              {"full_range", full_range_shapes, false},
                              {"decimals_50", long_shapes, false},
                              {"decimals_1000000", million_shapes, true}};
  struct named_method {
    const char* name;
    void (*function)(benchmark::State&, std::vector<shape> (*)());
  };
  const named_method methods[] = {
      {"fixed_field", fixed_field},
      {"fixed_field_half_even", fixed_field_half_even},
      {"fixed_field_every_rule", fixed_field_every_rule},
      {"fixed_field_as_written", fixed_field_as_written},
      {"stream_fixed", stream_fixed},
      {"snprintf", snprintf_then_write},
      {"to_chars", to_chars_then_write},
#ifdef FIXFMT_BENCH_WITH_FMT
      {"fmt_format_to", fmt_then_write},
#endif
      {"memory/fixfmt_to_chars", fixfmt_to_chars},
      {"memory/fixfmt_as_written", fixfmt_as_written},
      {"memory/std_to_chars", std_to_chars},
#ifdef FIXFMT_BENCH_WITH_FMT
      {"memory/fmt_record", fmt_record},
      {"memory/fmt_double", fmt_double},
#endif
  };
  for (const named_case& c : cases) {
    for (const named_method& m : methods) {
      const std::string name = std::string(m.name) + "/" + c.name;
      auto* b = benchmark::RegisterBenchmark(name.c_str(), m.function, c.make);
      if (c.once) {
        b->Iterations(1);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
