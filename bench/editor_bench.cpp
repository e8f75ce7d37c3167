// The scheme editor's full redraw of the largest scheme the tables hold, and
// one cursor step, beside the same scene drawn by Cairo into an image surface
// with antialiasing off.
//
// The scheme: 1,000 elements of every type and orientation packed into the
// part of the grid that scale 2 shows, 2,000 lines and buses of which a tenth
// run from one edge of the grid to the other (tens of thousands of pixels
// outside the view at the larger scales), and 500 labels. Cairo draws what
// our redraw draws: the same culling of elements and labels, every line and
// bus clipped to the scheme area, each symbol traced from the same shape
// tables, and the labels from the same 8 x 8 glyphs as A1 masks.
//
// At the end the run prints the time of one redraw on each side, the ratio,
// how scale 20 compares with scale 2, and the CPU time of a cursor step.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "bench_support.h"
#include "editor/cursor.h"
#include "editor/scheme_view.h"
#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "largest_scheme.h"
#include "platform/cp866_literal.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "scheme/scheme.h"

namespace {

constexpr double PI = 3.14159265358979323846;

void openEditorView(const char* adapter, int16_t scale) {
    setenv("SUBSTATIONS_ADAPTER", adapter, 1);
    if (!startGraphics("Бенчмарк"_cp)) std::abort();
    buildLargestScheme();
    setScale(scale);
}

// Nanoseconds per iteration of the last (longest) run of each benchmark.
std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

double now(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

struct Timer {
    benchmark::State& state;
    std::string name;
    clockid_t clock = CLOCK_MONOTONIC;
    double start = now(clock);
    ~Timer() {
        const double ns = now(clock) - start;
        if (state.iterations() > 0) {
            results()[name] = ns / double(state.iterations());
            state.counters["us"] = ns / double(state.iterations()) / 1000.0;
        }
    }
};

// Cairo's side.

struct CairoScene {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_surface_t* glyphs[2][256]{};  // across and upwards
    double aspect = 1.0;

    CairoScene() {
        for (int dir = 0; dir < 2; ++dir) {
            for (int c = 0; c < 256; ++c) {
                cairo_surface_t* g = cairo_image_surface_create(CAIRO_FORMAT_A1, 8, 8);
                cairo_surface_flush(g);
                unsigned char* data = cairo_image_surface_get_data(g);
                const int stride = cairo_image_surface_get_stride(g);
                for (int r = 0; r < 8; ++r) {
                    uint32_t word = 0;
                    for (int b = 0; b < 8; ++b) {
                        // Upwards the glyph is turned a quarter turn counterclockwise.
                        const int gx = dir == 0 ? b : 7 - r;
                        const int gy = dir == 0 ? r : b;
                        if (FONT_8X8[c * 8 + gy] & (0x80 >> gx)) word |= 1u << b;
                    }
                    std::memcpy(data + r * stride, &word, sizeof word);
                }
                cairo_surface_mark_dirty(g);
                glyphs[dir][c] = g;
            }
        }
    }
    void open(int height) {
        if (cr) {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, height);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    }
};

CairoScene& cairoScene() {
    static CairoScene s;
    return s;
}

void cairoColour(cairo_t* cr, int c) {
    cairo_set_source_rgb(cr, (c & 4) ? 0.66 : 0, (c & 2) ? 0.66 : 0, (c & 1) ? 0.66 : 0);
}

void cairoEllipsePath(cairo_t* cr, double x, double y, double rx, double ry, double from, double to,
                      bool ccw) {
    cairo_save(cr);
    cairo_translate(cr, x + 0.5, y + 0.5);
    cairo_scale(cr, rx > 0 ? rx : 0.5, ry > 0 ? ry : 0.5);
    cairo_new_sub_path(cr);
    if (ccw) {
        cairo_arc_negative(cr, 0, 0, 1, from, to);
    } else {
        cairo_arc(cr, 0, 0, 1, from, to);
    }
    cairo_restore(cr);
}

namespace painter {
cairo_t* cr(void* c) {
    return static_cast<CairoScene*>(c)->cr;
}
void useColour(void* c, int colour) {
    cairoColour(cr(c), colour);
}
void bar(void* c, int l, int t, int r, int b) {
    cairo_rectangle(cr(c), l, t, r - l + 1, b - t + 1);
    cairo_fill(cr(c));
}
void rectangle(void* c, int l, int t, int r, int b) {
    cairo_rectangle(cr(c), l + 0.5, t + 0.5, r - l, b - t);
    cairo_stroke(cr(c));
}
void line(void* c, int x1, int y1, int x2, int y2) {
    cairo_move_to(cr(c), x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr(c), x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr(c));
}
void disc(void* c, int x, int y, int rx, int ry) {
    cairoEllipsePath(cr(c), x, y, rx, ry, 0, 2 * PI, false);
    cairo_fill_preserve(cr(c));
    cairo_stroke(cr(c));
}
void circle(void* c, int x, int y, int r) {
    cairoEllipsePath(cr(c), x, y, r, int(r * static_cast<CairoScene*>(c)->aspect), 0, 2 * PI,
                     false);
    cairo_stroke(cr(c));
}
void arc(void* c, int x, int y, int a, int b, int r) {
    // Counterclockwise on the screen, y pointing down in Cairo.
    cairoEllipsePath(cr(c), x, y, r, int(r * static_cast<CairoScene*>(c)->aspect), -a * PI / 180,
                     -b * PI / 180, true);
    cairo_stroke(cr(c));
}
}  // namespace painter

constexpr SymbolPainter CAIRO_PAINTER{painter::useColour, painter::bar,  painter::rectangle,
                                      painter::line,      painter::disc, painter::circle,
                                      painter::arc};

void cairoLabel(CairoScene& s, const SchemeLabel& l) {
    const PixelPoint p = gridToPixel(l.column, l.row);
    cairoColour(s.cr, l.colour);
    const int length = int(strnlen(l.text, TEXT_FIELD_SIZE - 1));
    for (int i = 0; i < length; ++i) {
        const unsigned char ch = uint8_t(l.text[i]);
        if (l.direction == 0) {
            cairo_mask_surface(s.cr, s.glyphs[0][ch], p.x + 8 * i, p.y - 7);
        } else {
            cairo_mask_surface(s.cr, s.glyphs[1][ch], p.x - 7, p.y - 7 - 8 * i);
        }
    }
}

// The scene of redrawScheme, drawn by Cairo.
void cairoRedraw(CairoScene& s) {
    cairo_t* cr = s.cr;
    const ScreenRegion& a = view.schemeArea;
    cairo_save(cr);
    cairo_rectangle(cr, a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1);
    cairo_clip(cr);
    cairo_translate(cr, a.left, a.top);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (uint8_t kind : {LINE_KIND_LINE, LINE_KIND_BUS}) {
        cairo_set_line_width(cr, kind == LINE_KIND_LINE ? 1 : 3);
        for (int i = 0; i < scheme.lineCount; ++i) {
            const SchemeLine& l = scheme.lines[i];
            if (l.kind != kind) continue;
            const PixelPoint p = gridToPixel(l.column1, l.row1), q = gridToPixel(l.column2, l.row2);
            cairoColour(cr, l.colour);
            cairo_move_to(cr, p.x + 0.5, p.y + 0.5);
            cairo_line_to(cr, q.x + 0.5, q.y + 0.5);
            cairo_stroke(cr);
        }
    }
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < scheme.elementCount; ++i) {
        const SchemeElement& e = scheme.elements[i];
        if (!isVisible(e.column, e.row)) continue;
        const PixelPoint p = gridToPixel(e.column, e.row);
        traceElementSymbol(e.type, e.orientation, int16_t(p.x), int16_t(p.y), view.scale, 0,
                           e.colour, view.aspect, CAIRO_PAINTER, &s);
    }
    for (int i = 0; i < scheme.labelCount; ++i) {
        if (isVisible(scheme.labels[i].column, scheme.labels[i].row))
            cairoLabel(s, scheme.labels[i]);
    }
    // The cursor's cross.
    const PixelPoint c = gridToPixel(editor.cursorColumn, editor.cursorRow);
    cairoColour(cr, 15);
    painter::line(&s, c.x - view.halfCellWidth, c.y, c.x + view.halfCellWidth, c.y);
    painter::line(&s, c.x, c.y - view.halfCellHeight, c.x, c.y + view.halfCellHeight);
    cairo_restore(cr);
    cairo_surface_flush(s.surface);
}

std::string sceneName(const char* adapter, int scale) {
    return std::string(adapter) + " scale " + std::to_string(scale);
}

void BM_Redraw(benchmark::State& state, const char* adapter, int scale) {
    const BenchmarkScope scope(state);
    openEditorView(adapter, int16_t(scale));
    createCursor();
    {
        Timer t{state, sceneName(adapter, scale)};
        for (auto _ : state) {
            redrawScheme();
            benchmark::DoNotOptimize(frameBuffer());
        }
    }
    destroyCursor();
    closegraph();
}

void BM_RedrawCairo(benchmark::State& state, const char* adapter, int scale) {
    const BenchmarkScope scope(state);
    openEditorView(adapter, int16_t(scale));
    CairoScene& s = cairoScene();
    s.open(frameHeight());
    s.aspect = view.aspect;
    {
        Timer t{state, sceneName(adapter, scale) + " cairo"};
        for (auto _ : state) {
            cairoRedraw(s);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(s.surface));
        }
    }
    closegraph();
}

// One step of the cursor inside the view: the arms' pixels put back, saved
// again one cell further and drawn; no redraw.
void BM_CursorStep(benchmark::State& state) {
    const BenchmarkScope scope(state);
    openEditorView("vga", 2);
    createCursor();
    redrawScheme();
    editor.cursorColumn = 10;
    editor.cursorRow = 10;
    redrawScheme();
    {
        Timer t{state, "cursor step", CLOCK_PROCESS_CPUTIME_ID};
        bool right = true;
        for (auto _ : state) {
            moveCursor(right ? KEY_RIGHT : KEY_LEFT);
            right = !right;
            benchmark::DoNotOptimize(frameBuffer());
        }
    }
    destroyCursor();
    closegraph();
}

BENCHMARK_CAPTURE(BM_Redraw, vga_1, "vga", 1);
BENCHMARK_CAPTURE(BM_RedrawCairo, vga_1, "vga", 1);
BENCHMARK_CAPTURE(BM_Redraw, vga_2, "vga", 2);
BENCHMARK_CAPTURE(BM_RedrawCairo, vga_2, "vga", 2);
BENCHMARK_CAPTURE(BM_Redraw, vga_20, "vga", 20);
BENCHMARK_CAPTURE(BM_RedrawCairo, vga_20, "vga", 20);
BENCHMARK_CAPTURE(BM_Redraw, ega_1, "ega", 1);
BENCHMARK_CAPTURE(BM_RedrawCairo, ega_1, "ega", 1);
BENCHMARK_CAPTURE(BM_Redraw, ega_2, "ega", 2);
BENCHMARK_CAPTURE(BM_RedrawCairo, ega_2, "ega", 2);
BENCHMARK_CAPTURE(BM_Redraw, ega_20, "ega", 20);
BENCHMARK_CAPTURE(BM_RedrawCairo, ega_20, "ega", 20);
BENCHMARK(BM_CursorStep);

struct Summary {
    Summary() { results(); }  // made first, so it outlives the summary
    ~Summary() {
        const std::map<std::string, double>& r = results();
        if (r.find("vga scale 2") == r.end() && r.find("cursor step") == r.end()) return;
        std::printf(
            "\nFull redraw of the largest scheme (us; ratio = Cairo / ours; targets: ratio >= 3 at "
            "scale 2, scale 20 <= 1.5 x scale 2)\n");
        for (const char* adapter : {"vga", "ega"}) {
            for (int scale : {1, 2, 20}) {
                const auto ours = r.find(sceneName(adapter, scale));
                const auto cairo = r.find(sceneName(adapter, scale) + " cairo");
                if (ours == r.end() || cairo == r.end()) continue;
                std::printf("  %-14s ours %9.1f  cairo %9.1f  ratio %5.1f",
                            sceneName(adapter, scale).c_str(), ours->second / 1000,
                            cairo->second / 1000, cairo->second / ours->second);
                const auto two = r.find(sceneName(adapter, 2));
                if (scale == 20 && two != r.end())
                    std::printf("  (%.2f x scale 2)", ours->second / two->second);
                std::printf("\n");
            }
        }
        const auto step = r.find("cursor step");
        if (step != r.end())
            std::printf("  cursor step: %.2f us of CPU (target < 5)\n", step->second / 1000);
    }
} summary;

}  // namespace
