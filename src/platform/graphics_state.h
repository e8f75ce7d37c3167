#pragma once
// The state that the parts of the raster layer share: the frame buffer, the
// mode, the viewport and the drawing settings, and the one place where pixels
// are written.
//
// Every public drawing call works the same way: it turns its viewport-relative
// coordinates into screen coordinates (64-bit, so that an int far outside the
// screen plus the viewport's corner cannot overflow), cuts its shape against
// the clip rectangle with exact integer arithmetic, and only then hands
// screen positions that lie inside the frame buffer to the writers below.
#include <cstdint>
#include <cstring>

#include "platform/graphics.h"

namespace gfx {

constexpr int SCREEN_WIDTH = 640;
constexpr int MAX_SCREEN_HEIGHT = 480;

// Products of two screen-sized 64-bit values (the clipped line's entry point,
// the rows of a large ellipse) need more than 64 bits.
__extension__ typedef __int128 Wide;

// The rectangle that drawing may touch, in screen coordinates, all four edges
// included: the viewport when clipping is on, the whole screen when it is off
// (the screen always clips). Empty when left > right or top > bottom.
struct ClipRect {
    int left, top, right, bottom;
};

struct State {
    uint8_t pixels[MAX_SCREEN_HEIGHT][SCREEN_WIDTH];
    int height = MAX_SCREEN_HEIGHT;  // 480 or 350 rows are in use
    bool active = false;
    bool driverRegistered = false;
    int16_t result = grOk;
    int16_t xAspect = 10000, yAspect = 10000;

    ScreenRegion view{0, 0, 639, 479, 1};
    ClipRect clip{0, 0, 639, 479};
    int64_t posX = 0, posY = 0;  // current position, relative to the viewport

    uint8_t colour = 15;
    uint8_t bkColour = 0;
    int16_t fillPattern = SOLID_FILL;
    uint8_t fillColour = 15;
    LineSettings lineSettings{SOLID_LINE, 0xFFFF, NORM_WIDTH};
    TextSettings text{DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
};

extern State state;

// Recomputes state.clip from the viewport and the screen height.
void updateClip();

// The colour in which bars and the insides of round shapes are filled: the
// empty pattern fills with colour 0, the background's palette index, and
// every other pattern is drawn solid.
inline uint8_t fillIndex() {
    return state.fillPattern == EMPTY_FILL ? 0 : state.fillColour;
}

// The private writers. They assume the caller has clipped: (x, y) and every
// pixel of the span lie inside the frame buffer (0 <= x < 640,
// 0 <= y < state.height), and they test nothing.
inline void writePixel(int x, int y, uint8_t colour) {
    state.pixels[y][x] = colour;
}
inline void writeSpan(int x1, int x2, int y, uint8_t colour) {
    std::memset(&state.pixels[y][x1], colour, size_t(x2 - x1 + 1));
}

// A horizontal span in screen coordinates cut to the clip rectangle.
inline void clippedSpan(int64_t x1, int64_t x2, int64_t y, uint8_t colour) {
    const ClipRect& c = state.clip;
    if (y < c.top || y > c.bottom) return;
    if (x1 < c.left) x1 = c.left;
    if (x2 > c.right) x2 = c.right;
    if (x1 > x2) return;
    writeSpan(int(x1), int(x2), int(y), colour);
}

// A one-pixel line in screen coordinates, cut to the clip rectangle on the
// true line (see graphics_lines.cpp).
void rasterLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);

}  // namespace gfx
