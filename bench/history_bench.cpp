// What the history costs. A save of the largest scheme with its record (the
// version kept, the record written and settled) beside the same save without
// it, on the build folder's own file system, on a FAT image through fusefat
// and, when bench/share_bench.sh has mounted one, on an sshfs share; every
// save changes one element, so that each is a change the history keeps.
// Beside them, the editor's list of a scheme's history of 10,000 records
// opened (read, and its first page drawn), and the differences of two
// largest schemes worked out and drawn in the editor's comparison. At the
// end the run prints the ratios and the figures beside their targets.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "editor/cursor.h"
#include "editor/scheme_view.h"
#include "editor/version_list.h"
#include "editor/version_view.h"
#include "editor/view_geometry.h"
#include "fat_image.h"
#include "history/history_journal.h"
#include "history/history_record.h"
#include "history/history_store.h"
#include "largest_scheme.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"

namespace {

std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

double nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The time per iteration of the benchmark's last run since `startNs`, kept
// under `name` for the summary.
void keepTime(benchmark::State& state, const std::string& name, double startNs) {
    if (state.iterations() > 0) results()[name] = (nowNs() - startNs) / double(state.iterations());
}

// The editor's screen open on the largest scheme, with a key script of its
// own, while it lives.
class EditorScreen {
  public:
    explicit EditorScreen(benchmark::State& state) {
        setBackend(&keys);
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        open = startGraphics("Бенчмарк"_cp) == 1;
        if (!open) {
            state.SkipWithError("no graphics");
            return;
        }
        buildLargestScheme();
        createCursor();
    }
    ~EditorScreen() {
        if (open) {
            destroyCursor();
            closegraph();
        }
        setBackend(nullptr);
    }
    EditorScreen(const EditorScreen&) = delete;
    EditorScreen& operator=(const EditorScreen&) = delete;
    QuietBackend keys;
    bool open = false;
};

// Saves the largest scheme again and again in `folder`, each time with one
// element turned, with or without the history. The saves are spaced out, as
// a user's are minutes apart: back to back, thousands a second, they would
// measure how ext4 finds a free inode among hundreds freed a moment before
// (it skips those for a while), which no user ever meets.
constexpr int SAVES = 100;
constexpr int SPACING_US = 10000;

void savesIn(benchmark::State& state, const std::filesystem::path& folder, bool withHistory,
             const std::string& name) {
    BenchmarkScope scope(state);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    fillFullScheme(scheme);
    resetHistoryRun();
    keepHistory(withHistory);
    if (!saveScheme("7.emp")) state.SkipWithError("the first save failed");
    double totalNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::usleep(SPACING_US);
        scheme.elements[0].orientation = uint8_t((scheme.elements[0].orientation + 1) % 4);
        state.ResumeTiming();
        const double start = nowNs();
        const int16_t saved = saveScheme("7.emp");
        totalNs += nowNs() - start;
        if (!saved) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    if (state.iterations() > 0) results()[name] = totalNs / double(state.iterations());
    keepHistory(true);
    std::error_code ignored;
    std::filesystem::remove("7.emp", ignored);
    std::filesystem::remove_all("history", ignored);
    std::filesystem::current_path(previous);
}

std::filesystem::path scratchFolder() {
    std::string pattern = (std::filesystem::current_path() / "history-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void BM_History_Save_Local(benchmark::State& state, bool withHistory) {
    const std::filesystem::path folder = scratchFolder();
    if (folder.empty()) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    savesIn(state, folder, withHistory,
            std::string("build folder ") + (withHistory ? "with" : "without"));
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_History_Save_Local, without, false)
    ->UseRealTime()
    ->Iterations(SAVES)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History_Save_Local, with, true)
    ->UseRealTime()
    ->Iterations(SAVES)
    ->Unit(benchmark::kMillisecond);

void BM_History_Save_FuseFat(benchmark::State& state, bool withHistory) {
    FatImage fat;
    if (!fat.why.empty()) {
        state.SkipWithError(("skipped: " + fat.why).c_str());
        for (auto _ : state) {
        }
        return;
    }
    savesIn(state, fat.point, withHistory,
            std::string("FAT ") + (withHistory ? "with" : "without"));
}
BENCHMARK_CAPTURE(BM_History_Save_FuseFat, without, false)
    ->UseRealTime()
    ->Iterations(SAVES)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History_Save_FuseFat, with, true)
    ->UseRealTime()
    ->Iterations(SAVES)
    ->Unit(benchmark::kMillisecond);

// The shares that bench/share_bench.sh mounted ("label=path,...").
std::vector<std::pair<std::string, std::string>> shareFolders() {
    std::vector<std::pair<std::string, std::string>> folders;
    const char* list = std::getenv("SUBSTATIONS_SHARE_BENCH_FOLDERS");
    for (std::string rest = list ? list : ""; !rest.empty();) {
        const size_t comma = rest.find(',');
        const std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        const size_t equals = item.find('=');
        if (equals != std::string::npos)
            folders.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    return folders;
}

const bool sharesRegistered = [] {
    for (const auto& [label, folder] : shareFolders()) {
        for (bool with : {false, true}) {
            const std::string name = label + (with ? " with" : " without");
            benchmark::RegisterBenchmark(
                ("BM_Share_HistorySave/" + label + (with ? "/with" : "/without")).c_str(),
                [folder = folder, with, name](benchmark::State& state) {
                    const std::filesystem::path scratch =
                        std::filesystem::path(folder) / "history-bench";
                    std::filesystem::create_directories(scratch);
                    savesIn(state, scratch, with, name);
                    std::error_code ignored;
                    std::filesystem::remove_all(scratch, ignored);
                })
                ->UseRealTime()
                ->Iterations(SAVES)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

// A record file of 10,000 saves of scheme 7 in `folder`.
void writeTenThousandRecords(const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder / "history");
    {
        std::ofstream out(folder / "history" / "7.txt", std::ios::binary);
        out << recordFileHeader("7.emp");
        HistoryRecord r;
        r.user = "ivanov";
        r.host = "pc-2";
        r.machine = "-";
        r.before = {false, 433, 0};
        r.after = {false, 458, 0};
        r.offsetMinutes = 180;
        r.summary = "elements: 2 added, 1 removed; lines: 3 added; cards: (5,7), (12,3)";
        r.status = RecordStatus::LANDED;
        for (int i = 1; i <= 10000; ++i) {
            r.number = i;
            r.utc = 1700000000LL + i * 600LL;
            r.before.digest = r.after.digest;
            r.after.digest = uint64_t(i) * 0x9E3779B97F4A7C15ULL;
            r.version = "7-" + std::to_string(100000 + i).substr(0) + ".emp";
            r.fileTime = r.utc;
            out << recordLine(r) << outcomeLine(r);
        }
    }
}

// The record file read as the screens read it.
void BM_History_ReadTenThousandRecords(benchmark::State& state) {
    const std::filesystem::path folder = scratchFolder();
    writeTenThousandRecords(folder);
    size_t shown = 0;
    const double start = nowNs();
    for (auto _ : state) {
        HistoryReading reading;
        readFileHistory(folder.string(), "7.emp", reading);
        shown = reading.entries.size();
        benchmark::DoNotOptimize(shown);
    }
    keepTime(state, "read 10000", start);
    if (shown != 10000) state.SkipWithError("the records did not all read");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_History_ReadTenThousandRecords)->Unit(benchmark::kMillisecond);

// The editor's F7 on that history: read, the window opened on the scheme
// and its first page drawn, then Esc.
void BM_History_OpenTheListOfTenThousand(benchmark::State& state) {
    BenchmarkScope scope(state);
    const std::filesystem::path folder = scratchFolder();
    writeTenThousandRecords(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        EditorScreen screen(state);
        if (screen.open) {
            redrawScheme();
            openSchemeVersions("7.emp");
            const double start = nowNs();
            for (auto _ : state) {
                screen.keys.pushKeys("<Esc>");
                schemeVersionsCommand();
            }
            keepTime(state, "list 10000", start);
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_History_OpenTheListOfTenThousand)->Unit(benchmark::kMillisecond);

// Two largest schemes, the second with a fifth of its elements moved, every
// seventh line gone and every label's text changed: their differences
// worked out and the comparison drawn, as Enter on a change draws it.
void BM_History_CompareTwoLargestSchemes(benchmark::State& state) {
    BenchmarkScope scope(state);
    EditorScreen screen(state);
    if (!screen.open) return;
    const auto then = std::make_unique<Scheme>(scheme);
    Scheme& now = scheme;
    for (int i = 0; i < now.elementCount; i += 5)
        now.elements[i].column = uint8_t(now.elements[i].column + 41);
    for (int i = 0; i < now.lineCount; i += 7)
        now.lines[i].colour = uint8_t(1 + (now.lines[i].colour + 3) % 14);
    for (int i = 0; i < now.labelCount; ++i) now.labels[i].text[0] = 'X';
    const double start = nowNs();
    for (auto _ : state) {
        screen.keys.pushKeys("<Esc>");
        showVersionView(*then, now, "24.12.2026 20:43, ivanov"_cp, true);
    }
    keepTime(state, "compare largest", start);
}
BENCHMARK(BM_History_CompareTwoLargestSchemes)->Unit(benchmark::kMillisecond);

struct Summary {
    Summary() { results(); }  // made first, so that it outlives the summary
    ~Summary() {
        const std::map<std::string, double>& r = results();
        bool header = false;
        auto line = [&](const char* format, auto... values) {
            if (!header) std::printf("\nThe history's costs\n");
            header = true;
            std::printf(format, values...);
        };
        std::vector<std::string> places = {"build folder", "FAT"};
        for (const auto& share : shareFolders()) places.push_back(share.first);
        for (const std::string& place : places) {
            const auto with = r.find(place + " with"), without = r.find(place + " without");
            if (with == r.end() || without == r.end()) continue;
            line(
                "  save of the largest scheme, %-12s %8.2f ms with its record, %8.2f ms without: "
                "%.2f x (target <= 1.5)\n",
                place.c_str(), with->second / 1e6, without->second / 1e6,
                with->second / without->second);
        }
        const auto read = r.find("read 10000");
        if (read != r.end())
            line("  10,000 records of a scheme read: %.2f ms\n", read->second / 1e6);
        const auto list = r.find("list 10000");
        if (list != r.end())
            line("  the editor's list of 10,000 changes opened: %.2f ms (target < 50)\n",
                 list->second / 1e6);
        const auto compare = r.find("compare largest");
        if (compare != r.end())
            line("  two largest schemes compared and drawn: %.2f ms (target < 5)\n",
                 compare->second / 1e6);
    }
} summary;

}  // namespace
