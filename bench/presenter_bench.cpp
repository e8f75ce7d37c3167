// The cost of presenting the text screen: the cells turned into the
// window's pixels, and the program's start-up to its first presented frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "platform/console.h"
#include "platform/presenter.h"

static void BM_PresentTextScreen(benchmark::State& state) {
    const BenchmarkScope scope(state);
    resetConsole();
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        consoleSetAttribute(uint8_t(0x10 * (r % 8) + r % 16));
        consoleGoto(1, r);
        for (int c = 0; c < SCREEN_COLUMNS; ++c) consoleWriteBytes("\xC4", 1);
    }
    std::vector<uint32_t> pixels(TEXT_PIXEL_WIDTH * TEXT_PIXEL_HEIGHT);
    bool blink = false;
    for (auto _ : state) {
        presentScreen(pixels.data(), TEXT_PIXEL_WIDTH, TEXT_PIXEL_HEIGHT, TEXT_PIXEL_WIDTH, blink,
                      blink);
        blink = !blink;
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PresentTextScreen)->Unit(benchmark::kMicrosecond);

// Start-up to the first presented frame of the main screen: the program is
// started in an empty data folder with SUBSTATIONS_FIRST_FRAME_EXIT set,
// which makes it end right after presenting its first frame. Runs only where
// there is a display.
static void BM_StartupToFirstFrame(benchmark::State& state) {
    const char* program = std::getenv("SUBSTATIONS_PROGRAM");
    if (program == nullptr || std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("set DISPLAY and SUBSTATIONS_PROGRAM to the built program");
        return;
    }
    char folder[] = "/tmp/substations-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder) != 0) _exit(127);
            setenv("SUBSTATIONS_FIRST_FRAME_EXIT", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The folder it remembers for the next start stays in the run's folder.
            setenv("XDG_CONFIG_HOME", folder, 1);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        clock_gettime(CLOCK_MONOTONIC, &end);
        state.SetIterationTime(double(end.tv_sec - start.tv_sec) +
                               double(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
