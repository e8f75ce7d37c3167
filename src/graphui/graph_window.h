#pragma once
// Popup windows on the graphics screen: framed, titled boxes laid over the
// screen, each keeping a copy of the pixels it covers and giving them back
// when it closes. Windows form a stack; the most recent is the current one,
// whose inside is the viewport, with a text grid of cells counted from 1.
#include <cstdint>

#include "platform/graphics.h"

// One open window, on the heap. The outer rectangle is the whole box, frame
// included, in screen coordinates after clipping to the screen.
struct GraphWindow {
    int16_t outerLeft, outerTop, outerRight, outerBottom;
    int16_t textColour;
    int16_t fillColour;
    int16_t font, charSize;  // the text style when the window opened
    uint8_t cursorColumn, cursorRow;
    int16_t insideLeft, insideTop, insideRight, insideBottom;  // screen coordinates
    ScreenRegion savedViewport;  // the viewport in force when it opened
    void* savedImage;            // the pixels under the outer rectangle
    GraphWindow* previous;
};

// Opens a window whose inside is `columns` text cells by `rows` text rows,
// placed at the current position by the current text justification. 1, or 0
// when memory runs out (nothing changed).
int16_t openGraphWindow(int16_t columns, int16_t rows, const char* title, int16_t frameColour,
                        int16_t borderColour, int16_t fillColour, int16_t textColour);
// Closes the current window; 1, or 0 when none is open.
int16_t closeGraphWindow();

void setWindowCursor(int16_t column, int16_t row);
int16_t windowCursorColumn();
int16_t windowCursorRow();
void setWindowFillColour(int16_t colour);
void setWindowTextColour(int16_t colour);
int16_t windowFillColour();
int16_t windowTextColour();

void writeAtCursor(const char* text);
void writeCentredRow(const char* text);
void writeLinesAtCursor(const char* text);
void invertCursorRow();
void moveToCell(int16_t column, int16_t row);
void setViewportFrom(const ScreenRegion& region, int16_t& width, int16_t& height);
void setTextSettingsFrom(const TextSettings& settings);

// The kit's operations that no screen calls.
void fillWindowInside();
void invertCursorCells(int16_t count);
void writeFieldAtCursor(int16_t width, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The text row (from 1) of the current window's inside under a pixel of the
// screen; 0 for a pixel outside it, or when no window is open.
int16_t windowRowAtPixel(int x, int y);

// Where a screen pixel lies against the current window: outside it (also
// when none is open), on its frame and title, or inside.
enum class PixelPlace : uint8_t { OUTSIDE, FRAME, INSIDE };
PixelPlace placeInWindow(int x, int y);
// The current window, or null.
const GraphWindow* currentGraphWindow();

// The text grid of the current window: cell width and height, row height.
int16_t windowCellWidth();
int16_t windowCellHeight();
int16_t windowRowHeight();
