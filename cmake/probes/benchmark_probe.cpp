// Links only where the Google Benchmark found was built for this compiler's standard library.
#include <benchmark/benchmark.h>

#include <string>

void probe(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::string("fixfmt").size());
  }
}
BENCHMARK(probe)->Name(std::string("probe"));
BENCHMARK_MAIN();
