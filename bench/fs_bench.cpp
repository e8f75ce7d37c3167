// A save of the largest scheme the tables allow on a FAT image mounted
// through fusefat (a USB stick's file system, without hard links: the save
// renames over the old file and keeps its bytes in memory), beside the same
// save in the build folder's own file system. Both in real time, since the
// flushes to disk are the point. The FAT one is skipped with a message where
// no image can be made or mounted (no /dev/fuse, no fusefat, no dosfstools).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "fat_image.h"
#include "scheme/scheme.h"

namespace {

void saveInto(benchmark::State& state, const std::filesystem::path& folder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    fillFullScheme(scheme);
    if (!saveScheme("7.emp")) state.SkipWithError("the first save failed");
    for (auto _ : state) {
        if (!saveScheme("7.emp")) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size("7.emp")));
    std::filesystem::remove("7.emp");
    std::filesystem::current_path(previous);
}

void BM_SaveLargestSchemeOnFuseFat(benchmark::State& state) {
    FatImage fat;
    if (!fat.why.empty()) {
        state.SkipWithError(("skipped: " + fat.why).c_str());
        for (auto _ : state) {
        }
        return;
    }
    saveInto(state, fat.point);
}
BENCHMARK(BM_SaveLargestSchemeOnFuseFat)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveLargestSchemeInTheBuildFolder(benchmark::State& state) {
    std::string pattern = (std::filesystem::current_path() / "save-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    saveInto(state, pattern);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SaveLargestSchemeInTheBuildFolder)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
