#pragma once
// The scheme editor's screen: its regions, the geometry of the grid at the
// current scale, the editor's state, and the pixel-save blocks of the cursor
// and the element menu. Both are set afresh each time a scheme is opened.
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

constexpr int ELEMENT_TYPES = 22;

struct ViewGeometry {
    ScreenRegion screen;
    ScreenRegion statusArea;
    ScreenRegion helpArea;
    ScreenRegion schemeArea;
    ScreenRegion menuStrip;
    double aspect;
    int16_t scale;  // 1 to 20
    int16_t heightUnit;
    int16_t cellWidth, cellHeight;
    int16_t halfCellWidth, halfCellHeight;
    uint8_t visibleColumns, visibleRows;
    uint8_t firstColumn, firstRow;
    int16_t paletteUnitX, paletteUnitY;
    int16_t paletteCellWidth, paletteCellHeight;
    int16_t paletteHalfCellWidth, paletteHalfCellHeight;
};

struct EditorState {
    const char* stationName;  // borrowed from the register
    int16_t drawColour;
    int16_t cursorColour;
    int16_t elementMenuOn;
    int16_t labelsOn;
    uint8_t cursorColumn, cursorRow;
    int16_t paletteType;
    int16_t paletteOrientation[ELEMENT_TYPES];
    std::vector<uint8_t> cursorSaveH, cursorSaveV;  // image blocks; empty when not allocated
    std::vector<uint8_t> paletteSave;
};

extern ViewGeometry view;
extern EditorState editor;

// Switches to graphics, lays out the regions and sets every default. 1, or 0
// after telling the user why in a text-mode error box.
int16_t startGraphics(const char* stationName);
void setScale(int16_t n);
void drawStatusLine();
void createCursor();
void destroyCursor();
int16_t preparePalette();
void releasePalette();

struct PixelPoint {
    int32_t x, y;  // relative to the scheme area; may lie far outside it
};
PixelPoint gridToPixel(int column, int row);
