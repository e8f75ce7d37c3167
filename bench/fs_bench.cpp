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
#include <fstream>
#include <string>

#include "bench_support.h"
#include "scheme/scheme.h"

namespace {

bool isMounted(const std::filesystem::path& point) {
    std::ifstream mounts("/proc/mounts");
    std::string device, where;
    std::string rest;
    while (mounts >> device >> where && std::getline(mounts, rest)) {
        if (where == point.string()) return true;
    }
    return false;
}

// A FAT image in a folder of the build folder, mounted read-write through
// fusefat while the benchmarks run.
class FatImage {
  public:
    FatImage() {
        std::string pattern = (std::filesystem::current_path() / "fat-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            why = "cannot make a folder for the image";
            return;
        }
        folder_ = pattern;
        point = folder_ / "mnt";
        std::filesystem::create_directory(point);
        const std::string image = (folder_ / "fat.img").string();
        if (!std::filesystem::exists("/dev/fuse")) {
            why = "/dev/fuse is missing";
        } else if (std::system(("truncate -s 64M '" + image + "' && mkfs.vfat '" + image +
                                "' >/dev/null 2>&1")
                                   .c_str()) != 0) {
            why = "mkfs.vfat (dosfstools) could not make the image";
        } else if (std::system(
                       ("fusefat -o rw+ '" + image + "' '" + point.string() + "' >/dev/null 2>&1")
                           .c_str()) != 0 ||
                   !isMounted(point)) {
            why = "fusefat could not mount the image";
        }
    }
    ~FatImage() {
        if (isMounted(point)) {
            if (std::system(("fusermount -u '" + point.string() + "' 2>/dev/null").c_str()) != 0 &&
                std::system(("fusermount -u -z '" + point.string() + "' 2>/dev/null").c_str()) != 0) {
                std::fprintf(stderr, "could not unmount %s\n", point.string().c_str());
            }
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path point;
    std::string why;  // empty when mounted

  private:
    std::filesystem::path folder_;
};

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
