#pragma once
// The benchmarks share one process and the program's global state: the text
// screen, the graphics screen, the scheme tables, the editor's view and the
// adapter variable. Each benchmark that touches any of them
// holds a BenchmarkScope for its whole body, which finds the state clean (it
// reports the benchmark that ran before as the culprit otherwise) and puts
// back on leaving what it found, so that the order the benchmarks run in
// never matters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "editor/view_geometry.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/scripted_backend.h"
#include "scheme/scheme.h"

// Fills every table of the scheme to its capacity with made-up records, the
// largest scheme file there can be.
inline void fillFullScheme(Scheme& s) {
    unsigned seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    s.elementCount = MAX_ELEMENTS;
    for (auto& e : s.elements)
        e = SchemeElement{uint8_t(next() % 22), uint8_t(next() % 4), next(), next(), next()};
    s.lineCount = MAX_LINES;
    for (auto& l : s.lines) l = SchemeLine{LINE_KIND_BUS, next(), next(), next(), next(), next()};
    s.labelCount = MAX_LABELS;
    for (auto& b : s.labels) {
        b = SchemeLabel{0, next(), next(), next(), {}};
        for (auto& ch : b.text) ch = char(next());
    }
    s.cardCount = MAX_CARDS;
    for (auto& c : s.cards) {
        c.point = GridPoint{next(), next()};
        for (auto& line : c.textLines)
            for (auto& ch : line) ch = char(next());
    }
}

// The machine below the system while a benchmark runs: no window, and the
// window titles that the editor sets after every key are not kept, so that a
// long run does not grow a log of them.
class QuietBackend : public ScriptedBackend {
  public:
    void setTitle(const char*) override {}
};

class BenchmarkScope {
  public:
    explicit BenchmarkScope(benchmark::State& state)
        : scheme_(std::make_unique<Scheme>(scheme)),
          view_(view),
          editor_(editor),
          console_(consoleState()),
          cursorShape_(biosCursorShape()) {
        std::memcpy(cells_, textScreen, sizeof cells_);
        setBackend(&backend_);
        if (const char* adapter = std::getenv("SUBSTATIONS_ADAPTER")) adapter_ = adapter;
        if (graphicsActive()) {
            // Closed here, so that this benchmark measures what it should.
            closegraph();
            state.SkipWithError("the benchmark before this one left the graphics screen open");
        }
    }
    ~BenchmarkScope() {
        if (graphicsActive()) closegraph();
        scheme = *scheme_;
        view = view_;
        editor = editor_;
        if (adapter_) {
            setenv("SUBSTATIONS_ADAPTER", adapter_->c_str(), 1);
        } else {
            unsetenv("SUBSTATIONS_ADAPTER");
        }
        consoleSelectMode(console_.textMode);
        consoleSetWindow(console_.windowLeft, console_.windowTop, console_.windowRight,
                         console_.windowBottom);
        consoleSetAttribute(console_.attribute);
        consoleGoto(console_.cursorColumn, console_.cursorRow);
        setBiosCursorShape(cursorShape_);
        std::memcpy(textScreen, cells_, sizeof cells_);
        setBackend(nullptr);
    }
    BenchmarkScope(const BenchmarkScope&) = delete;
    BenchmarkScope& operator=(const BenchmarkScope&) = delete;

  private:
    QuietBackend backend_;
    std::unique_ptr<Scheme> scheme_;  // some 90 KB
    ViewGeometry view_;
    EditorState editor_;
    ConsoleState console_;
    uint16_t cursorShape_;
    TextCell cells_[SCREEN_ROWS][SCREEN_COLUMNS];
    std::optional<std::string> adapter_;
};
