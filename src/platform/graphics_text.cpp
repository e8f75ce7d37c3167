// Text in the built-in 8 x 8 font: the code page 866 console glyphs, so that
// Cyrillic labels and menus show. Only the set pixels of a glyph are drawn;
// the background stays. At size n every glyph pixel becomes an n x n block.
//
// Horizontal text is a box textwidth wide and textheight high; vertical text
// is the same box turned a quarter turn counterclockwise, so it reads upwards
// and its first character stands at the bottom. The justification places the
// box, and the glyphs are then cut to the clip rectangle: characters wholly
// outside it are skipped without looking at their bits.
#include <cstring>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/graphics_state.h"

using gfx::state;

namespace {

constexpr int GLYPH = 8;

bool cellVisible(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const gfx::ClipRect& c = state.clip;
    return right >= c.left && left <= c.right && bottom >= c.top && top <= c.bottom;
}

bool cellInside(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const gfx::ClipRect& c = state.clip;
    return left >= c.left && right <= c.right && top >= c.top && bottom <= c.bottom;
}

// One glyph upright with its top-left corner at (left, top), screen
// coordinates.
void uprightGlyph(const unsigned char* rows, int64_t left, int64_t top, int size, uint8_t colour) {
    const int64_t extent = GLYPH * size;
    if (!cellVisible(left, top, left + extent - 1, top + extent - 1)) return;
    if (size == 1 && cellInside(left, top, left + 7, top + 7)) {
        for (int r = 0; r < GLYPH; ++r) {
            uint8_t* p = &state.pixels[top + r][left];
            const unsigned bits = rows[r];
            for (int col = 0; col < GLYPH; ++col)
                if (bits & (0x80u >> col)) p[col] = colour;
        }
        return;
    }
    for (int r = 0; r < GLYPH; ++r) {
        const unsigned bits = rows[r];
        if (!bits) continue;
        for (int dy = 0; dy < size; ++dy) {
            const int64_t y = top + r * size + dy;
            for (int col = 0; col < GLYPH; ++col)
                if (bits & (0x80u >> col))
                    gfx::clippedSpan(left + col * size, left + col * size + size - 1, y, colour);
        }
    }
}

// One glyph turned a quarter turn counterclockwise: its rows run from left
// to right, its columns from the bottom upwards; (left, bottom) is the corner
// where its first row and first column meet.
void turnedGlyph(const unsigned char* rows, int64_t left, int64_t bottom, int size,
                 uint8_t colour) {
    const int64_t extent = GLYPH * size;
    if (!cellVisible(left, bottom - extent + 1, left + extent - 1, bottom)) return;
    const bool inside = cellInside(left, bottom - extent + 1, left + extent - 1, bottom);
    for (int r = 0; r < GLYPH; ++r) {
        const unsigned bits = rows[r];
        if (!bits) continue;
        for (int col = 0; col < GLYPH; ++col) {
            if (!(bits & (0x80u >> col))) continue;
            const int64_t x = left + r * size, y = bottom - col * size;
            for (int d = 0; d < size; ++d) {
                if (inside)
                    gfx::writeSpan(int(x), int(x + size - 1), int(y - d), colour);
                else
                    gfx::clippedSpan(x, x + size - 1, y - d, colour);
            }
        }
    }
}

int64_t textLength(const char* text) {
    return int64_t(std::strlen(text)) * GLYPH * state.text.charSize;
}

// Draws the text justified at (x, y), viewport coordinates.
void drawText(int64_t x, int64_t y, const char* text) {
    const int size = state.text.charSize;
    const int64_t length = textLength(text), across = GLYPH * size;
    x += state.view.left;
    y += state.view.top;
    const gfx::ClipRect& c = state.clip;
    if (c.left > c.right || c.top > c.bottom) return;
    const uint8_t colour = state.colour;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (state.text.direction == HORIZ_DIR) {
        int64_t left = x, top = y;
        if (state.text.horiz == CENTER_TEXT) left = x - length / 2;
        if (state.text.horiz == RIGHT_TEXT) left = x - length + 1;
        if (state.text.vert == CENTER_TEXT) top = y - across / 2;
        if (state.text.vert == BOTTOM_TEXT) top = y - across + 1;
        if (top > c.bottom || top + across - 1 < c.top) return;
        if (left < c.left) {  // characters wholly left of the view
            const int64_t skip = (c.left - left) / across;
            const int64_t n = int64_t(std::strlen(text));
            s += skip < n ? skip : n;
            left += (skip < n ? skip : n) * across;
        }
        for (; *s; ++s, left += across) {
            if (left > c.right) break;
            uprightGlyph(&FONT_8X8[*s * GLYPH], left, top, size, colour);
        }
    } else {
        int64_t left = x, bottom = y;
        if (state.text.horiz == CENTER_TEXT) left = x - across / 2;
        if (state.text.horiz == RIGHT_TEXT) left = x - across + 1;
        if (state.text.vert == CENTER_TEXT) bottom = y - length / 2 + length - 1;
        if (state.text.vert == TOP_TEXT) bottom = y + length - 1;
        if (left > c.right || left + across - 1 < c.left) return;
        if (bottom > c.bottom) {  // characters wholly below the view
            const int64_t skip = (bottom - c.bottom) / across;
            const int64_t n = int64_t(std::strlen(text));
            s += skip < n ? skip : n;
            bottom -= (skip < n ? skip : n) * across;
        }
        for (; *s; ++s, bottom -= across) {
            if (bottom < c.top) break;
            turnedGlyph(&FONT_8X8[*s * GLYPH], left, bottom, size, colour);
        }
    }
}

}  // namespace

// Only the built-in font exists: another font is refused with grError and
// the built-in one stays. Sizes are held to 1 to 10.
void settextstyle(int font, int direction, int charSize) {
    if (font != DEFAULT_FONT) state.result = grError;
    state.text.font = DEFAULT_FONT;
    state.text.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    state.text.charSize = int16_t(charSize < 1 ? 1 : charSize > 10 ? 10 : charSize);
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        state.result = grError;
        return;
    }
    state.text.horiz = int16_t(horiz);
    state.text.vert = int16_t(vert);
}

void gettextsettings(TextSettings* settings) {
    *settings = state.text;
}

int16_t textwidth(const char* text) {
    return int16_t(textLength(text));
}
int16_t textheight(const char* /*text*/) {
    return int16_t(GLYPH * state.text.charSize);
}

void outtext(const char* text) {
    drawText(state.posX, state.posY, text);
    const int64_t length = textLength(text);
    if (state.text.direction == HORIZ_DIR && state.text.horiz == LEFT_TEXT) state.posX += length;
    if (state.text.direction == VERT_DIR && state.text.vert == BOTTOM_TEXT) state.posY -= length;
}

void outtextxy(int x, int y, const char* text) {
    drawText(x, y, text);
}
