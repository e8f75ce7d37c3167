#pragma once
// Turns the screen that is current (the text screen or the graphics frame
// buffer) into 32-bit RGB pixels for the window. It only reads the screens;
// the window back-end uploads the result and scales it to the window.
#include <cstdint>

constexpr int TEXT_PIXEL_WIDTH = 640;
constexpr int TEXT_PIXEL_HEIGHT = 400;  // 25 rows of 8 x 16 cells

// The standard 16-colour palette as 0xRRGGBB.
extern const uint32_t PALETTE_RGB[16];

struct PresentedSize {
    int width, height;
};

// The size of the picture of the current screen: 640 x 400 for text,
// 640 x 480 or 640 x 350 for graphics.
PresentedSize presentedSize();

// Draws the current screen into `pixels`, a buffer of `width` x `height`
// pixels (0x00RRGGBB) with `pitch` pixels from one row to the next. Nothing is
// written outside the buffer: a screen larger than it is cut at its right and
// bottom edges (presentedSize() gives the size that takes it all in).
// `blinkVisible` is the phase of the blinking attribute (bit 7): blinking
// characters show while it is true; `cursorVisible` the phase of the text
// cursor's own blinking.
void presentScreen(uint32_t* pixels, int width, int height, int pitch, bool blinkVisible,
                   bool cursorVisible);

// Where the picture stands in a drawable area of outputWidth x outputHeight
// pixels: as large as fits in the 4:3 shape of a monitor, whatever the
// screen's own pixel size, centred; the rest is black.
struct PictureRect {
    int x, y, width, height;
};
PictureRect pictureRect(int outputWidth, int outputHeight);

// The picture pixel under a point of the window, given in window coordinates
// (which are smaller than the drawable's pixels on a high-density display).
// False for a point on the black borders or outside the window.
struct WindowGeometry {
    int windowWidth, windowHeight;  // window coordinates
    int outputWidth, outputHeight;  // drawable pixels
};
bool windowToPicture(const WindowGeometry& window, PresentedSize picture, int windowX, int windowY,
                     int& x, int& y);

// The window's initial zoom: the one asked for (SUBSTATIONS_ZOOM; 0 or a
// value outside 1 to 16 when none), lowered to the largest whose window,
// with room for its decorations, lies wholly on a usable desktop area of
// usableWidth x usableHeight; without a request, that largest one. An area
// that is not known (0 x 0) keeps the request, or gives 1.
int windowZoom(int requested, int usableWidth, int usableHeight);
