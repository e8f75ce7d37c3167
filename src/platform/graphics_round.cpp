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

// The reach w(y) of row y of the ellipse with radii a, b (see above).
int64_t rowReach(int64_t a, int64_t b, int64_t y) {
    if (y > b) return -1;  // beyond the top row: nothing
    const Wide a2 = Wide(2 * a + 1) * (2 * a + 1), b2 = Wide(2 * b + 1) * (2 * b + 1);
    const Wide limit = a2 * b2 - Wide(4) * y * y * a2;
    auto inside = [&](int64_t x) { return Wide(4) * x * x * b2 <= limit; };
    const double estimate = double(2 * a + 1) / 2.0 * std::sqrt(std::max(0.0, double(limit) / double(a2 * b2)));
    int64_t x = int64_t(estimate);
    if (x > a) x = a;
    while (x < a && inside(x + 1)) ++x;
    while (x > 0 && !inside(x)) --x;
    return x;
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
    double t = std::atan2(double(yUp) * double(a), double(x) * double(b)) * (180.0 / std::numbers::pi);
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
    for (int64_t sy = top; sy <= bottom; ++sy) {
        const int64_t yUp = job.cy - sy;
        const int64_t y = yUp < 0 ? -yUp : yUp;
        const int64_t reach = rowReach(job.a, job.b, y);
        // The outline's inner end on this row; the top and bottom rows are
        // outline all across.
        const int64_t inner = y == job.b ? 0 : std::min(reach, rowReach(job.a, job.b, y + 1) + 1);
        if (job.inside && inner > 0) rowSpan(job, sy, yUp, -(inner - 1), inner - 1, job.insideColour);
        if (job.outline) {
            rowSpan(job, sy, yUp, inner, reach, job.outlineColour);
            rowSpan(job, sy, yUp, -reach, inner > 0 ? -inner : -1, job.outlineColour);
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

int64_t verticalRadius(int64_t r) { return r * state.xAspect / state.yAspect; }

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
    gfx::roundShape(x, y, startAngle, endAngle, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius), false);
}

void fillellipse(int x, int y, int xRadius, int yRadius) {
    gfx::roundShape(x, y, 0, 360, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius), true);
}

void sector(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
    gfx::roundShape(x, y, startAngle, endAngle, gfx::radiusOf(xRadius), gfx::radiusOf(yRadius), true);
}

void pieslice(int x, int y, int startAngle, int endAngle, int radius) {
    const int64_t r = gfx::radiusOf(radius);
    gfx::roundShape(x, y, startAngle, endAngle, r, gfx::verticalRadius(r), true);
}
