// The grid cursor and the scrolling of the view.
//
// The cursor is a cross one cell wide and one cell high over the current
// grid point. Before it is drawn, the pixels under its two arms are saved in
// the cursor's blocks, and hiding it puts them back, so a move that stays
// inside the view touches only those pixels. The movement keys are a pure
// rule over the view and the cursor (applyMovementKey); moveCursor applies it
// and redraws the status line and the scheme when the view moved.
#include "editor/cursor.h"

#include <algorithm>

#include "editor/editor_title.h"
#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "scheme/scheme.h"

namespace {

constexpr int LAST_GRID_POINT = 254;

bool cursorBlocksReady() {
    return !editor.cursorSaveH.empty() && !editor.cursorSaveV.empty();
}

// Moves along one axis; shared by columns and rows.
struct Axis {
    int first, cursor, visible;
};

bool stepBack(Axis& a) {
    if (a.first == 1 && a.cursor == 1) return false;
    if (a.cursor <= a.first) {
        --a.first;
        --a.cursor;
        return true;
    }
    --a.cursor;
    return false;
}

bool stepForward(Axis& a) {
    if (a.cursor >= LAST_GRID_POINT) return false;
    if (a.cursor >= a.first + a.visible - 1) {
        ++a.first;
        ++a.cursor;
        return true;
    }
    ++a.cursor;
    return false;
}

bool pageBack(Axis& a) {
    if (a.first == 1) {
        a.cursor = 1;
        return false;
    }
    const int step = 2 * a.visible / 3;
    a.first = std::max(a.first - step, 1);
    a.cursor = std::max(a.cursor - step, 1);
    return true;
}

// Columns stop paging once the last whole column is 254 or beyond; rows only
// when it is exactly 254, so that PgDn brings back a view that a smaller scale
// left reaching past the grid.
bool pageForward(Axis& a, bool stopBeyond) {
    const int last = a.first + a.visible - 1;
    if (stopBeyond ? last >= LAST_GRID_POINT : last == LAST_GRID_POINT) {
        a.cursor = LAST_GRID_POINT;
        return false;
    }
    const int step = 2 * a.visible / 3;
    a.first = std::min(a.first + step, LAST_GRID_POINT + 1 - a.visible);
    a.cursor = std::min(a.cursor + step, LAST_GRID_POINT);
    return true;
}

void jumpHome(Axis& a) {
    a.first = 1;
    a.cursor = 1;
}

void jumpEnd(Axis& a, int largest) {
    a.first = a.visible > largest ? 1 : largest - a.visible + 1;
    a.cursor = largest;
}

}  // namespace

int16_t isMovementKey(KeyCode key) {
    switch (key) {
        case KEY_HOME:
        case KEY_UP:
        case KEY_PGUP:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_END:
        case KEY_DOWN:
        case KEY_PGDN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_END:
        case KEY_CTRL_PGDN:
        case KEY_CTRL_HOME:
        case KEY_CTRL_PGUP:
            return 1;
        default:
            return 0;
    }
}

CursorMove applyMovementKey(const CursorView& before, KeyCode key, int largestColumn,
                            int largestRow) {
    Axis columns{before.firstColumn, before.cursorColumn, before.visibleColumns};
    Axis rows{before.firstRow, before.cursorRow, before.visibleRows};
    bool moved = false;
    switch (key) {
        case KEY_LEFT:
            moved = stepBack(columns);
            break;
        case KEY_RIGHT:
            moved = stepForward(columns);
            break;
        case KEY_UP:
            moved = stepBack(rows);
            break;
        case KEY_DOWN:
            moved = stepForward(rows);
            break;
        case KEY_CTRL_LEFT:
            moved = pageBack(columns);
            break;
        case KEY_PGUP:
            moved = pageBack(rows);
            break;
        case KEY_CTRL_RIGHT:
            moved = pageForward(columns, true);
            break;
        case KEY_PGDN:
            moved = pageForward(rows, false);
            break;
        // The jump keys always count as moving the view, so the screen is
        // redrawn even when they leave everything where it was.
        case KEY_HOME:
            jumpHome(columns);
            moved = true;
            break;
        case KEY_CTRL_PGUP:
            jumpHome(rows);
            moved = true;
            break;
        case KEY_CTRL_HOME:
            jumpHome(columns);
            jumpHome(rows);
            moved = true;
            break;
        case KEY_END:
            jumpEnd(columns, largestColumn);
            moved = true;
            break;
        case KEY_CTRL_PGDN:
            jumpEnd(rows, largestRow);
            moved = true;
            break;
        case KEY_CTRL_END:
            jumpEnd(rows, largestRow);
            jumpEnd(columns, largestColumn);
            moved = true;
            break;
        default:
            break;
    }
    CursorView after = before;
    after.firstColumn = columns.first;
    after.cursorColumn = columns.cursor;
    after.firstRow = rows.first;
    after.cursorRow = rows.cursor;
    return {after, moved};
}

void showCursor() {
    if (!cursorBlocksReady()) return;
    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.schemeArea, width, height);
    LineSettings saved{};
    getlinesettings(&saved);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    const PixelPoint p = gridToPixel(editor.cursorColumn, editor.cursorRow);
    const int hw = view.halfCellWidth;
    const int hh = view.halfCellHeight;
    getimage(p.x - hw, p.y, p.x + hw, p.y + 1, editor.cursorSaveH.data());
    getimage(p.x, p.y - hh, p.x, p.y + hh, editor.cursorSaveV.data());
    setcolor(editor.cursorColour);
    line(p.x - hw, p.y, p.x + hw, p.y);
    line(p.x, p.y - hh, p.x, p.y + hh);

    setlinestyle(saved.style, saved.pattern, saved.thickness);
}

void hideCursor() {
    if (!cursorBlocksReady()) return;
    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.schemeArea, width, height);
    const PixelPoint p = gridToPixel(editor.cursorColumn, editor.cursorRow);
    putimage(p.x - view.halfCellWidth, p.y, editor.cursorSaveH.data(), COPY_PUT);
    putimage(p.x, p.y - view.halfCellHeight, editor.cursorSaveV.data(), COPY_PUT);
}

void moveCursor(KeyCode key) {
    hideCursor();
    const CursorView before{view.firstColumn, view.firstRow,       editor.cursorColumn,
                            editor.cursorRow, view.visibleColumns, view.visibleRows};
    // Only the jump keys need the scheme's extent; the look-ups scan the tables.
    const bool jump = key == KEY_END || key == KEY_CTRL_PGDN || key == KEY_CTRL_END;
    const CursorMove move =
        applyMovementKey(before, key, jump ? largestUsedColumn() : 1, jump ? largestUsedRow() : 1);
    view.firstColumn = uint8_t(move.result.firstColumn);
    view.firstRow = uint8_t(move.result.firstRow);
    editor.cursorColumn = uint8_t(move.result.cursorColumn);
    editor.cursorRow = uint8_t(move.result.cursorRow);
    showCursor();
    if (move.viewMoved) {
        drawStatusLine();
        redrawScheme();
    }
    updateEditorTitle();
}

namespace {

// The nearest of the grid points first, first + 1, ... last along one axis.
int nearestOnAxis(int pixel, int first, int visible, int cell, int halfCell) {
    if (cell <= 0) return first;
    // Grid point first + k stands at k * cell + halfCell; round to the nearest.
    const int offset = pixel - halfCell + cell / 2;
    const int k = offset >= 0 ? offset / cell : -((-offset + cell - 1) / cell);
    const int last = std::min(first + visible - 1, LAST_GRID_POINT);
    return std::clamp(first + k, first, std::max(last, first));
}

}  // namespace

bool gridPointAtPixel(int x, int y, int& column, int& row) {
    const ScreenRegion& area = view.schemeArea;
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) return false;
    column = nearestOnAxis(x - area.left, view.firstColumn, view.visibleColumns, view.cellWidth,
                           view.halfCellWidth);
    row = nearestOnAxis(y - area.top, view.firstRow, view.visibleRows, view.cellHeight,
                        view.halfCellHeight);
    return true;
}

void editorMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    if (graphHelpLineMouseKeys(e, keys) || e.kind == InputEvent::Kind::RIGHT_CLICK) return;
    if (e.kind == InputEvent::Kind::WHEEL) {
        if (e.shift) {
            if (e.wheelY != 0) keys.push_back(e.wheelY > 0 ? KEY_CTRL_PGUP : KEY_CTRL_PGDN);
            return;
        }
        for (int i = 0; i < e.wheelY; ++i) keys.push_back(KEY_PGUP);
        for (int i = 0; i > e.wheelY; --i) keys.push_back(KEY_PGDN);
        for (int i = 0; i < e.wheelX; ++i) keys.push_back(KEY_CTRL_RIGHT);
        for (int i = 0; i > e.wheelX; --i) keys.push_back(KEY_CTRL_LEFT);
        return;
    }
    int column = 0, row = 0;
    if (!gridPointAtPixel(e.x, e.y, column, row)) return;
    for (int c = editor.cursorColumn; c < column; ++c) keys.push_back(KEY_RIGHT);
    for (int c = editor.cursorColumn; c > column; --c) keys.push_back(KEY_LEFT);
    for (int r = editor.cursorRow; r < row; ++r) keys.push_back(KEY_DOWN);
    for (int r = editor.cursorRow; r > row; --r) keys.push_back(KEY_UP);
    if (e.kind == InputEvent::Kind::DOUBLE_CLICK) keys.push_back(KEY_ENTER);
}
