// Circles, ellipses, arcs and sectors.
//
// An ellipse with radii a (across) and b (down) is defined row by row. Row y
// (counted from the centre, 0 <= y <= b, the same above and below) reaches
// out to w(y), the largest x >= 0 with
//     x^2 / (a + 1/2)^2 + y^2 / (b + 1/2)^2 <= 1,
// the pixels whose centres lie inside the ellipse grown by half a pixel, so
// the curve is rounded to the nearest pixel across its flat rows and its
// steep ones alike. The outline of row y runs from
// min(w(y), w(y + 1) + 1) out to w(y) on both sides, which joins it to the
// next row without gaps; the top and bottom rows are outline all across.
// The inside of a filled ellipse is what lies between the outline's two
// halves. Because the filled shapes and the outlines come from the same
// w(y), a disc and a circle of the same radii have exactly the same edge.
//
// Working row by row lets every shape be cut to the clip rectangle before
// anything is computed: only rows in the view are visited, and each row's
// spans are cut to it, so a large circle costs what shows of it.
//
// Arcs and sectors keep the pixels of that outline and inside whose angle,
// measured on the ellipse (atan2(y / b, x / a), counterclockwise from 3
// o'clock with y upwards), lies between the start and the end angle.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics.h"
#include "platform/graphics_state.h"

namespace gfx {

namespace {

// Radii are cut to this, which keeps the row formula inside 128 bits; a
// larger one has no visible curvature on a 640-pixel screen anyway.
constexpr int64_t MAX_RADIUS = (int64_t(1) << 22) - 1;

int64_t radiusOf(int r) {
    const int64_t v = r < 0 ? -int64_t(r) : r;
    return v > MAX_RADIUS ? MAX_RADIUS : v;
}

// The test of the row formula for (x, y), in T: 64 bits while both radii
// stay below 2^14, 128 bits beyond.
template <typename T>
struct RowTest {
    T a2, b2, ab;
    RowTest(int64_t a, int64_t b)
        : a2(T(2 * a + 1) * T(2 * a + 1)), b2(T(2 * b + 1) * T(2 * b + 1)), ab(a2 * b2) {}
    bool inside(int64_t x, int64_t y) const { return T(4) * x * x * b2 + T(4) * y * y * a2 <= ab; }
};

// The reaches w(y) of rows yLo to yHi + 1 into reach[0 ...], -1 for rows
// beyond the top. One root starts the walk at the outermost row; going
// inwards a row only ever reaches further, so the rest are found by stepping
// outwards along the row, a + b steps at most in all.
template <typename T>
void rowReaches(int64_t a, int64_t b, int64_t yLo, int64_t yHi, int64_t* reach) {
    const RowTest<T> test(a, b);
    int64_t x = -1;
    const int64_t outer = yHi + 1;
    if (outer <= b) {
        const double share =
            1.0 - 4.0 * double(outer) * double(outer) / (double(2 * b + 1) * double(2 * b + 1));
        x = int64_t(double(2 * a + 1) / 2.0 * std::sqrt(share > 0 ? share : 0.0));
        if (x > a) x = a;
        while (x > 0 && !test.inside(x, outer)) --x;
    }
    reach[outer - yLo] = x;
    for (int64_t y = yHi; y >= yLo; --y) {
        if (x < 0) x = y <= b ? 0 : -1;
        if (x >= 0)
            while (x < a && test.inside(x + 1, y)) ++x;
        reach[y - yLo] = x;
    }
}

// A normalised angle range: start in [0, 360), end - start in [0, 360]; full
// when it covers the whole turn.
struct AngleRange {
    double start, end;
    bool full;
};

AngleRange angleRange(int startAngle, int endAngle) {
    int64_t s = startAngle, e = endAngle;
    const int64_t shift = ((s % 360) + 360) % 360 - s;
    s += shift;
    e += shift;
    while (e < s) e += 360;
    if (e - s > 360) e = s + 360;
    return {double(s), double(e), e - s >= 360};
}

bool inRange(const AngleRange& range, int64_t a, int64_t b, int64_t x, int64_t yUp) {
    if (range.full) return true;
    double t =
        std::atan2(double(yUp) * double(a), double(x) * double(b)) * (180.0 / std::numbers::pi);
    if (t < 0) t += 360.0;
    double d = t - range.start;
    if (d < 0) d += 360.0;
    return d <= range.end - range.start + 1e-9;
}

// What to draw of an ellipse.
struct RoundJob {
    int64_t cx, cy, a, b;  // screen centre and radii
    bool outline;          // the outline, in outlineColour
    bool inside;           // the inside, in insideColour
    uint8_t outlineColour, insideColour;
    AngleRange range;
};

// A span of one row at screen row sy (yUp is the row's height above the
// centre), from cx + x1 to cx + x2, cut to the clip and, for partial
// ranges, to the angle range pixel by pixel.
void rowSpan(const RoundJob& job, int64_t sy, int64_t yUp, int64_t x1, int64_t x2, uint8_t colour) {
    if (x1 > x2) return;
    if (job.range.full) {
        clippedSpan(job.cx + x1, job.cx + x2, sy, colour);
        return;
    }
    const ClipRect& c = state.clip;
    const int64_t from = job.cx + x1 < c.left ? c.left - job.cx : x1;
    const int64_t to = job.cx + x2 > c.right ? c.right - job.cx : x2;
    for (int64_t x = from; x <= to; ++x)
        if (inRange(job.range, job.a, job.b, x, yUp)) writePixel(int(job.cx + x), int(sy), colour);
}

void drawRound(const RoundJob& job) {
    const ClipRect& c = state.clip;
    if (c.left > c.right || c.top > c.bottom) return;
    if (job.cx + job.a < c.left || job.cx - job.a > c.right) return;
    const int64_t top = job.cy - job.b < c.top ? c.top : job.cy - job.b;
    const int64_t bottom = job.cy + job.b > c.bottom ? c.bottom : job.cy + job.b;
    if (top > bottom) return;
    // The distances from the centre row of the rows in view.
    const int64_t dTop = job.cy - top, dBottom = bottom - job.cy;
    const int64_t yHi = std::max(dTop < 0 ? -dTop : dTop, dBottom < 0 ? -dBottom : dBottom);
    const int64_t yLo = (dTop >= 0 && dBottom >= 0)
                            ? 0
                            : std::min(dTop < 0 ? -dTop : dTop, dBottom < 0 ? -dBottom : dBottom);
    int64_t reach[MAX_SCREEN_HEIGHT + 2];
    if (job.a < 16384 && job.b < 16384)
        rowReaches<int64_t>(job.a, job.b, yLo, yHi, reach);
    else
        rowReaches<Wide>(job.a, job.b, yLo, yHi, reach);
    for (int64_t sy = top; sy <= bottom; ++sy) {
        const int64_t yUp = job.cy - sy;
        const int64_t y = yUp < 0 ? -yUp : yUp;
        const int64_t w = reach[y - yLo];
        // The outline's inner end on this row; the top and bottom rows are
        // outline all across.
        const int64_t inner = y == job.b ? 0 : std::min(w, reach[y + 1 - yLo] + 1);
        if (job.inside && inner > 0)
            rowSpan(job, sy, yUp, -(inner - 1), inner - 1, job.insideColour);
        if (job.outline) {
            rowSpan(job, sy, yUp, inner, w, job.outlineColour);
            rowSpan(job, sy, yUp, -w, inner > 0 ? -inner : -1, job.outlineColour);
        }
    }
}

// The point of the outline at the given angle, relative to the centre with y
// downwards: the ends of an arc, where a sector's radii go.
void pointAt(int64_t a, int64_t b, int angle, int64_t& x, int64_t& y) {
    const double t = double(angle) * (std::numbers::pi / 180.0);
    x = std::llround(double(a) * std::cos(t));
    y = -std::llround(double(b) * std::sin(t));
}

int64_t verticalRadius(int64_t r) {
    return r * state.xAspect / state.yAspect;
}

void roundShape(int x, int y, int startAngle, int endAngle, int64_t a, int64_t b, bool filled) {
    RoundJob job{int64_t(x) + state.view.left,
                 int64_t(y) + state.view.top,
                 a,
                 b,
                 true,
                 filled,
                 state.colour,
                 fillIndex(),
                 angleRange(startAngle, endAngle)};
    drawRound(job);
    if (filled && !job.range.full) {
        // The two radii close the sector.
        int64_t px, py;
        pointAt(a, b, startAngle, px, py);
        rasterLine(job.cx, job.cy, job.cx + px, job.cy + py, state.colour);
        pointAt(a, b, endAngle, px, py);
        rasterLine(job.cx, job.cy, job.cx + px, job.cy + py, state.colour);
    }
}

}  // namespace

}  // namespace gfx

// Round outlines are one pixel wide whatever the line width.

void circle(int x, int y, int radius) {
    const int64_t r = gfx::radiusOf(radius);
    gfx::roundShape(x, y, 0, 360, r, gfx::verticalRadius(r), false);
}

void arc(int x, int y, int startAngle, int endAngle, int radius) {
    const int64_t r = gfx::radiusOf(radius);
    gfx::roundShape(x, y, startAngle, endAngle, r, gfx::verticalRadius(r), false);
}

void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    gfx::roundShape(x, y, startAngle, endAngle, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius),
                    false);
}

void fillellipse(int x, int y, int xRadius, int yRadius) {
    gfx::roundShape(x, y, 0, 360, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius), true);
}

void sector(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    gfx::roundShape(x, y, startAngle, endAngle, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius),
                    true);
}

void pieslice(int x, int y, int startAngle, int endAngle, int radius) {
    const int64_t r = gfx::radiusOf(radius);
    gfx::roundShape(x, y, startAngle, endAngle, r, gfx::verticalRadius(r), true);
}
