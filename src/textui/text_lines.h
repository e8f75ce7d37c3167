#pragma once
// Lines of box-drawing characters that join by themselves with the lines
// already on the screen, the frames built from them, centred and padded
// writing, the row highlight and the text cursor shapes.
//
// Everything draws in the current attribute at and from the cursor of the
// current console window; coordinates are window coordinates unless a name
// says otherwise.
#include <cstdint>

#include "textui/junction_char.h"

// The style of a line.
using LineStyle = uint8_t;
constexpr LineStyle LINE_NONE = 0;
constexpr LineStyle LINE_SINGLE = 1;
constexpr LineStyle LINE_DOUBLE = 2;
constexpr LineStyle LINE_BLANK = 3;

// Four LineStyle fields, one per side of a rectangle: bits 0-1 left, 2-3 top,
// 4-5 right, 6-7 bottom. 0x55 is single all round, 0xAA double.
using FrameStyle = uint8_t;
constexpr FrameStyle FRAME_SINGLE = 0x55;
constexpr FrameStyle FRAME_DOUBLE = 0xAA;

// Cursor shape: high byte first scan line, low byte last; this hides it.
constexpr uint16_t HIDDEN_CURSOR = 0x2000;

void setLineStyle(LineStyle style);
LineStyle getLineStyle();

// A line of the current style from the cursor, to the right or downwards,
// cut at the window's edge; a negative length counts as its absolute value.
// The cursor does not move. 0 when working memory can't be had.
int16_t drawHorizontalLine(int16_t length);
int16_t drawVerticalLine(int16_t length);

// The character for a cell whose four neighbours hold these characters.
constexpr uint8_t junctionChar(uint8_t left, uint8_t up, uint8_t right, uint8_t down) {
    return junction::fromArms(junction::horizontalArm(left), junction::verticalArm(up),
                              junction::horizontalArm(right), junction::verticalArm(down));
}

void setWindowFrameStyle(FrameStyle style);
FrameStyle getWindowFrameStyle();
// The sides of the window's outermost rows and columns whose field in the
// window FrameStyle is not 0.
int16_t drawWindowFrame();
// A rectangle in window coordinates; every side is drawn, a side of field 0
// as spaces.
int16_t drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom);

// Writes the text centred on `column` of `row`.
void printCentred(int16_t column, int16_t row, const char* text);
// Writes the text centred on the window's top row.
void printWindowTitle(const char* text);
// Formats, cuts after `width` characters, pads with spaces to exactly
// `width` and writes the result at the cursor. A "%" in the result is
// written as it is.
void printField(int16_t width, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Inverts the colours of `width` cells from the cursor to the right (not
// clipped to the window); a second call on the same cells restores them.
void toggleBar(int16_t width);
// The same over the cursor's whole window row, and down the cursor's window
// column from the top row to the row above the bottom one.
void toggleRowBar();
void toggleColumnBar();

void setCursorShape(uint16_t shape);
uint16_t readCursorShape();
// Chooses the normal and insert editing shapes for the current text mode and
// returns the current shape.
uint16_t initCursorShapes();
// The insert shape when the flag is not zero, else the normal shape.
void setEditCursor(int16_t insert);
