#pragma once
// Popup windows on the text screen: a framed rectangle with an optional
// title, cleared to its own colour, that saves the cells beneath it and gives
// them back when it closes. Popups stack; the last one opened closes first.
// While a popup is open the console window is its inner area.
#include <cstdint>

#include "platform/console.h"
#include "textui/text_lines.h"

// Where a popup stands relative to the cursor: bits 0-3 horizontally, 4-7
// vertically; 0 it starts at the cursor, 1 it is centred on it, 2 it ends at
// it. 0x11 centres it both ways.
using PopupPlacement = uint8_t;

// Flags of a TextWindow.
constexpr uint8_t WINDOW_SAVES_SCREEN = 0x01;  // the cells beneath are restored on close
constexpr uint8_t WINDOW_NOT_KEPT = 0x02;      // not put on the stack: it can't be closed
constexpr uint8_t WINDOW_NOT_CLEARED = 0x04;   // the inside keeps what the screen showed

// One open popup.
struct TextWindow {
    uint8_t flags;
    uint8_t left, top, right, bottom;  // the outer rectangle in screen coordinates
    ConsoleState state;                // the console just before the popup opened
    TextCell* saved;                   // the cells of the outer rectangle, row by row
    TextWindow* previous;              // the popup beneath on the stack
};

void setPopupFrameStyle(FrameStyle style);
FrameStyle getPopupFrameStyle();
void setPopupPlacement(PopupPlacement placement);
PopupPlacement getPopupPlacement();

// Opens a popup whose inner area is the given rectangle in screen
// coordinates. A frame side needs a free cell outside the inner area: at the
// screen's edge the side is dropped and the inner area reaches the edge. The
// title (may be empty) stands centred on the top side and is dropped with
// it. Returns 1, or 0 with nothing changed when memory can't be had or the
// rectangle does not lie on the screen.
int16_t openTextWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t flags,
                       const char* title, uint8_t frameAttr, uint8_t titleAttr, uint8_t innerAttr);

// A popup with an inner area of width x height placed at the cursor by the
// PopupPlacement, saving the screen beneath.
int16_t openTextWindowAtCursor(int16_t width, int16_t height, const char* title, uint8_t frameAttr,
                               uint8_t titleAttr, uint8_t innerAttr);

// Closes the top popup: gives back the cells beneath and the console state of
// before. 0 when no popup is open.
int16_t closeTextWindow();

// The top popup, or null when none is open.
const TextWindow* topTextWindow();
// Where a text cell (screen coordinates) lies against the top popup.
enum class CellPlace : uint8_t { OUTSIDE, FRAME, INSIDE };
CellPlace placeInTopWindow(int column, int row);

// Re-applies a console state: mode (the screen is kept when the mode is the
// current one), window, attribute and cursor.
void restoreConsoleState(const ConsoleState& state);
