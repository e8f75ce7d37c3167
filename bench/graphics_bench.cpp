// The raster layer's primitives beside the same primitives drawn by Cairo
// into a 640 x 480 image surface with antialiasing off. Each benchmark draws
// a fixed batch of shapes per iteration, the kind the editor draws most
// (scheme lines and buses, symbol bars, circles and discs, 8 x 8 labels),
// from the same pseudo-random table for both sides. Cairo's text is drawn
// from the same 8 x 8 glyphs, each an A1 mask surface made once, painted with
// cairo_mask_surface; that is the cheapest way Cairo has to show a bitmap
// font.
//
// At the end the run prints, per primitive, the time of one shape on each
// side and how many times faster ours is, and for a line far outside the
// view how its cost compares with that of its visible part alone.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/cp866_literal.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int BATCH = 200;

struct Shape {
    int x1, y1, x2, y2, colour;
};

std::vector<Shape> makeShapes(int maxSize, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, WIDTH - 1), y(0, HEIGHT - 1), size(1, maxSize),
        colour(1, 15);
    std::vector<Shape> out;
    for (int i = 0; i < BATCH; ++i) {
        const int x1 = x(rng), y1 = y(rng);
        out.push_back({x1, y1, x1 + size(rng), y1 + size(rng), colour(rng)});
    }
    return out;
}

std::vector<Shape> makeLines() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, WIDTH - 1), y(0, HEIGHT - 1), colour(1, 15);
    std::vector<Shape> out;
    for (int i = 0; i < BATCH; ++i) out.push_back({x(rng), y(rng), x(rng), y(rng), colour(rng)});
    return out;
}

const std::vector<Shape>& lines() {
    static const std::vector<Shape> v = makeLines();
    return v;
}
const std::vector<Shape>& boxes() {
    static const std::vector<Shape> v = makeShapes(40, 11);
    return v;
}

// Nanoseconds per shape of the last (longest) run of each benchmark.
std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

struct Timer {
    benchmark::State& state;
    std::string name;
    int perIteration;
    double start = now();
    // <chrono> cannot be used here: its unit suffixes do not convert to the
    // code page the literals are compiled into.
    static double now() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    }
    ~Timer() {
        const double ns = now() - start;
        if (state.iterations() > 0) {
            const double perShape = ns / double(state.iterations()) / perIteration;
            results()[name] = perShape;
            state.counters["ns_per_shape"] = perShape;
        }
    }
};

// Our graphics screen, opened afresh for one benchmark and closed after it.
class OurScreen {
  public:
    explicit OurScreen(benchmark::State& state) : scope_(state) {
        int16_t driver = VGA, mode = VGAHI;
        registerfarbgidriver(EGAVGA_DRIVER);
        initgraph(&driver, &mode, "");
        if (graphresult() != grOk) state.SkipWithError("initgraph failed");
    }

  private:
    BenchmarkScope scope_;
};

struct CairoCanvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    CairoCanvas() {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    }
    ~CairoCanvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

CairoCanvas& canvas() {
    static CairoCanvas c;
    return c;
}

void cairoColour(cairo_t* cr, int c) {
    cairo_set_source_rgb(cr, (c & 4) ? 0.66 : 0, (c & 2) ? 0.66 : 0, (c & 1) ? 0.66 : 0);
}

// Lines of width 1 and 3.

void oursLines(benchmark::State& state, int width) {
    const OurScreen ours(state);
    setviewport(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    setlinestyle(SOLID_LINE, 0, width);
    Timer t{state, width == 1 ? "line 1 px" : "line 3 px", BATCH};
    for (auto _ : state) {
        for (const Shape& s : lines()) {
            setcolor(s.colour);
            line(s.x1, s.y1, s.x2, s.y2);
        }
        benchmark::DoNotOptimize(frameBuffer());
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void cairoLines(benchmark::State& state, int width) {
    cairo_t* cr = canvas().cr;
    cairo_set_line_width(cr, width);
    Timer t{state, width == 1 ? "line 1 px cairo" : "line 3 px cairo", BATCH};
    for (auto _ : state) {
        for (const Shape& s : lines()) {
            cairoColour(cr, s.colour);
            cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
            cairo_stroke(cr);
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
    }
}

void BM_Line1(benchmark::State& s) {
    oursLines(s, NORM_WIDTH);
}
void BM_Line1Cairo(benchmark::State& s) {
    cairoLines(s, 1);
}
void BM_Line3(benchmark::State& s) {
    oursLines(s, THICK_WIDTH);
}
void BM_Line3Cairo(benchmark::State& s) {
    cairoLines(s, 3);
}

// Bars.

void BM_Bar(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    Timer t{state, "bar", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            setfillstyle(SOLID_FILL, s.colour);
            bar(s.x1, s.y1, s.x2, s.y2);
        }
        benchmark::DoNotOptimize(frameBuffer());
    }
}

void BM_BarCairo(benchmark::State& state) {
    cairo_t* cr = canvas().cr;
    Timer t{state, "bar cairo", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            cairoColour(cr, s.colour);
            cairo_rectangle(cr, s.x1, s.y1, s.x2 - s.x1 + 1, s.y2 - s.y1 + 1);
            cairo_fill(cr);
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
    }
}

// Circles and filled ellipses (radius 1 to 40, the radius being the shape's
// width).

void BM_Circle(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    Timer t{state, "circle", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            setcolor(s.colour);
            circle(s.x1, s.y1, s.x2 - s.x1);
        }
        benchmark::DoNotOptimize(frameBuffer());
    }
}

void BM_CircleCairo(benchmark::State& state) {
    cairo_t* cr = canvas().cr;
    cairo_set_line_width(cr, 1);
    Timer t{state, "circle cairo", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            cairoColour(cr, s.colour);
            cairo_new_sub_path(cr);
            cairo_arc(cr, s.x1 + 0.5, s.y1 + 0.5, s.x2 - s.x1, 0, 2 * 3.14159265358979);
            cairo_stroke(cr);
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
    }
}

void BM_FillEllipse(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    Timer t{state, "filled ellipse", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            setcolor(s.colour);
            setfillstyle(SOLID_FILL, 15 - s.colour);
            fillellipse(s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1);
        }
        benchmark::DoNotOptimize(frameBuffer());
    }
}

// Filled in one colour and outlined in another, as ours is.
void BM_FillEllipseCairo(benchmark::State& state) {
    cairo_t* cr = canvas().cr;
    cairo_set_line_width(cr, 1);
    Timer t{state, "filled ellipse cairo", BATCH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            cairo_save(cr);
            cairo_translate(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_scale(cr, s.x2 - s.x1, s.y2 - s.y1);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
            cairo_restore(cr);
            cairoColour(cr, 15 - s.colour);
            cairo_fill_preserve(cr);
            cairoColour(cr, s.colour);
            cairo_stroke(cr);
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
    }
}

// 8 x 8 text: labels of 20 characters.

constexpr const auto& LABEL = "Ввод 10 кВ Т-1 яч.12"_cpa;
constexpr int LABEL_LENGTH = sizeof LABEL - 1;

void BM_Text(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    Timer t{state, "text 8x8 (per glyph)", BATCH * LABEL_LENGTH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            setcolor(s.colour);
            outtextxy(s.x1 % 480, s.y1, LABEL);
        }
        benchmark::DoNotOptimize(frameBuffer());
    }
}

struct CairoGlyphs {
    cairo_surface_t* glyph[256];
    CairoGlyphs() {
        for (int c = 0; c < 256; ++c) {
            glyph[c] = cairo_image_surface_create(CAIRO_FORMAT_A1, 8, 8);
            cairo_surface_flush(glyph[c]);
            unsigned char* data = cairo_image_surface_get_data(glyph[c]);
            const int stride = cairo_image_surface_get_stride(glyph[c]);
            for (int r = 0; r < 8; ++r) {
                uint32_t word =
                    0;  // A1 pixels are bits of 32-bit words, leftmost the lowest bit here
                for (int b = 0; b < 8; ++b)
                    if (FONT_8X8[c * 8 + r] & (0x80 >> b)) word |= 1u << b;
                std::memcpy(data + r * stride, &word, sizeof word);
            }
            cairo_surface_mark_dirty(glyph[c]);
        }
    }
};

void BM_TextCairo(benchmark::State& state) {
    static CairoGlyphs glyphs;
    cairo_t* cr = canvas().cr;
    Timer t{state, "text 8x8 (per glyph) cairo", BATCH * LABEL_LENGTH};
    for (auto _ : state) {
        for (const Shape& s : boxes()) {
            cairoColour(cr, s.colour);
            int x = s.x1 % 480;
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(LABEL); *p;
                 ++p, x += 8)
                cairo_mask_surface(cr, glyphs.glyph[*p], x, s.y1 - 7);
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
    }
}

// A line whose ends lie tens of thousands of pixels outside the view, beside
// a line of the same visible pixels drawn from inside: the far one should
// cost no more than its visible part.

void BM_FarLine(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 9, WIDTH - 1, 469, 1);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    Timer t{state, "far line (581 px visible)", 1};
    for (auto _ : state) {
        line(-40000, -30000, 48440, 36385);
        benchmark::DoNotOptimize(frameBuffer());
    }
}

void BM_FarLineVisiblePart(benchmark::State& state) {
    const OurScreen ours(state);
    setviewport(0, 9, WIDTH - 1, 469, 1);
    // The 581 pixels of the far line that lie in the view, from the view's
    // left edge to its bottom edge.
    Timer t{state, "far line, its visible part alone", 1};
    for (auto _ : state) {
        line(0, 25, 580, 460);
        benchmark::DoNotOptimize(frameBuffer());
    }
}

void BM_FarLineCairo(benchmark::State& state) {
    cairo_t* cr = canvas().cr;
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0, 9, WIDTH, 461);
    cairo_clip(cr);
    {
        Timer t{state, "far line (581 px visible) cairo", 1};
        for (auto _ : state) {
            cairo_move_to(cr, -40000 + 0.5, -30000 + 9.5);
            cairo_line_to(cr, 48440 + 0.5, 36385 + 9.5);
            cairo_stroke(cr);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas().surface));
        }
    }
    cairo_reset_clip(cr);
}

BENCHMARK(BM_Line1);
BENCHMARK(BM_Line1Cairo);
BENCHMARK(BM_Line3);
BENCHMARK(BM_Line3Cairo);
BENCHMARK(BM_Bar);
BENCHMARK(BM_BarCairo);
BENCHMARK(BM_Circle);
BENCHMARK(BM_CircleCairo);
BENCHMARK(BM_FillEllipse);
BENCHMARK(BM_FillEllipseCairo);
BENCHMARK(BM_Text);
BENCHMARK(BM_TextCairo);
BENCHMARK(BM_FarLine);
BENCHMARK(BM_FarLineVisiblePart);
BENCHMARK(BM_FarLineCairo);

// The summary, printed when the run ends.
struct Summary {
    Summary() { results(); }  // made first, so it outlives the summary
    ~Summary() {
        std::map<std::string, double>& r = results();
        if (r.empty()) return;
        std::printf("\nRaster layer against Cairo (ns per shape; ratio = Cairo / ours)\n");
        for (const auto& [name, ns] : r) {
            if (name.ends_with(" cairo")) continue;
            const auto other = r.find(name + " cairo");
            if (other == r.end()) continue;
            std::printf("  %-28s ours %9.1f  cairo %9.1f  ratio %6.1f\n", name.c_str(), ns,
                        other->second, other->second / ns);
        }
        const auto far = r.find("far line (581 px visible)"),
                   part = r.find("far line, its visible part alone");
        if (far != r.end() && part != r.end())
            std::printf("  far line / its visible part alone: %.2f\n", far->second / part->second);
    }
} summary;

}  // namespace
