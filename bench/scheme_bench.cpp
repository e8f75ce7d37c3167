// The largest scheme file the tables allow, encoded, decoded, saved and
// loaded. Saving flushes the file and the folder to disk, which shows in the
// real time; the CPU time is the program's own work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "scheme/scheme.h"

namespace {

// Runs the file benchmarks in a folder of their own.
class DataFolder {
  public:
    DataFolder() {
        previous_ = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "substations-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(folder_);
    }
    ~DataFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

  private:
    std::filesystem::path previous_, folder_;
};

Scheme source;
Scheme target;
std::vector<uint8_t> image(MAX_SCHEME_FILE_SIZE);

void BM_EncodeFullScheme(benchmark::State& state) {
    fillFullScheme(source);
    for (auto _ : state) benchmark::DoNotOptimize(encodeScheme(source, image.data()));
    state.SetBytesProcessed(int64_t(state.iterations()) * MAX_SCHEME_FILE_SIZE);
}
BENCHMARK(BM_EncodeFullScheme);

void BM_DecodeFullScheme(benchmark::State& state) {
    fillFullScheme(source);
    const int length = encodeScheme(source, image.data());
    for (auto _ : state) benchmark::DoNotOptimize(decodeScheme(image.data(), length, target));
    state.SetBytesProcessed(int64_t(state.iterations()) * MAX_SCHEME_FILE_SIZE);
}
BENCHMARK(BM_DecodeFullScheme);

void BM_SaveFullScheme(benchmark::State& state) {
    const BenchmarkScope scope(state);
    DataFolder folder;
    fillFullScheme(scheme);
    for (auto _ : state) {
        if (!saveScheme("1.emp")) state.SkipWithError("saveScheme failed");
    }
}
BENCHMARK(BM_SaveFullScheme)->Unit(benchmark::kMicrosecond);

void BM_LoadFullScheme(benchmark::State& state) {
    const BenchmarkScope scope(state);
    DataFolder folder;
    fillFullScheme(scheme);
    if (!saveScheme("1.emp")) state.SkipWithError("saveScheme failed");
    for (auto _ : state) {
        if (!loadScheme("1.emp") || scheme.cardCount != MAX_CARDS)
            state.SkipWithError("loadScheme failed");
    }
}
BENCHMARK(BM_LoadFullScheme)->Unit(benchmark::kMicrosecond);

}  // namespace
