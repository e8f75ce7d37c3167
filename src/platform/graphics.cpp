// The raster layer's modes and settings: adapter detection, driver
// registration, start and close with their error codes, the viewport and its
// clip rectangle, colours and styles, the current position, single pixels and
// images of screen rectangles. The shapes are drawn in graphics_lines.cpp,
// graphics_round.cpp and graphics_text.cpp.
#include "platform/graphics.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/cp866_literal.h"
#include "platform/graphics_state.h"

namespace gfx {

State state;

void updateClip() {
    const int maxX = SCREEN_WIDTH - 1, maxY = state.height - 1;
    const ScreenRegion& v = state.view;
    if (v.clip) {
        state.clip = {v.left < 0 ? 0 : v.left, v.top < 0 ? 0 : v.top,
                      v.right > maxX ? maxX : v.right, v.bottom > maxY ? maxY : v.bottom};
    } else {
        state.clip = {0, 0, maxX, maxY};
    }
}

}  // namespace gfx

using gfx::state;

// The linked-in driver is only a token: its address is what registration
// checks, since the drawing itself is done by this layer.
const unsigned char EGAVGA_DRIVER[] = "EGA/VGA raster driver of the substation schemes program";

namespace {

int16_t fail(int16_t code) {
    state.result = code;
    return code;
}

// The adapter named by SUBSTATIONS_ADAPTER; an unknown name counts as vga,
// the adapter of every machine the program now runs on.
int16_t adapterFromEnvironment() {
    const char* name = std::getenv("SUBSTATIONS_ADAPTER");
    if (!name) return VGA;
    char lower[16] = {};
    for (size_t i = 0; name[i] && i + 1 < sizeof lower; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    if (!std::strcmp(lower, "none")) return grNotDetected;
    if (!std::strcmp(lower, "ega")) return EGA;
    if (!std::strcmp(lower, "ega64")) return EGA64;
    if (!std::strcmp(lower, "egamono")) return EGAMONO;
    return VGA;
}

int16_t highestMode(int16_t driver) {
    switch (driver) {
        case EGA:
            return EGAHI;
        case EGA64:
            return EGA64HI;
        case EGAMONO:
            return EGAMONOHI;
        default:
            return VGAHI;
    }
}

// Rows of a driver's mode, or 0 for a mode this layer does not have. Only the
// 350- and 480-row modes exist; the 200-row ones do not.
int modeHeight(int16_t driver, int16_t mode) {
    switch (driver) {
        case EGA:
        case EGA64:
            return mode == EGAHI ? 350 : 0;
        case EGAMONO:
            return mode == EGAMONOHI ? 350 : 0;
        case VGA:
            return mode == VGAHI ? 480 : mode == 1 ? 350 : 0;
        default:
            return 0;
    }
}

void resetSettings() {
    state.view = {0, 0, int16_t(gfx::SCREEN_WIDTH - 1), int16_t(state.height - 1), 1};
    gfx::updateClip();
    state.posX = state.posY = 0;
    state.colour = 15;
    state.bkColour = 0;
    state.fillPattern = SOLID_FILL;
    state.fillColour = 15;
    state.lineSettings = {SOLID_LINE, 0xFFFF, NORM_WIDTH};
    state.text = {DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
}

}  // namespace

void detectgraph(int16_t* driver, int16_t* mode) {
    const int16_t adapter = adapterFromEnvironment();
    if (adapter < 0) {
        *driver = grNotDetected;
        *mode = 0;
        fail(grNotDetected);
        return;
    }
    *driver = adapter;
    *mode = highestMode(adapter);
}

int16_t registerfarbgidriver(const void* driver) {
    if (driver != EGAVGA_DRIVER) return fail(grInvalidDriver);
    state.driverRegistered = true;
    return VGA;
}

// On failure *driver receives the error code as well, and graphics stay as
// they were. There are no driver files: a start without the registered
// linked-in driver fails as if the file were missing, whatever the path.
void initgraph(int16_t* driver, int16_t* mode, const char* /*path*/) {
    int16_t d = *driver, m = *mode;
    const int16_t present = adapterFromEnvironment();
    if (present < 0) {
        *driver = fail(grNotDetected);
        return;
    }
    if (d == DETECT) {
        d = present;
        m = highestMode(present);
    }
    if (d != EGA && d != EGA64 && d != EGAMONO && d != VGA) {
        *driver = fail(grInvalidDriver);
        return;
    }
    if (!state.driverRegistered) {
        *driver = fail(grFileNotFound);
        return;
    }
    const int height = modeHeight(d, m);
    if (!height) {
        *driver = fail(grInvalidMode);
        return;
    }
    *driver = d;
    *mode = m;
    state.height = height;
    state.xAspect = height == 350 ? 7750 : 10000;
    state.yAspect = 10000;
    std::memset(state.pixels, 0, sizeof state.pixels);
    resetSettings();
    state.active = true;
    state.result = grOk;
}

void closegraph() {
    state.active = false;
}

int16_t graphresult() {
    const int16_t r = state.result;
    state.result = grOk;
    return r;
}

const char* grapherrormsg(int16_t errorCode) {
    switch (errorCode) {
        case grOk:
            return "Нет ошибки"_cp;
        case grNoInitGraph:
            return "Графика не инициализирована"_cp;
        case grNotDetected:
            return "Графический адаптер не обнаружен"_cp;
        case grFileNotFound:
            return "Файл драйвера не найден"_cp;
        case grInvalidDriver:
            return "Неверный графический драйвер"_cp;
        case grNoLoadMem:
            return "Мало памяти для загрузки драйвера"_cp;
        case grInvalidMode:
            return "Неверный графический режим"_cp;
        case grError:
            return "Ошибка графики"_cp;
        default:
            return "Неизвестная ошибка графики"_cp;
    }
}

bool graphicsActive() {
    return state.active;
}

int16_t getmaxx() {
    return gfx::SCREEN_WIDTH - 1;
}
int16_t getmaxy() {
    return int16_t(state.height - 1);
}

void getaspectratio(int16_t* xasp, int16_t* yasp) {
    *xasp = state.xAspect;
    *yasp = state.yAspect;
}

// A viewport must lie on the screen with its corners in order; any other one
// is refused with grError and the old one stays.
void setviewport(int left, int top, int right, int bottom, int clip) {
    if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || left > right ||
        top > bottom) {
        fail(grError);
        return;
    }
    state.view = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom),
                  int16_t(clip ? 1 : 0)};
    gfx::updateClip();
    state.posX = state.posY = 0;
}

void getviewsettings(ScreenRegion* region) {
    *region = state.view;
}

void clearviewport() {
    const ScreenRegion& v = state.view;
    for (int y = v.top; y <= v.bottom; ++y) gfx::writeSpan(v.left, v.right, y, 0);
    state.posX = state.posY = 0;
}

void cleardevice() {
    std::memset(state.pixels, 0, sizeof state.pixels);
    state.posX = state.posY = 0;
}

void setcolor(int colour) {
    state.colour = uint8_t(colour & 15);
}
int16_t getcolor() {
    return state.colour;
}
void setbkcolor(int colour) {
    state.bkColour = uint8_t(colour & 15);
}
int16_t getbkcolor() {
    return state.bkColour;
}

// Every pattern but the empty one fills solid; patterns beyond the user
// pattern (12) are refused with grError.
void setfillstyle(int pattern, int colour) {
    if (pattern < 0 || pattern > 12) {
        fail(grError);
        return;
    }
    state.fillPattern = int16_t(pattern);
    state.fillColour = uint8_t(colour & 15);
}

void getfillsettings(FillSettings* settings) {
    *settings = {state.fillPattern, state.fillColour};
}

// Styles 0 to 4 are kept and reported, but every line is drawn solid; a
// thickness other than 1 or 3 is refused with grError.
void setlinestyle(int style, unsigned pattern, int thickness) {
    if (style < 0 || style > 4 || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        fail(grError);
        return;
    }
    state.lineSettings = {int16_t(style), uint16_t(pattern), int16_t(thickness)};
}

void getlinesettings(LineSettings* settings) {
    *settings = state.lineSettings;
}

void moveto(int x, int y) {
    state.posX = x;
    state.posY = y;
}
void moverel(int dx, int dy) {
    state.posX += dx;
    state.posY += dy;
}
int getx() {
    return int(state.posX);
}
int gety() {
    return int(state.posY);
}

void putpixel(int x, int y, int colour) {
    const int64_t sx = int64_t(x) + state.view.left, sy = int64_t(y) + state.view.top;
    const gfx::ClipRect& c = state.clip;
    if (sx < c.left || sx > c.right || sy < c.top || sy > c.bottom) return;
    gfx::writePixel(int(sx), int(sy), uint8_t(colour & 15));
}

int16_t getpixel(int x, int y) {
    const int64_t sx = int64_t(x) + state.view.left, sy = int64_t(y) + state.view.top;
    if (sx < 0 || sx >= gfx::SCREEN_WIDTH || sy < 0 || sy >= state.height) return 0;
    return state.pixels[sy][sx];
}

// Images. An image is a 4-byte header, the width and the height as two
// little-endian 16-bit values, followed by its pixels row by row, one byte
// each. A rectangle wider or taller than 65,535 pixels cannot be held;
// imagesize then gives 0.

namespace {

struct ImageRect {
    int64_t left, top;
    int64_t width, height;
};

ImageRect normalised(int left, int top, int right, int bottom) {
    const int64_t l = left < right ? left : right, r = left < right ? right : left;
    const int64_t t = top < bottom ? top : bottom, b = top < bottom ? bottom : top;
    return {l + state.view.left, t + state.view.top, r - l + 1, b - t + 1};
}

constexpr uint32_t IMAGE_HEADER = 4;

}  // namespace

uint32_t imagesize(int left, int top, int right, int bottom) {
    const ImageRect r = normalised(left, top, right, bottom);
    if (r.width > 0xFFFF || r.height > 0xFFFF) return 0;
    const uint64_t bytes = IMAGE_HEADER + uint64_t(r.width) * uint64_t(r.height);
    return bytes > 0xFFFFFFFFu ? 0 : uint32_t(bytes);
}

void getimage(int left, int top, int right, int bottom, void* image) {
    const ImageRect r = normalised(left, top, right, bottom);
    if (r.width > 0xFFFF || r.height > 0xFFFF) return;
    auto* out = static_cast<uint8_t*>(image);
    out[0] = uint8_t(r.width);
    out[1] = uint8_t(r.width >> 8);
    out[2] = uint8_t(r.height);
    out[3] = uint8_t(r.height >> 8);
    uint8_t* row = out + IMAGE_HEADER;
    // The part on the screen is copied; the rest of each row reads as 0.
    const int64_t x1 = r.left < 0 ? 0 : r.left;
    const int64_t x2 =
        r.left + r.width - 1 >= gfx::SCREEN_WIDTH ? gfx::SCREEN_WIDTH - 1 : r.left + r.width - 1;
    for (int64_t y = r.top; y < r.top + r.height; ++y, row += r.width) {
        if (y < 0 || y >= state.height || x1 > x2) {
            std::memset(row, 0, size_t(r.width));
            continue;
        }
        std::memset(row, 0, size_t(x1 - r.left));
        std::memcpy(row + (x1 - r.left), &state.pixels[y][x1], size_t(x2 - x1 + 1));
        std::memset(row + (x2 - r.left + 1), 0, size_t(r.left + r.width - 1 - x2));
    }
}

void putimage(int left, int top, const void* image, int op) {
    const auto* in = static_cast<const uint8_t*>(image);
    const int64_t width = in[0] | (in[1] << 8), height = in[2] | (in[3] << 8);
    const uint8_t* pixels = in + IMAGE_HEADER;
    const int64_t sx = int64_t(left) + state.view.left, sy = int64_t(top) + state.view.top;
    const gfx::ClipRect& c = state.clip;
    const int64_t x1 = sx < c.left ? c.left : sx,
                  x2 = sx + width - 1 > c.right ? c.right : sx + width - 1;
    const int64_t y1 = sy < c.top ? c.top : sy,
                  y2 = sy + height - 1 > c.bottom ? c.bottom : sy + height - 1;
    if (x1 > x2 || y1 > y2) return;
    const size_t count = size_t(x2 - x1 + 1);
    for (int64_t y = y1; y <= y2; ++y) {
        const uint8_t* src = pixels + (y - sy) * width + (x1 - sx);
        uint8_t* dst = &state.pixels[y][x1];
        switch (op) {
            case XOR_PUT:
                for (size_t i = 0; i < count; ++i) dst[i] ^= src[i];
                break;
            case OR_PUT:
                for (size_t i = 0; i < count; ++i) dst[i] |= src[i];
                break;
            case AND_PUT:
                for (size_t i = 0; i < count; ++i) dst[i] &= src[i];
                break;
            case NOT_PUT:
                for (size_t i = 0; i < count; ++i) dst[i] = uint8_t(~src[i] & 15);
                break;
            default:
                std::memcpy(dst, src, count);
        }
    }
}

const uint8_t* frameBuffer() {
    return &state.pixels[0][0];
}
int frameWidth() {
    return gfx::SCREEN_WIDTH;
}
int frameHeight() {
    return state.height;
}
