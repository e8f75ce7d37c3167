// The Windows program beside the Linux one: its start-up to the first frame
// under Wine, and the size of the zip users download. Registered only when
// the Windows build is named (SUBSTATIONS_WINDOWS_PROGRAM, the path of
// substations.exe, with a display and Wine; SUBSTATIONS_WINDOWS_ZIP), as the
// Windows tests do; otherwise the benchmark program has none of them.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double secondsSince(const timespec& start) {
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// The program started by Wine in an empty folder, leaving after its first
// frame. The Wine server is kept running between starts, as on a desktop
// where Wine is already up; the first start, which brings it up, is not
// counted.
void startUnderWine(benchmark::State& state, std::string program) {
    char folder[] = "/tmp/substations-bench-wine-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto run = [&] {
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder) != 0) _exit(127);
            setenv("SUBSTATIONS_FIRST_FRAME_EXIT", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("WINEDEBUG", "-all", 1);
            execlp("wine", "wine", program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    if (!run()) state.SkipWithError("wine could not start the program");
    for (auto _ : state) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        run();
        state.SetIterationTime(secondsSince(start));
    }
    std::filesystem::remove_all(folder);
}

void zipSize(benchmark::State& state, std::string zip) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(zip, error);
    if (error) {
        state.SkipWithError("the zip is missing");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(bytes);
    state.counters["zip_MB"] = double(bytes) / 1e6;
}

const bool registered = [] {
    const char* exe = std::getenv("SUBSTATIONS_WINDOWS_PROGRAM");
    if (exe != nullptr && *exe != 0 && std::getenv("DISPLAY") != nullptr)
        benchmark::RegisterBenchmark("BM_StartupToFirstFrameUnderWine", startUnderWine,
                                     std::string(exe))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    const char* zip = std::getenv("SUBSTATIONS_WINDOWS_ZIP");
    if (zip != nullptr && *zip != 0)
        benchmark::RegisterBenchmark("BM_WindowsZipSize", zipSize, std::string(zip))->Iterations(1);
    return true;
}();

}  // namespace
