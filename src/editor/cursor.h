#pragma once
// The grid cursor and the scrolling of the view.
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/key_codes.h"

int16_t isMovementKey(KeyCode key);
// Performs one movement key; the cursor is shown before and after.
void moveCursor(KeyCode key);
void showCursor();
void hideCursor();

// The rule of a movement key as a pure function of the view and the cursor.
struct CursorView {
    int firstColumn, firstRow;    // the view
    int cursorColumn, cursorRow;  // the cursor
    int visibleColumns, visibleRows;
};
struct CursorMove {
    CursorView result;
    bool viewMoved;
};
// largestColumn and largestRow are the scheme's extents (for the jump keys).
CursorMove applyMovementKey(const CursorView& before, KeyCode key, int largestColumn,
                            int largestRow);

// The grid point nearest to a pixel of the screen, on the whole visible cells
// and not beyond column or row 254. False for a pixel outside the scheme area.
bool gridPointAtPixel(int x, int y, int& column, int& row);
// The mouse where the editor moves the cursor, as the movement keys: a click
// is the steps to the grid point nearest to it (each inside the view, so the
// view never moves), a double click the same and Enter; the wheel is PgUp and
// PgDn, with Shift Ctrl-PgUp and Ctrl-PgDn, and a tilting wheel Ctrl-Left
// and Ctrl-Right.
void editorMouseKeys(const InputEvent& mouse, std::vector<KeyCode>& keys);
