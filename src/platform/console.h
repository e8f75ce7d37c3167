#pragma once
// The text screen: an 80 x 25 buffer of two-byte cells (code page 866
// character, attribute) and the console operations on it. This is plain
// data; the window presenter only reads it and the tests inspect it directly.
//
// Screen coordinates count columns and rows from 1 at the top-left corner of
// the screen; window coordinates from 1 at the top-left corner of the current
// console window.
#include <cstdint>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr uint8_t TEXT_MODE_C80 = 3;
constexpr uint8_t TEXT_MODE_MONO = 7;
constexpr uint8_t NORMAL_ATTRIBUTE = 0x07;

struct TextCell {
    uint8_t ch;
    uint8_t attr;
};

// The cells, row by row. Index with [row - 1][column - 1].
extern TextCell textScreen[SCREEN_ROWS][SCREEN_COLUMNS];

// The console's state, eleven bytes in this order.
struct ConsoleState {
    uint8_t windowLeft, windowTop, windowRight, windowBottom;  // screen coordinates
    uint8_t attribute;
    uint8_t normalAttribute;
    uint8_t textMode;
    uint8_t screenHeight;
    uint8_t screenWidth;
    uint8_t cursorColumn, cursorRow;  // window coordinates
};

// Makes the rectangle the console window and puts the cursor at its first
// cell. A rectangle that does not lie on the screen is ignored.
void consoleSetWindow(int left, int top, int right, int bottom);
void consoleSetAttribute(uint8_t attribute);
void consoleSetForeground(int colour);  // bits 0-3 (and the blink bit for colour + 128)
void consoleSetBackground(int colour);  // bits 4-6
uint8_t consoleAttribute();

// Fills the window with spaces in the current attribute; cursor to (1, 1).
void consoleClear();

// Moves the cursor in window coordinates; a position outside the window is
// ignored, the cursor stays where it was.
void consoleGoto(int column, int row);
int consoleCursorColumn();
int consoleCursorRow();

// Writes the bytes literally at the cursor in the current attribute: every
// byte is a glyph, none is a control. The cursor advances, wraps to the next
// row of the window at its right edge and scrolls the window at its bottom.
void consoleWrite(const char* text);
void consoleWriteBytes(const char* text, int length);
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Rectangle copies in screen coordinates, two bytes a cell (character,
// attribute), row by row. They return 0 for a rectangle off the screen.
int consoleReadRect(int left, int top, int right, int bottom, void* cells);
int consoleWriteRect(int left, int top, int right, int bottom, const void* cells);

ConsoleState consoleState();

// Selects a text mode. The window becomes the whole screen and the attribute
// the normal one; the screen is cleared only when the mode changes.
void consoleSelectMode(uint8_t mode);

// The text cursor's shape: high byte first scan line, low byte last; bit 5 of
// the high byte hides it.
void setBiosCursorShape(uint16_t shape);
uint16_t biosCursorShape();
// Screen position of the hardware cursor (the console cursor), 1-based.
int cursorScreenColumn();
int cursorScreenRow();

// Back to the state of a freshly started program (tests use it).
void resetConsole();
