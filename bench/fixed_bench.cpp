// Writing numbers in fixed notation into a stream: fixed_field against the stream's own
// conversion, snprintf, std::to_chars and, when available, fmt::format_to. Then the same values
// into memory: fixfmt::to_chars against std::to_chars and, when available, double-conversion's
// fixed conversion, and a record through fmt::format_to against a double with the same width and
// precision. Only the speed is compared with double-conversion: it rounds by its own rule. Then
// reading: fixfmt::from_chars of amounts of cents as text against std::from_chars into a double.
#include <format/fixed_field>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "value_sets.h"

#ifdef FIXFMT_BENCH_WITH_FMT
#include <fmt/format.h>
#include <format/fmt>
#endif
#ifdef FIXFMT_BENCH_WITH_DOUBLE_CONVERSION
#include <double-conversion/double-to-string.h>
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

// A value with its width and decimals. The forms that take a double read it from `stored`, kept
// beside the value, so that no conversion from long double is timed with them.
struct shape {
  long double value;
  int width;
  int decimals;
  double stored = 0;
};

// The shapes with their values stored as doubles too.
std::vector<shape> with_doubles(std::vector<shape> shapes) {
  for (shape& s : shapes) {
    s.stored = static_cast<double>(s.value);
  }
  return shapes;
}

// Whether `text(s)`, a contender's text for each shape, is as long as fixfmt's for it; if not,
// the benchmark is skipped with the reason, as not comparable. Their digits may differ from
// fixfmt's only at exact binary ties, which they round to even, and that never changes the count
// of characters; a count that differs is a field cut short ({fmt} writes at most 767 decimals).
template <class Text>
bool writes_whole_fields(benchmark::State& state, const std::vector<shape>& shapes, const char* who,
                         bool padded, Text text) {
  for (const shape& s : shapes) {
    const std::size_t theirs = text(s).size();
    const std::size_t ours =
        fixfmt::to_string(fixfmt::fixed_field(s.stored, padded ? s.width : 0, s.decimals)).size();
    if (theirs != ours) {
      const std::string why = std::string(who) + " writes " + std::to_string(theirs) +
                              " characters where fixfmt writes " + std::to_string(ours);
      state.SkipWithError(why.c_str());
      return false;
    }
  }
  return true;
}

// Values in each random case: 1024 unless --values=N says otherwise. A processor's branch predictor
// can learn a cycle of 1024 values by heart and so favours branchy code; with many more (16384
// and up), every value is new to it, as in a program's own stream of values.
std::size_t case_values = 1024;

std::vector<shape> program_shapes() {
  return {{9.9999, 15, 3}, {9.9999, 15, 5}, {3.004, 15, 2}, {1.00009999, 15, 4}, {0.0, 15, 2}};
}

std::vector<shape> random_shapes() {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> values(0.0, 1000.0);
  std::vector<shape> shapes;
  for (std::size_t i = 0; i < case_values; ++i) {
    shapes.push_back({values(rng), 15, static_cast<int>(rng() % 7)});
  }
  return shapes;
}

// Money: random whole cents up to 10^9, with 2 decimals.
std::vector<shape> money_shapes() {
  std::mt19937_64 rng(100);
  std::vector<shape> shapes;
  for (std::size_t i = 0; i < case_values; ++i) {
    shapes.push_back({static_cast<double>(rng() % 100000000000) / 100, 15, 2});
  }
  return shapes;
}

// Random values in [0, 1000) with 17 decimals.
std::vector<shape> decimals_17_shapes() {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> values(0.0, 1000.0);
  std::vector<shape> shapes;
  for (std::size_t i = 0; i < case_values; ++i) {
    shapes.push_back({values(rng), 0, 17});
  }
  return shapes;
}

// case_values doubles with random significands and biased exponents from [low, high), those that
// `keep` takes, each with 0 to `most_decimals` decimals.
template <class Keep>
std::vector<shape> random_doubles(std::uint64_t seed, unsigned low, unsigned high,
                                  int most_decimals, Keep keep) {
  std::mt19937_64 rng(seed);
  std::vector<shape> shapes;
  while (shapes.size() < case_values) {
    const std::uint64_t exponent = low + rng() % (high - low);
    const std::uint64_t bits = exponent << 52 | (rng() & ((std::uint64_t{1} << 52) - 1));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (keep(value)) {
      shapes.push_back({value, 0, static_cast<int>(rng() % (most_decimals + 1))});
    }
  }
  return shapes;
}

constexpr auto any_value = [](double) { return true; };

// Doubles over the whole exponent range, with 0 to 20 decimals.
std::vector<shape> full_range_shapes() {
  return random_doubles(1023, 0, 2047, 20, any_value);
}

// Doubles below 2^-64 (down to the subnormals), with 0 to 20 decimals: values too small to show,
// which round to zero.
std::vector<shape> tiny_shapes() {
  return random_doubles(64, 0, 1023 - 64, 20, any_value);
}

// Doubles between 1e-10 and 1e15, with 0 to 18 decimals.
std::vector<shape> mid_range_shapes() {
  return random_doubles(1015, 1023 - 34, 1023 + 50, 18,
                        [](double value) { return value >= 1e-10 && value < 1e15; });
}

// Doubles from 2^64 up to 2^199 (about 8e59), with 0 to 6 decimals: integer parts longer than a
// word.
std::vector<shape> large_shapes() {
  return random_doubles(6460, 1023 + 64, 1023 + 199, 6, any_value);
}

std::vector<shape> long_shapes() {
  return {{2.0L / 3.0L, 0, 50}};
}
std::vector<shape> million_shapes() {
  return {{0.1L, 0, 1000000}};
}

// Runs `write` over the shapes, one shape per iteration, into a discarding stream.
template <class Write>
void run(benchmark::State& state, std::vector<shape> made, Write write) {
  const std::vector<shape> shapes = with_doubles(std::move(made));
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
    os << fixfmt::fixed_field(fixfmt::as_written(s.stored), s.width, s.decimals);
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

// std::to_chars of the double, in a buffer as large as the benchmark's.
std::string std_to_chars_text(const shape& s) {
  const std::size_t size = 2'000'000;
  std::string text(size, '\0');
  const auto result =
      std::to_chars(&text[0], &text[0] + size, s.stored, std::chars_format::fixed, s.decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

void to_chars_then_write(benchmark::State& state, std::vector<shape> (*make)()) {
  std::vector<char> text(2'000'000);
  const std::vector<shape> shapes = with_doubles(make());
  if (!writes_whole_fields(state, shapes, "std::to_chars", false, std_to_chars_text)) {
    return;
  }
  run(state, shapes, [&](std::ostream& os, const shape& s) {
    char* const end = text.data() + text.size();
    const auto result =
        std::to_chars(text.data(), end, s.stored, std::chars_format::fixed, s.decimals);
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
void run_in_memory(benchmark::State& state, std::vector<shape> made, Convert convert) {
  const std::vector<shape> shapes = with_doubles(std::move(made));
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

// The same values as doubles, through the double form.
void fixfmt_to_chars_double(benchmark::State& state, std::vector<shape> (*make)()) {
  run_in_memory(state, make(), [](char* first, char* last, const shape& s) {
    return fixfmt::to_chars(first, last, s.stored, s.decimals).ptr;
  });
}

void fixfmt_as_written(benchmark::State& state, std::vector<shape> (*make)()) {
  run_in_memory(state, make(), [](char* first, char* last, const shape& s) {
    return fixfmt::to_chars(first, last, fixfmt::as_written(s.stored), s.decimals).ptr;
  });
}

void std_to_chars(benchmark::State& state, std::vector<shape> (*make)()) {
  const std::vector<shape> shapes = with_doubles(make());
  if (!writes_whole_fields(state, shapes, "std::to_chars", false, std_to_chars_text)) {
    return;
  }
  run_in_memory(state, shapes, [](char* first, char* last, const shape& s) {
    return std::to_chars(first, last, s.stored, std::chars_format::fixed, s.decimals).ptr;
  });
}

#ifdef FIXFMT_BENCH_WITH_DOUBLE_CONVERSION
// Its fixed conversion serves values below 1e60 with up to 100 decimals; a case with any other
// is left out.
void double_conversion_fixed(benchmark::State& state, std::vector<shape> (*make)()) {
  using converter = double_conversion::DoubleToStringConverter;
  const std::vector<shape> shapes = with_doubles(make());
  for (const shape& s : shapes) {
    if (!(std::fabs(s.stored) < 1e60) || s.decimals > converter::kMaxFixedDigitsAfterPoint) {
      state.SkipWithError("beyond double-conversion's fixed conversion");
      return;
    }
  }
  const converter& convert = converter::EcmaScriptConverter();
  run_in_memory(state, shapes, [&](char* first, char* last, const shape& s) {
    double_conversion::StringBuilder text(first, static_cast<int>(last - first));
    convert.ToFixed(s.stored, s.decimals, &text);
    return first + text.position();
  });
}
#endif

#ifdef FIXFMT_BENCH_WITH_FMT
void fmt_record_on(benchmark::State& state, std::vector<shape> shapes) {
  fmt::memory_buffer text;
  run_in_memory(state, std::move(shapes), [&](char*, char*, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}",
                   fixfmt::fixed_field(s.value, s.width, s.decimals));
    return text.data() + text.size();
  });
}

// {fmt}'s text of the double with the record's width and decimals.
std::string fmt_text(const shape& s) {
  return fmt::format("{:{}.{}f}", s.stored, s.width, s.decimals);
}

void fmt_double_on(benchmark::State& state, std::vector<shape> made) {
  fmt::memory_buffer text;
  const std::vector<shape> shapes = with_doubles(std::move(made));
  if (!writes_whole_fields(state, shapes, "{fmt}", true, fmt_text)) {
    return;
  }
  run_in_memory(state, shapes, [&](char*, char*, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:{}.{}f}", s.stored, s.width, s.decimals);
    return text.data() + text.size();
  });
}

// The same into a plain character buffer, through {fmt}'s output iterator of char*.
void fmt_record_chars_on(benchmark::State& state, std::vector<shape> shapes) {
  run_in_memory(state, std::move(shapes), [](char* first, char*, const shape& s) {
    return fmt::format_to(first, "{}", fixfmt::fixed_field(s.value, s.width, s.decimals));
  });
}

void fmt_double_chars_on(benchmark::State& state, std::vector<shape> made) {
  const std::vector<shape> shapes = with_doubles(std::move(made));
  if (!writes_whole_fields(state, shapes, "{fmt}", true, fmt_text)) {
    return;
  }
  run_in_memory(state, shapes, [](char* first, char*, const shape& s) {
    return fmt::format_to(first, "{:{}.{}f}", s.stored, s.width, s.decimals);
  });
}

// The same over a case's shapes.
void fmt_record(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt_record_on(state, make());
}
void fmt_double(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt_double_on(state, make());
}
void fmt_record_chars(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt_record_chars_on(state, make());
}
void fmt_double_chars(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt_double_chars_on(state, make());
}

void fmt_then_write(benchmark::State& state, std::vector<shape> (*make)()) {
  fmt::memory_buffer text;
  const std::vector<shape> shapes = with_doubles(make());
  if (!writes_whole_fields(state, shapes, "{fmt}", true, fmt_text)) {
    return;
  }
  run(state, shapes, [&](std::ostream& os, const shape& s) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:{}.{}f}", s.stored, s.width, s.decimals);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  });
}
#endif

#ifdef FIXFMT_BENCH_WITH_FMT
// 16,384 amounts k / 1000, k uniform in [-10^8, 10^8), into a fmt::memory_buffer: {fmt}'s double
// against fixfmt::rounded under half up and half even, by "{:.2f}" and "{:.6e}".
std::vector<double> amounts() {
  std::mt19937_64 rng(2027);
  std::uniform_int_distribution<long long> k(-100000000, 99999999);
  std::vector<double> values(16384);
  for (double& value : values) {
    value = static_cast<double>(k(rng)) / 1000;
  }
  return values;
}

template <class Format>
void run_amounts(benchmark::State& state, Format format) {
  const std::vector<double> values = amounts();
  fmt::memory_buffer text;
  std::size_t i = 0;
  for (auto _ : state) {
    text.clear();
    format(text, values[i]);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
    i = i + 1 == values.size() ? 0 : i + 1;
  }
}

// Under half even, the texts are {fmt}'s own: checked before timing.
bool same_as_fmt(benchmark::State& state, const char* request) {
  for (const double value : amounts()) {
    if (fmt::format(fmt::runtime(request), fixfmt::rounded(value, fixfmt::rounding::half_even)) !=
        fmt::format(fmt::runtime(request), value)) {
      state.SkipWithError("rounded's half-even text differs from {fmt}'s");
      return false;
    }
  }
  return true;
}

void register_amounts() {
  const auto min = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  for (const char* request : {"{:.2f}", "{:.6e}"}) {
    const std::string suffix = request[3] == '2' ? "2f" : "6e";
    benchmark::RegisterBenchmark(
        ("amounts/fmt_double_" + suffix).c_str(),
        [request](benchmark::State& state) {
          run_amounts(state, [request](fmt::memory_buffer& text, double x) {
            fmt::format_to(fmt::appender(text), fmt::runtime(request), x);
          });
        })
        ->ComputeStatistics("min", min);
    for (const fixfmt::rounding rule : {fixfmt::rounding::half_up, fixfmt::rounding::half_even}) {
      const std::string name = rule == fixfmt::rounding::half_up ? "half_up_" : "half_even_";
      benchmark::RegisterBenchmark(
          ("amounts/rounded_" + name + suffix).c_str(),
          [request, rule](benchmark::State& state) {
            if (!same_as_fmt(state, request)) {
              return;
            }
            run_amounts(state, [request, rule](fmt::memory_buffer& text, double x) {
              fmt::format_to(fmt::appender(text), fmt::runtime(request), fixfmt::rounded(x, rule));
            });
          })
          ->ComputeStatistics("min", min);
    }
  }
}
#endif

// The sets of 16,384 values (value_sets.h), through to_chars of a double and as written under
// each rule, and std::to_chars. Before timing, fixfmt's half-even texts are checked against
// std::to_chars's (the tests check every rule against the exact references).
template <class Convert>
void run_on_set(benchmark::State& state, const std::vector<fixfmt_bench::sample>& set,
                Convert convert) {
  std::vector<char> text(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    char* const end = convert(text.data(), text.data() + text.size(), set[i]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = i + 1 == set.size() ? 0 : i + 1;
  }
}

bool same_as_std_to_chars(benchmark::State& state, const std::vector<fixfmt_bench::sample>& set) {
  char ours[4096];
  char theirs[4096];
  for (const fixfmt_bench::sample& s : set) {
    const auto a = fixfmt::to_chars(ours, ours + sizeof ours, s.value, s.decimals,
                                    fixfmt::rounding::half_even);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, s.value, std::chars_format::fixed,
                                 s.decimals);
    if (std::string_view(ours, static_cast<std::size_t>(a.ptr - ours)) !=
        std::string_view(theirs, static_cast<std::size_t>(b.ptr - theirs))) {
      state.SkipWithError("fixfmt's half-even text differs from std::to_chars's");
      return false;
    }
  }
  return true;
}

void register_sets() {
  for (const fixfmt_bench::named_set& named : fixfmt_bench::value_sets) {
    const std::string prefix = std::string("sets/") + named.name + "/";
    const auto make = named.make;
    const auto min = [](const std::vector<double>& times) {
      return *std::min_element(times.begin(), times.end());
    };
    benchmark::RegisterBenchmark((prefix + "std_to_chars").c_str(), [make](
                                                                        benchmark::State& state) {
      const auto set = make();
      run_on_set(state, set, [](char* first, char* last, const fixfmt_bench::sample& s) {
        return std::to_chars(first, last, s.value, std::chars_format::fixed, s.decimals).ptr;
      });
    })->ComputeStatistics("min", min);
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      const std::string rule_name = std::to_string(static_cast<int>(rule));
      benchmark::RegisterBenchmark(
          (prefix + "to_chars/" + rule_name).c_str(),
          [make, rule](benchmark::State& state) {
            const auto set = make();
            if (rule == fixfmt::rounding::half_even && !same_as_std_to_chars(state, set)) {
              return;
            }
            run_on_set(state, set, [rule](char* first, char* last, const fixfmt_bench::sample& s) {
              return fixfmt::to_chars(first, last, s.value, s.decimals, rule).ptr;
            });
          })
          ->ComputeStatistics("min", min);
      benchmark::RegisterBenchmark(
          (prefix + "as_written/" + rule_name).c_str(),
          [make, rule](benchmark::State& state) {
            const auto set = make();
            run_on_set(state, set, [rule](char* first, char* last, const fixfmt_bench::sample& s) {
              return fixfmt::to_chars(first, last, fixfmt::as_written(s.value), s.decimals, rule)
                  .ptr;
            });
          })
          ->ComputeStatistics("min", min);
    }
    // The record inserted into a stream (one that discards), in a width of 15, under half up and
    // half even.
    for (const fixfmt::rounding rule : {fixfmt::rounding::half_up, fixfmt::rounding::half_even}) {
      benchmark::RegisterBenchmark(
          (prefix + "insertion/" + std::to_string(static_cast<int>(rule))).c_str(),
          [make, rule](benchmark::State& state) {
            const auto set = make();
            discarding_buffer buffer;
            std::ostream os(&buffer);
            std::size_t i = 0;
            for (auto _ : state) {
              os << fixfmt::fixed_field(set[i].value, 15, set[i].decimals, rule);
              i = i + 1 == set.size() ? 0 : i + 1;
            }
            benchmark::DoNotOptimize(os.good());
          })
          ->ComputeStatistics("min", min);
    }
#ifdef FIXFMT_BENCH_WITH_FMT
    // {fmt}: the record with a width of 15 against {fmt}'s own double in the same field, into
    // its memory buffer and into a char*.
    const auto padded = [make] {
      std::vector<shape> shapes;
      for (const fixfmt_bench::sample& s : make()) {
        shapes.push_back({s.value, 15, s.decimals});
      }
      return shapes;
    };
    const std::pair<const char*, void (*)(benchmark::State&, std::vector<shape>)> fmt_forms[] = {
        {"fmt_record", fmt_record_on},
        {"fmt_double", fmt_double_on},
        {"fmt_record_chars", fmt_record_chars_on},
        {"fmt_double_chars", fmt_double_chars_on}};
    for (const auto& [name, form] : fmt_forms) {
      benchmark::RegisterBenchmark((prefix + name).c_str(), [padded,
                                                             form = form](benchmark::State& state) {
        form(state, padded());
      })->ComputeStatistics("min", min);
    }
#endif
  }
}

// Long expansions through the exact engine: long doubles whose exact decimals run to thousands
// (the smallest subnormal, the smallest normal, 2^-10000 * 1.x and random significands at
// exponents below -6000), at 2,000 to 16,445 decimals, each rule against std::to_chars of the
// same long double; and doubles at 1,000 decimals (1.3e-301 and such) against std::to_chars of
// the double. Before timing, the half-even texts are checked against std::to_chars's.
const int long_decimals[] = {2000, 4000, 8000, 16445};

std::vector<long double> long_values() {
  std::vector<long double> values = {std::numeric_limits<long double>::denorm_min(),
                                     std::numeric_limits<long double>::min(),
                                     std::ldexp(1.4142135623730950488L, -10000)};
  std::mt19937_64 rng(41);
  while (values.size() < 8) {
    const auto significand = static_cast<long double>(rng() | std::uint64_t{1} << 63);
    const int exponent = -6000 - static_cast<int>(rng() % 10000);
    values.push_back(std::ldexp(significand, exponent - 64));
  }
  return values;
}

const double long_doubles[] = {1.3e-301, 2.2250738585072014e-308, 4.9406564584124654e-324,
                               7.1e-290};

template <class Value, class Convert>
void run_long(benchmark::State& state, const std::vector<Value>& values, Convert convert) {
  std::vector<char> text(40000);
  std::size_t i = 0;
  for (auto _ : state) {
    char* const end = convert(text.data(), text.data() + text.size(), values[i]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = i + 1 == values.size() ? 0 : i + 1;
  }
}

template <class Value>
bool long_same_as_std_to_chars(benchmark::State& state, const std::vector<Value>& values,
                               int decimals) {
  std::vector<char> ours(40000);
  std::vector<char> theirs(40000);
  for (const Value value : values) {
    const auto a = fixfmt::to_chars(ours.data(), ours.data() + ours.size(), value, decimals,
                                    fixfmt::rounding::half_even);
    const auto b = std::to_chars(theirs.data(), theirs.data() + theirs.size(), value,
                                 std::chars_format::fixed, decimals);
    if (a.ec != std::errc() || b.ec != std::errc() ||
        std::string_view(ours.data(), static_cast<std::size_t>(a.ptr - ours.data())) !=
            std::string_view(theirs.data(), static_cast<std::size_t>(b.ptr - theirs.data()))) {
      state.SkipWithError("fixfmt's half-even text differs from std::to_chars's");
      return false;
    }
  }
  return true;
}

template <class Value>
void register_long_of(const std::string& prefix, const std::vector<Value>& values, int decimals) {
  const auto min = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  benchmark::RegisterBenchmark((prefix + "std_to_chars").c_str(), [values, decimals](
                                                                      benchmark::State& state) {
    run_long(state, values, [decimals](char* first, char* last, Value value) {
      return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
    });
  })->ComputeStatistics("min", min);
  for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
    benchmark::RegisterBenchmark(
        (prefix + "to_chars/" + std::to_string(static_cast<int>(rule))).c_str(),
        [values, decimals, rule](benchmark::State& state) {
          if (rule == fixfmt::rounding::half_even &&
              !long_same_as_std_to_chars(state, values, decimals)) {
            return;
          }
          run_long(state, values, [decimals, rule](char* first, char* last, Value value) {
            return fixfmt::to_chars(first, last, value, decimals, rule).ptr;
          });
        })
        ->ComputeStatistics("min", min);
  }
}

void register_long() {
  for (const int decimals : long_decimals) {
    register_long_of("long/" + std::to_string(decimals) + "/", long_values(), decimals);
  }
  register_long_of("long/double_1000/",
                   std::vector<double>(std::begin(long_doubles), std::end(long_doubles)), 1000);
}

// The precision forms on sets of 16,384 values from a fixed seed, each against to_chars of the
// same doubles at a count of decimals, under half_up, half_even and floor:
//   - significant(n), n uniform in 1 to 12, of values uniform in [0, 1) * 10^(uniform 0 to 7),
//     against the count of decimals that the form writes (which gives the same digits, but for a
//     value of 10^n or more, whose digits past the n-th the form makes zeros: there 0 decimals);
//   - increment(5, 2) of k / 100, k uniform in [-5 * 10^7, 5 * 10^7), against 2 decimals.
struct form_sample {
  double value;
  int digits;    // significant(digits)
  int decimals;  // the decimals of its text
};

std::vector<form_sample> significant_set() {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<form_sample> set;
  while (set.size() < fixfmt_bench::set_size) {
    const double value = unit(rng) * std::pow(10.0, static_cast<double>(rng() % 8));
    const int digits = 1 + static_cast<int>(rng() % 12);
    const std::string text = fixfmt::to_string(value, fixfmt::significant(digits));
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    set.push_back({value, digits, decimals});
  }
  return set;
}

std::vector<form_sample> cents_set() {
  std::mt19937_64 rng(6);
  std::uniform_int_distribution<long long> cents(-50000000, 49999999);
  std::vector<form_sample> set;
  while (set.size() < fixfmt_bench::set_size) {
    set.push_back({static_cast<double>(cents(rng)) / 100, 0, 2});
  }
  return set;
}

template <class Convert>
void run_on_forms(benchmark::State& state, const std::vector<form_sample>& set, Convert convert) {
  char text[4096];
  std::size_t i = 0;
  for (auto _ : state) {
    char* const end = convert(text, text + sizeof text, set[i]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = i + 1 == set.size() ? 0 : i + 1;
  }
}

void register_forms() {
  const auto min = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  const fixfmt::rounding rules[] = {fixfmt::rounding::half_up, fixfmt::rounding::half_even,
                                    fixfmt::rounding::floor};
  for (const fixfmt::rounding rule : rules) {
    const std::string rule_name = std::to_string(static_cast<int>(rule));
    benchmark::RegisterBenchmark(
        ("forms/significant/" + rule_name).c_str(),
        [rule](benchmark::State& state) {
          const auto set = significant_set();
          run_on_forms(state, set, [rule](char* first, char* last, const form_sample& s) {
            return fixfmt::to_chars(first, last, s.value, fixfmt::significant(s.digits), rule).ptr;
          });
        })
        ->ComputeStatistics("min", min);
    benchmark::RegisterBenchmark(
        ("forms/significant_decimals/" + rule_name).c_str(),
        [rule](benchmark::State& state) {
          const auto set = significant_set();
          run_on_forms(state, set, [rule](char* first, char* last, const form_sample& s) {
            return fixfmt::to_chars(first, last, s.value, s.decimals, rule).ptr;
          });
        })
        ->ComputeStatistics("min", min);
    benchmark::RegisterBenchmark(
        ("forms/increment_5_2/" + rule_name).c_str(),
        [rule](benchmark::State& state) {
          const auto set = cents_set();
          run_on_forms(state, set, [rule](char* first, char* last, const form_sample& s) {
            return fixfmt::to_chars(first, last, s.value, fixfmt::increment(5, 2), rule).ptr;
          });
        })
        ->ComputeStatistics("min", min);
    benchmark::RegisterBenchmark(
        ("forms/increment_decimals/" + rule_name).c_str(),
        [rule](benchmark::State& state) {
          const auto set = cents_set();
          run_on_forms(state, set, [rule](char* first, char* last, const form_sample& s) {
            return fixfmt::to_chars(first, last, s.value, s.decimals, rule).ptr;
          });
        })
        ->ComputeStatistics("min", min);
  }
}

// Parsing: 16,384 amounts of k cents, k uniform in [-5 * 10^7, 5 * 10^7), as "%.2f" texts, read
// by fixfmt::from_chars into long long cents at scale 2 under each rule, and by std::from_chars
// into a double. The texts lie one after another in one buffer, as in a file being read.
struct cents_texts {
  std::string buffer;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // where each text starts, its length
  std::vector<long long> cents;
};

cents_texts make_cents_texts() {
  std::mt19937_64 rng(2027);
  std::uniform_int_distribution<long long> cents(-50000000, 49999999);
  cents_texts out;
  for (int i = 0; i < 16384; ++i) {
    const long long k = cents(rng);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(k) / 100);
    out.spans.emplace_back(out.buffer.size(), static_cast<std::size_t>(length));
    out.buffer.append(text, static_cast<std::size_t>(length));
    out.cents.push_back(k);
  }
  return out;
}

template <class Parse>
void run_parse(benchmark::State& state, const cents_texts& texts, Parse parse) {
  const char* const base = texts.buffer.data();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& span = texts.spans[i];
    parse(base + span.first, base + span.first + span.second);
    i = i + 1 == texts.spans.size() ? 0 : i + 1;
  }
}

void register_parse() {
  const auto min = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  benchmark::RegisterBenchmark("parse/std_from_chars", [](benchmark::State& state) {
    const cents_texts texts = make_cents_texts();
    run_parse(state, texts, [](const char* first, const char* last) {
      double value = 0;
      const auto result = std::from_chars(first, last, value);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(result.ptr);
    });
  })->ComputeStatistics("min", min);
  for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
    const std::string name = "parse/from_chars/" + std::to_string(static_cast<int>(rule));
    benchmark::RegisterBenchmark(name.c_str(), [rule](benchmark::State& state) {
      const cents_texts texts = make_cents_texts();
      for (std::size_t i = 0; i < texts.spans.size(); ++i) {
        long long units = 0;
        const char* const first = texts.buffer.data() + texts.spans[i].first;
        fixfmt::from_chars(first, first + texts.spans[i].second, units, 2, rule);
        if (units != texts.cents[i]) {
          state.SkipWithError("fixfmt::from_chars read other cents than were printed");
          return;
        }
      }
      run_parse(state, texts, [rule](const char* first, const char* last) {
        long long units = 0;
        const auto result = fixfmt::from_chars(first, last, units, 2, rule);
        benchmark::DoNotOptimize(units);
        benchmark::DoNotOptimize(result.ptr);
      });
    })->ComputeStatistics("min", min);
  }
}

// Writing amounts: the same 16,384 amounts of k cents, written with 2 decimals by
// fixfmt::to_chars of fixfmt::scaled(k, 2), and by std::to_chars of the double k / 100 in fixed
// notation. Before timing, each amount's text is checked against the other's.
template <class Write>
void run_scaled(benchmark::State& state, const std::vector<long long>& cents, Write write) {
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const std::to_chars_result result = write(buffer, buffer + sizeof buffer, cents[i]);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::DoNotOptimize(buffer);
    i = i + 1 == cents.size() ? 0 : i + 1;
  }
}

void register_scaled() {
  const auto min = [](const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
  };
  const auto as_double = [](char* first, char* last, long long k) {
    return std::to_chars(first, last, static_cast<double>(k) / 100, std::chars_format::fixed, 2);
  };
  const auto as_scaled = [](char* first, char* last, long long k) {
    return fixfmt::to_chars(first, last, fixfmt::scaled(k, 2), 2);
  };
  benchmark::RegisterBenchmark("scaled/std_to_chars", [as_double](benchmark::State& state) {
    run_scaled(state, make_cents_texts().cents, as_double);
  })->ComputeStatistics("min", min);
  benchmark::RegisterBenchmark("scaled/to_chars", [as_double, as_scaled](benchmark::State& state) {
    const std::vector<long long> cents = make_cents_texts().cents;
    for (const long long k : cents) {
      char ours[64];
      char theirs[64];
      const auto a = as_scaled(ours, ours + sizeof ours, k);
      const auto b = as_double(theirs, theirs + sizeof theirs, k);
      if (std::string_view(ours, static_cast<std::size_t>(a.ptr - ours)) !=
          std::string_view(theirs, static_cast<std::size_t>(b.ptr - theirs))) {
        state.SkipWithError("fixfmt::scaled wrote other text than std::to_chars of the double");
        return;
      }
    }
    run_scaled(state, cents, as_scaled);
  })->ComputeStatistics("min", min);
}

struct named_case {
  const char* name;
  std::vector<shape> (*make)();
};
// Every case runs for the benchmark's minimum time, the longest too: one run of it alone is too
// short to time reliably.
const named_case cases[] = {
    {"program", program_shapes},       {"random", random_shapes},
    {"money", money_shapes},           {"decimals_17", decimals_17_shapes},
    {"full_range", full_range_shapes}, {"mid_range", mid_range_shapes},
    {"large", large_shapes},           {"tiny", tiny_shapes},
    {"decimals_50", long_shapes},      {"decimals_1000000", million_shapes}};

void register_all() {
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
      {"memory/fixfmt_to_chars_double", fixfmt_to_chars_double},
      {"memory/fixfmt_as_written", fixfmt_as_written},
      {"memory/std_to_chars", std_to_chars},
#ifdef FIXFMT_BENCH_WITH_DOUBLE_CONVERSION
      {"memory/double_conversion", double_conversion_fixed},
#endif
#ifdef FIXFMT_BENCH_WITH_FMT
      {"memory/fmt_record", fmt_record},
      {"memory/fmt_double", fmt_double},
      {"memory/fmt_record_chars", fmt_record_chars},
      {"memory/fmt_double_chars", fmt_double_chars},
#endif
  };
  for (const named_case& c : cases) {
    for (const named_method& m : methods) {
      const std::string name = std::string(m.name) + "/" + c.name;
      // With repetitions, the fastest of them too: on a shared machine, the run that others
      // disturbed least.
      benchmark::RegisterBenchmark(name.c_str(), m.function, c.make)
          ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
          });
    }
  }
}

// The ratios that compare fixfmt with the others, from the times of this run: the fastest of the
// repetitions when there are several.
struct ratio {
  const char* label;
  const char* numerator;
  const char* denominator;
};
const ratio ratios[] = {
    {"to_chars(double) / std::to_chars", "memory/fixfmt_to_chars_double", "memory/std_to_chars"},
    {"to_chars(double) / double-conversion", "memory/fixfmt_to_chars_double",
     "memory/double_conversion"},
    {"to_chars(long double) / std::to_chars", "memory/fixfmt_to_chars", "memory/std_to_chars"},
    {"as written / std::to_chars", "memory/fixfmt_as_written", "memory/std_to_chars"},
    {"insertion / stream's own", "fixed_field", "stream_fixed"},
    {"insertion / snprintf", "fixed_field", "snprintf"},
    {"insertion / std::to_chars, padded", "fixed_field", "to_chars"},
    {"insertion / fmt::format_to", "fixed_field", "fmt_format_to"},
    {"{fmt} record / {fmt} double", "memory/fmt_record", "memory/fmt_double"},
    {"{fmt} record / {fmt} double, into char*", "memory/fmt_record_chars",
     "memory/fmt_double_chars"},
    {"half even / half up", "fixed_field_half_even", "fixed_field"},
    {"every rule / half up", "fixed_field_every_rule", "fixed_field"},
    {"as written / half up", "fixed_field_as_written", "fixed_field"},
    {"as written / stream's own", "fixed_field_as_written", "stream_fixed"},
};

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  ratio_reporter() : ConsoleReporter(OO_None) {}  // plain text, for logs and the README

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!run.error_occurred && (single || run.aggregate_name == "min")) {
        std::string name = run.run_name.str();
        name = name.substr(0, name.find("/iterations:"));
        times_[name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    finalize_cases(out);
    finalize_sets(out);
    finalize_long(out);
    finalize_parse(out);
    finalize_scaled(out);
    finalize_amounts(out);
  }

 private:
  // A table's cell: the ratio of two times, or "-" where either is missing (0).
  static void put_cell(std::ostream& out, double top, double bottom) {
    out << ' ';
    if (top > 0 && bottom > 0) {
      out << std::fixed << std::setprecision(2) << top / bottom;
    } else {
      out << '-';
    }
    out << " |";
  }

  // The time of a benchmark of this run, 0 where it did not run.
  double time_of(const std::string& name) const {
    const auto at = times_.find(name);
    return at != times_.end() ? at->second : 0;
  }

  void put_ratio(std::ostream& out, const std::string& top, const std::string& bottom) const {
    put_cell(out, time_of(top), time_of(bottom));
  }

  // Each rule's time on every set against std::to_chars's, and the slowest rule against half up.
  void finalize_sets(std::ostream& out) const {
    if (times_.count("sets/money/std_to_chars") == 0 &&
        times_.count("sets/full_range/std_to_chars") == 0) {
      return;  // the sets were not run (a filter left them out)
    }
    out << "\nsets of " << fixfmt_bench::set_size
        << " values: against std::to_chars (below 1: fixfmt is faster)\n| rule |";
    for (const fixfmt_bench::named_set& set : fixfmt_bench::value_sets) {
      out << ' ' << set.name << " |";
    }
    out << "\n";
    const char* const rule_names[] = {"half_up",     "half_even",      "half_down",
                                      "toward_zero", "away_from_zero", "ceiling",
                                      "floor",       "half_ceiling",   "half_floor"};
    for (const char* form : {"to_chars", "as_written"}) {
      for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
        const int index = static_cast<int>(rule);
        out << "| " << form << ' ' << rule_names[index] << " |";
        for (const fixfmt_bench::named_set& set : fixfmt_bench::value_sets) {
          const std::string prefix = std::string("sets/") + set.name + "/";
          put_ratio(out, prefix + form + "/" + std::to_string(index), prefix + "std_to_chars");
        }
        out << "\n";
      }
      out << "| " << form << " slowest rule / half up |";
      for (const fixfmt_bench::named_set& set : fixfmt_bench::value_sets) {
        const std::string prefix = std::string("sets/") + set.name + "/" + form + "/";
        double slowest = 0;
        for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
          slowest = std::max(slowest, time_of(prefix + std::to_string(static_cast<int>(rule))));
        }
        put_cell(out, slowest, time_of(prefix + "0"));
      }
      out << "\n";
    }
#ifdef FIXFMT_BENCH_WITH_FMT
    for (const char* into : {"", "_chars"}) {
      out << "| {fmt} record / {fmt} double, width 15" << (*into != '\0' ? ", into char*" : "")
          << " |";
      for (const fixfmt_bench::named_set& set : fixfmt_bench::value_sets) {
        const std::string prefix = std::string("sets/") + set.name + "/fmt_";
        put_ratio(out, prefix + "record" + into, prefix + "double" + into);
      }
      out << "\n";
    }
#endif
  }

  // Each rule's time on the long expansions against std::to_chars's of the same values.
  void finalize_long(std::ostream& out) const {
    if (times_.count("long/2000/std_to_chars") == 0 &&
        times_.count("long/double_1000/std_to_chars") == 0) {
      return;
    }
    out << "\nlong expansions: to_chars / std::to_chars (below 1: fixfmt is faster)\n| rule |";
    std::vector<std::string> columns;
    for (const int decimals : long_decimals) {
      columns.push_back(std::to_string(decimals));
    }
    columns.push_back("double_1000");
    for (const std::string& column : columns) {
      out << ' ' << column << " |";
    }
    out << "\n";
    const char* const rule_names[] = {"half_up",     "half_even",      "half_down",
                                      "toward_zero", "away_from_zero", "ceiling",
                                      "floor",       "half_ceiling",   "half_floor"};
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      const int index = static_cast<int>(rule);
      out << "| " << rule_names[index] << " |";
      for (const std::string& column : columns) {
        const std::string prefix = "long/" + column + "/";
        put_ratio(out, prefix + "to_chars/" + std::to_string(index), prefix + "std_to_chars");
      }
      out << "\n";
    }
  }

  // Each rule's time to read the cents against std::from_chars's to read a double.
  void finalize_parse(std::ostream& out) const {
    if (times_.count("parse/std_from_chars") == 0) {
      return;
    }
    out << "\nreading cents: fixfmt::from_chars at scale 2 / std::from_chars of a double (below 1: "
           "fixfmt is faster)\n";
    const char* const rule_names[] = {"half_up",     "half_even",      "half_down",
                                      "toward_zero", "away_from_zero", "ceiling",
                                      "floor",       "half_ceiling",   "half_floor"};
    for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
      const std::string index = std::to_string(static_cast<int>(rule));
      out << "| " << rule_names[static_cast<int>(rule)] << " |";
      put_ratio(out, "parse/from_chars/" + index, "parse/std_from_chars");
      out << "\n";
    }
  }

  // A scaled integer's text against std::to_chars's of the double.
  void finalize_scaled(std::ostream& out) const {
    if (times_.count("scaled/std_to_chars") == 0) {
      return;
    }
    out << "\nwriting cents: fixfmt::to_chars(scaled(k, 2), 2) / std::to_chars of k / 100 with 2 "
           "decimals (below 1: fixfmt is faster)\n| scaled |";
    put_ratio(out, "scaled/to_chars", "scaled/std_to_chars");
    out << "\n";
  }

  // rounded against {fmt}'s double on the amounts.
  void finalize_amounts(std::ostream& out) const {
    if (times_.count("amounts/fmt_double_2f") == 0 && times_.count("amounts/fmt_double_6e") == 0) {
      return;
    }
    out << "\namounts: rounded / {fmt}'s double (below 1: fixfmt is faster)\n| rule | {:.2f} | "
           "{:.6e} |\n";
    for (const char* rule : {"half_up", "half_even"}) {
      out << "| " << rule << " |";
      for (const char* suffix : {"2f", "6e"}) {
        put_ratio(out, std::string("amounts/rounded_") + rule + "_" + suffix,
                  std::string("amounts/fmt_double_") + suffix);
      }
      out << "\n";
    }
  }

  void finalize_cases(std::ostream& out) const {
    const bool any_case = std::any_of(times_.begin(), times_.end(), [](const auto& time) {
      return time.first.rfind("sets/", 0) != 0 && time.first.rfind("parse/", 0) != 0 &&
             time.first.rfind("scaled/", 0) != 0 && time.first.rfind("amounts/", 0) != 0;
    });
    if (!any_case) {
      return;  // only the sets were run
    }
    out << "\nratios (below 1: fixfmt is faster)\n| ratio |";
    for (const named_case& c : cases) {
      out << ' ' << c.name << " |";
    }
    out << "\n";
    for (const ratio& r : ratios) {
      out << "| " << r.label << " |";
      for (const named_case& c : cases) {
        put_ratio(out, std::string(r.numerator) + "/" + c.name,
                  std::string(r.denominator) + "/" + c.name);
      }
      out << "\n";
    }
  }

  std::map<std::string, double> times_;
};

}  // namespace

// Takes --values=N (the values in each random case, 1 or more) out of the arguments, which then
// go to the benchmark library. False, with a message, for a bad count.
bool take_values_option(int& argc, char** argv) {
  constexpr std::string_view option = "--values=";
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (i > 0 && argument.substr(0, option.size()) == option) {
      const std::string_view count = argument.substr(option.size());
      std::size_t value = 0;
      const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
      if (error != std::errc() || end != count.data() + count.size() || value == 0 ||
          value > 100000000) {
        std::fprintf(stderr, "fixed_bench: --values takes a count from 1 to 100000000\n");
        return false;
      }
      case_values = value;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return true;
}

int main(int argc, char** argv) {
  if (!take_values_option(argc, argv)) {
    return 2;
  }
  register_all();
  register_sets();
  register_long();
  register_forms();
  register_parse();
  register_scaled();
#ifdef FIXFMT_BENCH_WITH_FMT
  register_amounts();
#endif
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
