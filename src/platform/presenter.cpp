#include "platform/presenter.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

const uint32_t PALETTE_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

PresentedSize presentedSize() {
    if (graphicsActive()) return {frameWidth(), frameHeight()};
    return {TEXT_PIXEL_WIDTH, TEXT_PIXEL_HEIGHT};
}

namespace {

// The part of the buffer that may be written: `width` pixels of each row, no
// more than the pitch, and `height` rows.
struct Target {
    uint32_t* pixels;
    int width, height, pitch;
};

// The cells, cut at the target's edges; CUT is false when the whole screen
// fits, which lets the compiler keep the cell loops of constant length.
template <bool CUT>
void presentCells(const Target& t, bool blinkVisible, int rows, int columns) {
    for (int row = 0; row < rows; ++row) {
        const int lines = CUT ? std::min(16, t.height - row * 16) : 16;
        for (int col = 0; col < columns; ++col) {
            const int dots = CUT ? std::min(8, t.width - col * 8) : 8;
            const TextCell cell = textScreen[row][col];
            const uint32_t bg = PALETTE_RGB[(cell.attr >> 4) & 0x07];
            // Bit 7 blinks the character: it shows only in the visible phase.
            const bool hidden = (cell.attr & 0x80) && !blinkVisible;
            const uint32_t fg = hidden ? bg : PALETTE_RGB[cell.attr & 0x0F];
            const unsigned char* glyph = &FONT_8X16[cell.ch * 16];
            uint32_t* out = t.pixels + row * 16 * t.pitch + col * 8;
            for (int y = 0; y < lines; ++y, out += t.pitch) {
                const unsigned bits = glyph[y];
                for (int x = 0; x < dots; ++x) out[x] = (bits & (0x80u >> x)) ? fg : bg;
            }
        }
    }
}

void presentText(const Target& t, bool blinkVisible, bool cursorVisible) {
    const int rows = std::min(SCREEN_ROWS, (t.height + 15) / 16);
    const int columns = std::min(SCREEN_COLUMNS, (t.width + 7) / 8);
    if (t.width >= TEXT_PIXEL_WIDTH && t.height >= TEXT_PIXEL_HEIGHT) {
        presentCells<false>(t, blinkVisible, rows, columns);
    } else {
        presentCells<true>(t, blinkVisible, rows, columns);
    }
    // The cursor: its scan lines within the cell, in the colour of the
    // character under it. Shapes are given for an 8-line cell, as the BIOS
    // takes them, and stretched to the 16 lines of the font.
    const uint16_t shape = biosCursorShape();
    if (!cursorVisible || (shape & 0x2000)) return;
    int first = (shape >> 8) & 0x1F;
    int last = shape & 0x1F;
    if (last < 8 && first < 8) {
        first *= 2;
        last = last * 2 + 1;
    }
    if (last > 15) last = 15;
    if (first > last) return;
    const int col = cursorScreenColumn() - 1;
    const int row = cursorScreenRow() - 1;
    if (col < 0 || col >= columns || row < 0 || row >= rows) return;
    const uint32_t colour = PALETTE_RGB[textScreen[row][col].attr & 0x0F];
    last = std::min(last, t.height - row * 16 - 1);
    const int dots = std::min(8, t.width - col * 8);
    for (int y = first; y <= last; ++y) {
        uint32_t* out = t.pixels + (row * 16 + y) * t.pitch + col * 8;
        for (int x = 0; x < dots; ++x) out[x] = colour;
    }
}

void presentGraphics(const Target& t) {
    const uint8_t* in = frameBuffer();
    const int w = std::min(frameWidth(), t.width);
    const int h = std::min(frameHeight(), t.height);
    uint32_t* out = t.pixels;
    for (int y = 0; y < h; ++y, in += frameWidth(), out += t.pitch) {
        for (int x = 0; x < w; ++x) out[x] = PALETTE_RGB[in[x] & 0x0F];
    }
}

}  // namespace

void presentScreen(uint32_t* pixels, int width, int height, int pitch, bool blinkVisible,
                   bool cursorVisible) {
    if (pixels == nullptr || pitch <= 0) return;
    const Target target{pixels, std::min(width, pitch), height, pitch};
    if (target.width <= 0 || target.height <= 0) return;
    if (graphicsActive()) {
        presentGraphics(target);
    } else {
        presentText(target, blinkVisible, cursorVisible);
    }
}

PictureRect pictureRect(int outputWidth, int outputHeight) {
    PictureRect r{0, 0, outputWidth, outputHeight};
    if (outputWidth * 3 > outputHeight * 4) {
        r.width = outputHeight * 4 / 3;
        r.x = (outputWidth - r.width) / 2;
    } else {
        r.height = outputWidth * 3 / 4;
        r.y = (outputHeight - r.height) / 2;
    }
    return r;
}

bool windowToPicture(const WindowGeometry& window, PresentedSize picture, int windowX, int windowY,
                     int& x, int& y) {
    if (window.windowWidth <= 0 || window.windowHeight <= 0 || picture.width <= 0 ||
        picture.height <= 0)
        return false;
    if (windowX < 0 || windowY < 0 || windowX >= window.windowWidth ||
        windowY >= window.windowHeight)
        return false;
    // The drawable pixel under the point; 64 bits, as a zoomed window times a
    // large drawable overflows 32.
    const int64_t outX = int64_t(windowX) * window.outputWidth / window.windowWidth;
    const int64_t outY = int64_t(windowY) * window.outputHeight / window.windowHeight;
    const PictureRect r = pictureRect(window.outputWidth, window.outputHeight);
    if (r.width <= 0 || r.height <= 0) return false;
    if (outX < r.x || outY < r.y || outX >= r.x + r.width || outY >= r.y + r.height) return false;
    x = int((outX - r.x) * picture.width / r.width);
    y = int((outY - r.y) * picture.height / r.height);
    return true;
}

int windowZoom(int requested, int usableWidth, int usableHeight) {
    const bool asked = requested >= 1 && requested <= 16;
    if (usableWidth <= 0 || usableHeight <= 0) return asked ? requested : 1;
    int fitting = 1;
    // 64 rows for the title bar and the frame.
    while (fitting < 16 && 640 * (fitting + 1) <= usableWidth &&
           480 * (fitting + 1) + 64 <= usableHeight)
        ++fitting;
    return asked ? std::min(requested, fitting) : fitting;
}
