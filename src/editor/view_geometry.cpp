// Graphics start-up and the geometry of the scheme view.
//
// Everything here is set afresh by startGraphics each time a scheme is
// opened: the regions follow the mode that the adapter offers, the grid
// follows the scale, and the editor's colours, switches and positions start
// from their defaults. Nothing of it outlives the editor.
#include "editor/view_geometry.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "editor/cursor.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "textui/message_box.h"

ViewGeometry view;
EditorState editor;

namespace {

constexpr int16_t STATUS_COLOUR = 1;
constexpr int16_t HELP_FRAME_COLOUR = 1;

bool adapterAccepted(int16_t driver) {
    return driver == EGA || driver == EGA64 || driver == EGAMONO || driver == VGA;
}

void resetEditorState(const char* stationName) {
    editor.stationName = stationName;
    editor.drawColour = 14;
    editor.cursorColour = 15;
    editor.elementMenuOn = 0;
    editor.labelsOn = 1;
    editor.cursorColumn = 1;
    editor.cursorRow = 1;
    editor.paletteType = 0;
    std::fill(std::begin(editor.paletteOrientation), std::end(editor.paletteOrientation),
              int16_t(0));
    editor.cursorSaveH.clear();
    editor.cursorSaveV.clear();
    editor.paletteSave.clear();
}

// Takes a block of `size` bytes; false when memory is short.
bool allocateBlock(std::vector<uint8_t>& block, uint32_t size) {
    try {
        block.assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        block.clear();
        block.shrink_to_fit();
        return false;
    }
}

void freeBlock(std::vector<uint8_t>& block) {
    block.clear();
    block.shrink_to_fit();
}

}  // namespace

int16_t startGraphics(const char* stationName) {
    int16_t driver = DETECT;
    int16_t mode = 0;
    detectgraph(&driver, &mode);
    if (!adapterAccepted(driver)) {
        errorBox("Требуется EGA/VGA адаптер"_cp);
        return 0;
    }
    graphresult();  // whatever an earlier session left behind

    registerfarbgidriver(EGAVGA_DRIVER);
    int16_t error = graphresult();
    if (error != grOk) {
        // The library's own words go on the line below, so that the box
        // reads as a graphics mode error and then says what went wrong.
        errorBox("Графического режима\n%s"_cp, grapherrormsg(error));
        return 0;
    }
    initgraph(&driver, &mode, "");
    error = graphresult();
    if (error != grOk) {
        errorBox("Графического режима\n%s"_cp, grapherrormsg(error));
        return 0;
    }

    const int16_t maxx = getmaxx();
    const int16_t maxy = getmaxy();
    int16_t xasp = 0;
    int16_t yasp = 0;
    getaspectratio(&xasp, &yasp);
    view.aspect = double(xasp) / double(yasp);

    setbkcolor(0);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    const int16_t th = textheight("H");

    view.screen = {0, 0, maxx, maxy, 1};
    view.statusArea = {0, 0, maxx, th, 1};
    view.helpArea = {1, int16_t(maxy - 1 - th), int16_t(maxx - 1), int16_t(maxy - 1), 1};
    view.schemeArea = {0, int16_t(th + 1), maxx, int16_t(maxy - 2 - th), 1};
    view.paletteUnitX = maxx / 264;
    view.paletteUnitY = int16_t(view.paletteUnitX * view.aspect);
    view.paletteCellWidth = 12 * view.paletteUnitX;
    view.paletteCellHeight = 12 * view.paletteUnitY;
    view.paletteHalfCellWidth = 6 * view.paletteUnitX;
    view.paletteHalfCellHeight = 6 * view.paletteUnitY;
    view.menuStrip = {0, int16_t(th + 1), int16_t(ELEMENT_TYPES * view.paletteCellWidth + 2),
                      int16_t(th + 1 + view.paletteCellHeight + 2), 1};
    setHelpLineArea(view.helpArea);

    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.screen, width, height);
    setcolor(HELP_FRAME_COLOUR);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    rectangle(view.helpArea.left - 1, view.helpArea.top - 1, view.helpArea.right + 1,
              view.helpArea.bottom + 1);
    setfillstyle(SOLID_FILL, STATUS_COLOUR);
    bar(view.statusArea.left, view.statusArea.top, view.statusArea.right, view.statusArea.bottom);

    setScale(2);
    view.firstColumn = 1;
    view.firstRow = 1;
    resetEditorState(stationName);
    return 1;
}

void setScale(int16_t n) {
    view.scale = n;
    // On the 640 x 350 screen the smallest scale would give cells no pixel
    // high; a cell is never less than 8 pixels high.
    view.heightUnit = std::max<int16_t>(1, int16_t(n * view.aspect));
    view.cellWidth = 8 * n;
    view.cellHeight = 8 * view.heightUnit;
    view.halfCellWidth = 4 * n;
    view.halfCellHeight = 4 * view.heightUnit;
    const int columns =
        (view.schemeArea.right - view.schemeArea.left - view.halfCellWidth) / view.cellWidth;
    const int rows =
        (view.schemeArea.bottom - view.schemeArea.top - view.halfCellHeight) / view.cellHeight;
    // Every scheme area the editor lays out holds at least one whole cell at
    // every scale; the bound keeps the cursor's rules sound all the same.
    view.visibleColumns = uint8_t(std::clamp(columns, 1, 255));
    view.visibleRows = uint8_t(std::clamp(rows, 1, 255));
}

void drawStatusLine() {
    char left[64];
    char right[32];
    std::snprintf(left, sizeof left, " Схема эл. цепей подстанции %s"_cp,
                  editor.stationName ? editor.stationName : "");
    std::snprintf(right, sizeof right, "(Лево %3d Верх %3d) "_cp, view.firstColumn, view.firstRow);

    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.statusArea, width, height);
    setfillstyle(SOLID_FILL, STATUS_COLOUR);
    bar(0, 0, width, height);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(7);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    outtextxy(width, height, right);
    setcolor(14);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(0, height, left);
}

// Without its blocks the cursor is simply not shown; the editor goes on.
void createCursor() {
    const bool ok = allocateBlock(editor.cursorSaveH, imagesize(0, 0, 2 * view.halfCellWidth, 1)) &&
                    allocateBlock(editor.cursorSaveV, imagesize(0, 0, 0, 2 * view.halfCellHeight));
    if (!ok) {
        freeBlock(editor.cursorSaveV);
        freeBlock(editor.cursorSaveH);
        return;
    }
    showCursor();
}

void destroyCursor() {
    hideCursor();
    freeBlock(editor.cursorSaveV);
    freeBlock(editor.cursorSaveH);
}

int16_t preparePalette() {
    editor.paletteType = 0;
    std::fill(std::begin(editor.paletteOrientation), std::end(editor.paletteOrientation),
              int16_t(0));
    const ScreenRegion& m = view.menuStrip;
    if (!allocateBlock(editor.paletteSave, imagesize(m.left, m.top, m.right, m.bottom))) {
        graphErrorBox("Мало оперативной памяти"_cp);
        return 0;
    }
    return 1;
}

void releasePalette() {
    freeBlock(editor.paletteSave);
}

PixelPoint gridToPixel(int column, int row) {
    return {(column - view.firstColumn) * int32_t(view.cellWidth) + view.halfCellWidth,
            (row - view.firstRow) * int32_t(view.cellHeight) + view.halfCellHeight};
}
