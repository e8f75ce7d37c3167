// substations-export on the largest scheme the tables hold, spread over the
// whole grid so that the picture is as large as it gets: 1,000 elements of
// every type and orientation, 2,000 lines and buses (a tenth of them from one
// edge of the grid to the other), 500 labels and 150 cards, up to column and
// row 254. Each run is the whole command -- reading the scheme file, drawing,
// encoding and replacing the output file -- at the editor's scale 2 on VGA,
// where the PNG is 4,080 x 4,080 pixels. The target is under a second each.
//
// The album benchmarks make the PDF of a whole data folder: the demo folder,
// and a register of 100 substations each with the largest scheme, on framed
// sheets with the main inscription and on the plain sheets of --frame none.
// The target for the 100 is under 2 seconds. The workbook benchmark writes
// the cards of the same 100 schemes as one xlsx, a sheet for each and one
// of all. With the Windows exporter named, the same album is made by it
// under Wine too.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "export/album.h"
#include "export/export_command.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "shell/station_table.h"

namespace {

void buildLargestSpreadScheme() {
    std::mt19937 rng(2024);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    scheme.elementCount = MAX_ELEMENTS;
    for (int i = 0; i < MAX_ELEMENTS; ++i)
        scheme.elements[i] = {uint8_t(i % 22), uint8_t((i / 22) % 4), uint8_t(1 + i % 14),
                              uint8_t(1 + (i * 7) % 254), uint8_t(1 + (i * 13) % 254)};
    scheme.elements[0].column = scheme.elements[0].row = 254;
    scheme.lineCount = MAX_LINES;
    for (int i = 0; i < MAX_LINES; ++i) {
        SchemeLine& l = scheme.lines[i];
        l.kind = i % 4 == 0 ? LINE_KIND_BUS : LINE_KIND_LINE;
        l.colour = uint8_t(1 + i % 14);
        if (i % 10 == 0) {
            const int k = pick(1, 254);
            l.column1 = 1, l.row1 = uint8_t(k), l.column2 = 254, l.row2 = uint8_t(255 - k);
            continue;
        }
        l.column1 = uint8_t(pick(1, 244));
        l.row1 = uint8_t(pick(1, 244));
        l.column2 = uint8_t(i % 2 ? l.column1 + pick(1, 10) : l.column1);
        l.row2 = uint8_t(i % 2 ? l.row1 : l.row1 + pick(1, 10));
    }
    scheme.labelCount = MAX_LABELS;
    for (int i = 0; i < MAX_LABELS; ++i) {
        SchemeLabel& l = scheme.labels[i];
        l = {uint8_t(i % 5 == 0 ? 1 : 0),
             uint8_t(1 + i % 14),
             uint8_t(pick(1, 254)),
             uint8_t(pick(1, 254)),
             {}};
        std::snprintf(l.text, sizeof l.text, "Т-%d 10кВ яч.%d"_cp, i % 7, i);
    }
    scheme.cardCount = MAX_CARDS;
    for (int i = 0; i < MAX_CARDS; ++i) {
        ElementCard& c = scheme.cards[i];
        c = {{scheme.elements[i].column, scheme.elements[i].row}, {}};
        for (int line = 0; line < CARD_LINES; ++line)
            std::snprintf(c.textLines[line], TEXT_FIELD_SIZE, "строка %d, \"%d\""_cp, line, i);
    }
}

// A folder of its own holding the scheme file, for the whole run. The name is
// never destroyed: the clean-up at exit runs after the statics are gone.
const std::string& benchFolder() {
    static const std::string& folder = *new std::string([] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "substations-export-bench-XXXXXX").string();
        std::string made = mkdtemp(pattern.data());
        buildLargestSpreadScheme();
        std::vector<uint8_t> bytes(MAX_SCHEME_FILE_SIZE);
        const int length = encodeScheme(scheme, bytes.data());
        std::FILE* f = std::fopen((made + "/largest.emp").c_str(), "wb");
        std::fwrite(bytes.data(), 1, size_t(length), f);
        std::fclose(f);
        std::atexit([] { std::filesystem::remove_all(benchFolder()); });
        return made;
    }());
    return folder;
}

void writeBytes(const std::string& path, const void* data, size_t length) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, length, f);
    std::fclose(f);
}

// A data folder of 100 substations, each with the largest scheme.
const std::string& hundredFolder() {
    static const std::string folder = [] {
        const std::string made = benchFolder() + "/hundred";
        std::filesystem::create_directory(made);
        const std::string scheme = benchFolder() + "/largest.emp";
        StationTable table{};
        table.count = MAX_STATIONS;
        for (int i = 0; i < MAX_STATIONS; ++i) {
            table.rows[i].id = int16_t(i + 1);
            std::snprintf(table.rows[i].name, STATION_NAME_SIZE, "ПС 110/10 №%d"_cp, i + 1);
            std::filesystem::copy_file(scheme, made + "/" + schemeFileName(int16_t(i + 1)));
        }
        uint8_t image[STATION_FILE_SIZE];
        encodeStationTable(table, image);
        writeBytes(made + "/stations.x", image, sizeof image);
        return made;
    }();
    return folder;
}

void albumOf(benchmark::State& state, const std::string& folder, const char* output,
             std::vector<const char*> options = {}) {
    const std::string out = benchFolder() + "/" + output;
    std::vector<const char*> args = options;
    args.insert(args.end(), {"--album", folder.c_str(), out.c_str()});
    std::FILE* quiet = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        const int status = runExport(int(args.size()), args.data(), quiet);
        if (status != 0 && status != STATUS_LEFT_OUT) state.SkipWithError("the album failed");
    }
    std::fclose(quiet);
    state.counters["bytes"] = double(std::filesystem::file_size(out));
}

void BM_AlbumDemo(benchmark::State& s) {
    albumOf(s, DEMO_FOLDER, "demo-album.pdf");
}
void BM_AlbumHundredLargest(benchmark::State& s) {
    albumOf(s, hundredFolder(), "hundred-album.pdf");
}
void BM_AlbumHundredLargestPlain(benchmark::State& s) {
    albumOf(s, hundredFolder(), "hundred-album-plain.pdf", {"--frame", "none"});
}
void BM_CardsWorkbookHundredLargest(benchmark::State& s) {
    albumOf(s, hundredFolder(), "hundred-cards.xlsx", {"--cards"});
}

// The same album of the 100 by the Windows exporter under Wine
// (SUBSTATIONS_WINDOWS_EXPORT, the path of substations-export.exe), each run
// a whole start of it, beside BM_AlbumHundredLargest of this one. The Wine
// server is kept running between runs, as on a desktop where Wine is up;
// the first run, which brings it up, is not counted.
void albumUnderWine(benchmark::State& state, std::string exe) {
    const std::string folder = "Z:" + hundredFolder();
    const std::string out = "Z:" + benchFolder() + "/hundred-album-wine.pdf";
    const auto run = [&] {
        const pid_t child = fork();
        if (child == 0) {
            setenv("WINEDEBUG", "-all", 1);
            execlp("wine", "wine", exe.c_str(), "--album", folder.c_str(), out.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    if (!run()) {
        state.SkipWithError("the album failed under Wine");
        return;
    }
    for (auto _ : state) {
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        if (!run()) state.SkipWithError("the album failed under Wine");
        clock_gettime(CLOCK_MONOTONIC, &end);
        state.SetIterationTime(double(end.tv_sec - start.tv_sec) +
                               double(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    state.counters["bytes"] =
        double(std::filesystem::file_size(benchFolder() + "/hundred-album-wine.pdf"));
}

const bool wineAlbumRegistered = [] {
    const char* exe = std::getenv("SUBSTATIONS_WINDOWS_EXPORT");
    if (exe != nullptr && *exe != 0)
        benchmark::RegisterBenchmark("BM_AlbumHundredLargestUnderWine", albumUnderWine,
                                     std::string(exe))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

void exportTo(benchmark::State& state, const char* output, std::vector<const char*> options) {
    const std::string scheme = benchFolder() + "/largest.emp";
    const std::string out = benchFolder() + "/" + output;
    std::vector<const char*> args = options;
    args.insert(args.begin(), {scheme.c_str(), out.c_str()});
    for (auto _ : state) {
        if (runExport(int(args.size()), args.data(), stderr) != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["bytes"] = double(std::filesystem::file_size(out));
}

void BM_ExportPng(benchmark::State& s) {
    exportTo(s, "largest.png", {});
}
void BM_ExportPngEga(benchmark::State& s) {
    exportTo(s, "largest-ega.png", {"--adapter", "ega"});
}
void BM_ExportSvg(benchmark::State& s) {
    exportTo(s, "largest.svg", {});
}
void BM_ExportPdf(benchmark::State& s) {
    exportTo(s, "largest.pdf", {"--palette", "print"});
}
void BM_ExportCards(benchmark::State& s) {
    const std::string scheme = benchFolder() + "/largest.emp";
    const std::string out = benchFolder() + "/cards.csv";
    const char* args[] = {"--cards", scheme.c_str(), out.c_str()};
    for (auto _ : s) {
        if (runExport(3, args, stderr) != 0) s.SkipWithError("the export failed");
    }
}

BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngEga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumHundredLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumHundredLargestPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsWorkbookHundredLargest)->Unit(benchmark::kMillisecond);

}  // namespace
