// The data folder on a network share beside the same folder on the local
// disk: start-up to the main screen with 100 substations, and opening a
// scheme with and without its lock, so the time the lock adds shows. The
// folders come from SUBSTATIONS_SHARE_BENCH_FOLDERS ("label=path,..."), which
// bench/share_bench.sh sets after mounting the share; without it these
// benchmarks are not registered.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "scheme/scheme.h"

namespace {

double secondsBetween(const timespec& a, const timespec& b) {
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}

// The program started in the folder with SUBSTATIONS_FIRST_FRAME_EXIT set,
// so it ends right after presenting the main screen.
void startupToMainScreen(benchmark::State& state, const std::string& folder) {
    const char* program = std::getenv("SUBSTATIONS_PROGRAM");
    if (program == nullptr || std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("set DISPLAY and SUBSTATIONS_PROGRAM to the built program");
        return;
    }
    for (auto _ : state) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            // The credit line at the end is not the benchmark's output.
            if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
            setenv("SUBSTATIONS_FIRST_FRAME_EXIT", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        clock_gettime(CLOCK_MONOTONIC, &end);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not start and end cleanly in the folder");
            return;
        }
        state.SetIterationTime(secondsBetween(start, end));
    }
}

// Opening scheme 1 of the folder as the editor does, with its lock taken and
// given back around the read, or the read alone.
void openScheme(benchmark::State& state, const std::string& folder, bool locked) {
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(folder.c_str()) != 0) {
        state.SkipWithError("the folder cannot be entered");
        return;
    }
    for (auto _ : state) {
        if (locked && lockDataFile("1.emp") != LockResult::TAKEN) {
            state.SkipWithError("the scheme's lock could not be taken");
            break;
        }
        if (!loadScheme("1.emp")) {
            state.SkipWithError("the scheme could not be read");
            break;
        }
        if (locked) unlockDataFile("1.emp");
    }
    if (chdir(previous) != 0) state.SkipWithError("the first folder cannot be entered again");
}

std::vector<std::pair<std::string, std::string>> benchFolders() {
    std::vector<std::pair<std::string, std::string>> folders;
    const char* list = std::getenv("SUBSTATIONS_SHARE_BENCH_FOLDERS");
    if (list == nullptr) return folders;
    std::string rest = list;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        const size_t equals = item.find('=');
        if (equals != std::string::npos)
            folders.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    return folders;
}

const bool registered = [] {
    for (const auto& [label, folder] : benchFolders()) {
        benchmark::RegisterBenchmark(("BM_Share_StartupToMainScreen/" + label).c_str(),
                                     startupToMainScreen, folder)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("BM_Share_OpenSchemeLocked/" + label).c_str(), openScheme,
                                     folder, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Share_OpenSchemeUnlocked/" + label).c_str(), openScheme,
                                     folder, false)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
