#pragma once
// The grid cursor and the scrolling of the view.
#include <cstdint>

#include "platform/key_codes.h"

int16_t isMovementKey(KeyCode key);
// Performs one movement key; the cursor is shown before and after.
void moveCursor(KeyCode key);
void showCursor();
void hideCursor();

// The rule of a movement key as a pure function of the view and the cursor.
struct CursorView {
    int firstColumn, firstRow;      // the view
    int cursorColumn, cursorRow;    // the cursor
    int visibleColumns, visibleRows;
};
struct CursorMove {
    CursorView result;
    bool viewMoved;
};
// largestColumn and largestRow are the scheme's extents (for the jump keys).
CursorMove applyMovementKey(const CursorView& before, KeyCode key, int largestColumn, int largestRow);
