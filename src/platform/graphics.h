#pragma once
// The raster graphics layer: an indexed frame buffer of 640 x 480 (VGA) or
// 640 x 350 (EGA) pixels in the 16 EGA colours, and a small drawing library
// on it in the manner of the classic graphics adapters' libraries: adapter
// detection, start and close, viewports with clipping, colours, solid fill,
// line widths 1 and 3, lines, rectangles, bars, circles, arcs, sectors and
// ellipses with the aspect correction, the built-in 8 x 8 font, and copies of
// screen rectangles to memory and back.
//
// Coordinates passed to drawing calls are relative to the current viewport
// and are plain ints, so a line end may lie far outside the screen; every
// call clips to the viewport (clipping on) or to the screen (clipping off).
// The palette is applied only by the window presenter.
#include <cstdint>

// Adapter codes of the detection, and the modes.
constexpr int16_t DETECT = 0;
constexpr int16_t EGA = 3;
constexpr int16_t EGA64 = 4;
constexpr int16_t EGAMONO = 5;
constexpr int16_t VGA = 9;
constexpr int16_t EGAHI = 1;      // 640 x 350, for EGA
constexpr int16_t EGA64HI = 1;    // 640 x 350, for EGA64
constexpr int16_t EGAMONOHI = 3;  // 640 x 350, for EGAMONO
constexpr int16_t VGAHI = 2;      // 640 x 480, for VGA

// Error codes reported by graphresult().
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;

// Text.
constexpr int16_t DEFAULT_FONT = 0;
constexpr int16_t HORIZ_DIR = 0;
constexpr int16_t VERT_DIR = 1;  // rotated a quarter turn, reading upwards
constexpr int16_t LEFT_TEXT = 0;
constexpr int16_t CENTER_TEXT = 1;
constexpr int16_t RIGHT_TEXT = 2;
constexpr int16_t BOTTOM_TEXT = 0;
constexpr int16_t TOP_TEXT = 2;

// Fill and line styles.
constexpr int16_t EMPTY_FILL = 0;  // the background colour
constexpr int16_t SOLID_FILL = 1;
constexpr int16_t SOLID_LINE = 0;
constexpr int16_t NORM_WIDTH = 1;
constexpr int16_t THICK_WIDTH = 3;

// Put modes of putimage.
constexpr int16_t COPY_PUT = 0;
constexpr int16_t XOR_PUT = 1;
constexpr int16_t OR_PUT = 2;
constexpr int16_t AND_PUT = 3;
constexpr int16_t NOT_PUT = 4;  // copies the inverted pixels (colour c becomes 15 - c)

// A rectangle of the screen with a clipping switch, the layout of the
// viewport settings: all four edges belong to it.
struct ScreenRegion {
    int16_t left, top, right, bottom, clip;
};

// The text settings record: five 16-bit values in this order.
struct TextSettings {
    int16_t font, direction, charSize, horiz, vert;
};

struct FillSettings {
    int16_t pattern, colour;
};

struct LineSettings {
    int16_t style;
    uint16_t pattern;
    int16_t thickness;
};

// The driver for EGA and VGA that is linked into the program; registering it
// is what lets initgraph start without reading a driver file.
extern const unsigned char EGAVGA_DRIVER[];

// Detection reads SUBSTATIONS_ADAPTER: vga (the default), ega, ega64,
// egamono or none. With none, driver is grNotDetected.
void detectgraph(int16_t* driver, int16_t* mode);
// Returns the driver number (>= 0) or an error code, which graphresult also gives.
int16_t registerfarbgidriver(const void* driver);
// Starts graphics: clears the frame buffer, resets every setting (viewport the
// whole screen, colour 15, background 0, solid fill in 15, solid lines of
// width 1, default font horizontal at size 1, left and top justification,
// current position 0, 0). A driver that was not registered, or a path where
// no driver file lies, fails with grFileNotFound unless the linked-in driver
// is registered. An unknown driver or mode fails with grInvalidDriver or
// grInvalidMode, and with the adapter none every start fails with
// grNotDetected. On failure *driver receives the error code too, and the
// graphics state stays as it was.
void initgraph(int16_t* driver, int16_t* mode, const char* path);
void closegraph();
// The code of the last error, which is then reset to grOk.
int16_t graphresult();
// The text of an error code, in code page 866.
const char* grapherrormsg(int16_t errorCode);
// Whether graphics are open; the window shows the frame buffer while they are.
bool graphicsActive();

int16_t getmaxx();
int16_t getmaxy();
// 10000 / 10000 for 640 x 480; 7750 / 10000 for 640 x 350.
void getaspectratio(int16_t* xasp, int16_t* yasp);

// Viewport; setting one moves the current position to its (0, 0).
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(ScreenRegion* region);
void clearviewport();  // fills the viewport with colour 0, position to (0, 0)
void cleardevice();    // the whole screen, position to (0, 0)

void setcolor(int colour);
int16_t getcolor();
void setbkcolor(int colour);
int16_t getbkcolor();
void setfillstyle(int pattern, int colour);
void getfillsettings(FillSettings* settings);
void setlinestyle(int style, unsigned pattern, int thickness);
void getlinesettings(LineSettings* settings);

// Current position, relative to the viewport.
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();

void putpixel(int x, int y, int colour);
int16_t getpixel(int x, int y);  // 0 outside the screen

// Lines in the drawing colour and line width. A thick line is three pixels
// wide: three parallel lines one pixel apart, stacked vertically for a line
// that runs more across than down, side by side otherwise.
void line(int x1, int y1, int x2, int y2);
void lineto(int x, int y);
void linerel(int dx, int dy);
void rectangle(int left, int top, int right, int bottom);
// A filled rectangle in the fill colour, both corners included, no outline.
void bar(int left, int top, int right, int bottom);

// Round shapes. Angles are in degrees, counterclockwise from 3 o'clock. The
// vertical radius of a circle or arc of radius r is trunc(r * xasp / yasp),
// so a circle is round on the screen, and circle(x, y, r) draws exactly the
// outline of fillellipse(x, y, r, trunc(r * xasp / yasp)).
void circle(int x, int y, int radius);
void arc(int x, int y, int startAngle, int endAngle, int radius);
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
// Filled in the fill colour and outlined in the drawing colour.
void fillellipse(int x, int y, int xRadius, int yRadius);
void sector(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void pieslice(int x, int y, int startAngle, int endAngle, int radius);

// Text in the built-in 8 x 8 font (code page 866), size 1 to 10.
// Justification: left puts the text's first pixel column at x, right its last
// at x, centre starts it at x - width / 2; bottom puts its last pixel row at y,
// top its first at y, centre starts it at y - height / 2. Vertical text reads
// upwards (the glyphs turned a quarter turn counterclockwise); the horizontal
// justification then places its 8-pixel-wide column, the vertical one its
// length. outtext advances the current position past the text when the text
// is horizontal and left-justified (by its width), or vertical and bottom-
// justified (upwards by its width).
void settextstyle(int font, int direction, int charSize);
void settextjustify(int horiz, int vert);
void gettextsettings(TextSettings* settings);
int16_t textwidth(const char* text);
int16_t textheight(const char* text);
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);

// Images of screen rectangles: imagesize bytes hold one, getimage fills it
// (pixels outside the screen read as 0), putimage puts it back with its
// top-left corner at (left, top), clipped like any drawing. Any rectangle up
// to the whole screen fits; imagesize gives 0 for one wider or taller than
// 65,535 pixels, which no image can hold.
uint32_t imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* image);
void putimage(int left, int top, const void* image, int op);

// The frame buffer: getmaxy() + 1 rows of 640 palette indexes.
const uint8_t* frameBuffer();
int frameWidth();
int frameHeight();
