// The editor's full redraw of the largest scheme, timed without Google
// Benchmark so that the same program runs natively and in the web page
// (bench/web_page_bench.py compares the two). Prints the milliseconds of one
// redraw, the median of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/cursor.h"
#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "largest_scheme.h"
#include "platform/graphics.h"
#include "platform/scripted_backend.h"

int main(int argc, char** argv) {
    const int redraws = argc > 1 ? std::atoi(argv[1]) : 50;
    ScriptedBackend backend;
    setBackend(&backend);
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    if (!startGraphics("Benchmark")) return 1;
    buildLargestScheme();
    setScale(1);
    createCursor();
    redrawScheme();
    std::vector<double> rounds;
    for (int r = 0; r < 7; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < redraws; ++i) redrawScheme();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        rounds.push_back(took.count() / redraws);
    }
    std::sort(rounds.begin(), rounds.end());
    destroyCursor();
    closegraph();
    std::printf("redraw_ms=%.4f\n", rounds[rounds.size() / 2]);
    return 0;
}
