// Lines, rectangles and bars.
//
// A line's pixels are defined on the whole line, whatever the viewport: for a
// line that runs more across than down, from its left end (x1, y1) to its
// right end, dx = x2 - x1 and dy = |y2 - y1|, pixel i (0 <= i <= dx) is
//     (x1 + i, y1 +- floor((2 i dy + dx) / (2 dx))),
// which is the classic error-term walk with both ends included; a line that
// runs more down than across is the same with the axes swapped, walked from
// its top end. Because the walk always starts at the same end, a line gives
// the same pixels whichever end the caller names first.
//
// Clipping solves that formula for the first and the last step that fall in
// the clip rectangle (128-bit products, since both the coordinates and the
// lengths may be 33-bit numbers) and starts the walk at the first with the
// error term it would have had there. So a clipped line shows exactly the
// pixels of the unclipped line that lie in the view, and it costs its visible
// length however far away its ends lie.
#include <cstddef>
#include <utility>

#include "platform/graphics.h"
#include "platform/graphics_state.h"

namespace gfx {

namespace {

int64_t absolute(int64_t v) {
    return v < 0 ? -v : v;
}

// Smallest i >= 0 with floor((2 i minor + major) / (2 major)) >= m, for
// 0 < m <= minor (minor > 0).
int64_t firstStepReaching(int64_t m, int64_t major, int64_t minor) {
    const Wide p = Wide(2 * m - 1) * major, q = Wide(2) * minor;
    return int64_t((p + q - 1) / q);
}

// Largest i with floor((2 i minor + major) / (2 major)) <= m, for
// 0 <= m < minor.
int64_t lastStepWithin(int64_t m, int64_t major, int64_t minor) {
    const Wide p = Wide(2 * m + 1) * major, q = Wide(2) * minor;
    return int64_t((p + q - 1) / q) - 1;
}

// Walks a line along its major axis from the pixel p of step first to step
// last. rem is the error term (2 i minor + major) mod (2 major) at the first
// step; majorPitch and minorPitch are the frame-buffer distances of a step
// along each axis. The caller has clipped: every step lies in the buffer.
void walk(uint8_t* p, int64_t rem, int64_t count, int64_t major, int64_t minor,
          std::ptrdiff_t majorPitch, std::ptrdiff_t minorPitch, uint8_t colour) {
    const int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
    for (;;) {
        *p = colour;
        if (--count == 0) return;
        p += majorPitch;
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            p += minorPitch;
        }
    }
}

// The steps of one axis that land in [lo, hi], for a line whose minor
// coordinate starts at b0 and moves by bStep: narrows [first, last].
void clipMinor(int64_t b0, int bStep, int64_t lo, int64_t hi, int64_t major, int64_t minor,
               int64_t& first, int64_t& last) {
    // The offsets (0 to minor) that keep the minor coordinate in [lo, hi].
    int64_t offLo = bStep > 0 ? lo - b0 : b0 - hi;
    int64_t offHi = bStep > 0 ? hi - b0 : b0 - lo;
    if (offHi < 0 || offLo > minor) {
        last = first - 1;
        return;
    }
    if (minor == 0) return;  // offset 0 throughout, and 0 is in range
    if (offLo > 0) {
        const int64_t f = firstStepReaching(offLo, major, minor);
        if (f > first) first = f;
    }
    if (offHi < minor) {
        const int64_t l = lastStepWithin(offHi, major, minor);
        if (l < last) last = l;
    }
}

}  // namespace

void rasterLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    const ClipRect& c = state.clip;
    if (c.left > c.right || c.top > c.bottom) return;
    const int64_t dx = absolute(x2 - x1), dy = absolute(y2 - y1);
    const std::ptrdiff_t pitch = SCREEN_WIDTH;
    if (dx >= dy) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (dy == 0) {
            clippedSpan(x1, x2, y1, colour);
            return;
        }
        const int yStep = y2 > y1 ? 1 : -1;
        int64_t first = c.left - x1 < 0 ? 0 : c.left - x1;
        int64_t last = c.right - x1 > dx ? dx : c.right - x1;
        if (first > last) return;
        clipMinor(y1, yStep, c.top, c.bottom, dx, dy, first, last);
        if (first > last) return;
        const Wide n = Wide(2) * first * dy + dx;
        const int64_t off = int64_t(n / (2 * dx)), rem = int64_t(n % (2 * dx));
        walk(&state.pixels[y1 + yStep * off][x1 + first], rem, last - first + 1, dx, dy, 1,
             yStep * pitch, colour);
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (dx == 0) {
            const int64_t top = y1 < c.top ? c.top : y1, bottom = y2 > c.bottom ? c.bottom : y2;
            if (x1 < c.left || x1 > c.right) return;
            for (int64_t y = top; y <= bottom; ++y) writePixel(int(x1), int(y), colour);
            return;
        }
        const int xStep = x2 > x1 ? 1 : -1;
        int64_t first = c.top - y1 < 0 ? 0 : c.top - y1;
        int64_t last = c.bottom - y1 > dy ? dy : c.bottom - y1;
        if (first > last) return;
        clipMinor(x1, xStep, c.left, c.right, dy, dx, first, last);
        if (first > last) return;
        const Wide n = Wide(2) * first * dx + dy;
        const int64_t off = int64_t(n / (2 * dy)), rem = int64_t(n % (2 * dy));
        walk(&state.pixels[y1 + first][x1 + xStep * off], rem, last - first + 1, dy, dx, pitch,
             xStep, colour);
    }
}

namespace {

// A line in viewport coordinates in the current width. The three strands of
// a thick line are clipped one by one, each on its own true line.
void drawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    x1 += state.view.left;
    x2 += state.view.left;
    y1 += state.view.top;
    y2 += state.view.top;
    const uint8_t colour = state.colour;
    if (state.lineSettings.thickness != THICK_WIDTH) {
        rasterLine(x1, y1, x2, y2, colour);
        return;
    }
    if (absolute(x2 - x1) > absolute(y2 - y1)) {
        for (int d = -1; d <= 1; ++d) rasterLine(x1, y1 + d, x2, y2 + d, colour);
    } else {
        for (int d = -1; d <= 1; ++d) rasterLine(x1 + d, y1, x2 + d, y2, colour);
    }
}

}  // namespace

}  // namespace gfx

using gfx::state;

void line(int x1, int y1, int x2, int y2) {
    gfx::drawLine(x1, y1, x2, y2);
}

void lineto(int x, int y) {
    gfx::drawLine(state.posX, state.posY, x, y);
    state.posX = x;
    state.posY = y;
}

void linerel(int dx, int dy) {
    const int64_t x = state.posX + dx, y = state.posY + dy;
    gfx::drawLine(state.posX, state.posY, x, y);
    state.posX = x;
    state.posY = y;
}

void rectangle(int left, int top, int right, int bottom) {
    gfx::drawLine(left, top, right, top);
    gfx::drawLine(right, top, right, bottom);
    gfx::drawLine(right, bottom, left, bottom);
    gfx::drawLine(left, bottom, left, top);
}

void bar(int left, int top, int right, int bottom) {
    int64_t x1 = int64_t(left) + state.view.left, x2 = int64_t(right) + state.view.left;
    int64_t y1 = int64_t(top) + state.view.top, y2 = int64_t(bottom) + state.view.top;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const gfx::ClipRect& c = state.clip;
    if (x1 < c.left) x1 = c.left;
    if (x2 > c.right) x2 = c.right;
    if (y1 < c.top) y1 = c.top;
    if (y2 > c.bottom) y2 = c.bottom;
    if (x1 > x2) return;
    const uint8_t colour = gfx::fillIndex();
    for (int64_t y = y1; y <= y2; ++y) gfx::writeSpan(int(x1), int(x2), int(y), colour);
}
