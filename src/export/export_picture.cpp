// The raster picture of a whole scheme.
//
// The frame buffer holds one screen, so the picture is drawn a screen-sized
// tile at a time and each tile is copied into the big picture. The editor's
// own redraw cannot serve as a tile: it leaves out every element and label
// whose grid point lies outside its view, although their symbols and texts
// reach into it, which would leave seams at every tile's edge. So each tile
// runs the redraw's loop with the editor's rules -- lines, then buses, then
// the symbols, then the labels, in table order, with the editor's widths,
// colours and justification -- but takes every element and label whose
// drawing can touch the tile.
//
// Everything is placed in the picture's own coordinates, those of the
// editor's view of column 1 and row 1, and shifted by the tile's corner only
// at the last step. A symbol's rows are truncated from its grid point's row
// (trunc(y + A * S * dy)), which is not the same as shifting a truncated row
// when the shifted value would be negative, so the symbol programs are
// traced at their picture coordinates and the painter shifts the pixels they
// produce. The layer's lines and round shapes give the same pixels wherever
// the clip rectangle lies, so the tiles join without a seam.
#include "export/export_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "platform/graphics.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"

namespace {

// The furthest a symbol reaches from its grid point, in units: the 5-unit
// circles, and one more for the outline's rounding.
constexpr int SYMBOL_REACH_UNITS = 6;
// A label's text is at most 20 glyphs of 8 pixels, and 8 pixels across.
constexpr int LABEL_REACH_PX = 8 * (TEXT_FIELD_SIZE - 1);
constexpr int GLYPH_PX = 8;

struct Tile {
    int32_t left, top;  // picture coordinates of the tile's corner
    int32_t width, height;
};

// Primitives of the layer, shifted from picture to tile coordinates.
void useColourOnTile(void*, int colour) {
    setfillstyle(SOLID_FILL, colour);
    setcolor(colour);
}
void barOnTile(void* t, int l, int top, int r, int b) {
    const Tile& tile = *static_cast<Tile*>(t);
    bar(l - tile.left, top - tile.top, r - tile.left, b - tile.top);
}
void rectangleOnTile(void* t, int l, int top, int r, int b) {
    const Tile& tile = *static_cast<Tile*>(t);
    rectangle(l - tile.left, top - tile.top, r - tile.left, b - tile.top);
}
void lineOnTile(void* t, int x1, int y1, int x2, int y2) {
    const Tile& tile = *static_cast<Tile*>(t);
    line(x1 - tile.left, y1 - tile.top, x2 - tile.left, y2 - tile.top);
}
void discOnTile(void* t, int x, int y, int rx, int ry) {
    const Tile& tile = *static_cast<Tile*>(t);
    fillellipse(x - tile.left, y - tile.top, rx, ry);
}
void circleOnTile(void* t, int x, int y, int r) {
    const Tile& tile = *static_cast<Tile*>(t);
    circle(x - tile.left, y - tile.top, r);
}
void arcOnTile(void* t, int x, int y, int a, int b, int r) {
    const Tile& tile = *static_cast<Tile*>(t);
    arc(x - tile.left, y - tile.top, a, b, r);
}

constexpr SymbolPainter TILE_PAINTER{useColourOnTile, barOnTile,    rectangleOnTile, lineOnTile,
                                     discOnTile,      circleOnTile, arcOnTile};

bool boxMeetsTile(const Tile& t, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return right >= t.left && left < t.left + t.width && bottom >= t.top && top < t.top + t.height;
}

void drawLinesOfKind(const Tile& tile, uint8_t kind) {
    setlinestyle(SOLID_LINE, 0, kind == LINE_KIND_LINE ? NORM_WIDTH : THICK_WIDTH);
    for (int i = 0; i < scheme.lineCount; ++i) {
        const SchemeLine& l = scheme.lines[i];
        if (l.kind != kind) continue;
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        // A line's box, grown by the bus's width, tells cheaply which tiles
        // it can touch; the layer clips the rest exactly.
        if (!boxMeetsTile(tile, std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1,
                          std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1))
            continue;
        setcolor(l.colour);
        line(a.x - tile.left, a.y - tile.top, b.x - tile.left, b.y - tile.top);
    }
}

void drawElements(const PictureGeometry& g, Tile& tile) {
    const int reachX = SYMBOL_REACH_UNITS * g.scale;
    const int reachY = int(SYMBOL_REACH_UNITS * g.scale * g.aspect) + 1;
    for (int i = 0; i < scheme.elementCount; ++i) {
        const SchemeElement& e = scheme.elements[i];
        const PixelPoint p = gridToPixel(e.column, e.row);
        if (!boxMeetsTile(tile, p.x - reachX, p.y - reachY, p.x + reachX, p.y + reachY)) continue;
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        traceElementSymbol(e.type, e.orientation, int16_t(p.x), int16_t(p.y), g.scale, 0, e.colour,
                           g.aspect, TILE_PAINTER, &tile);
    }
}

void drawLabels(const Tile& tile) {
    for (int i = 0; i < scheme.labelCount; ++i) {
        const SchemeLabel& l = scheme.labels[i];
        const PixelPoint p = gridToPixel(l.column, l.row);
        // Horizontal text stands on its anchor and runs right; vertical text
        // ends left of it and runs up.
        const bool meets = l.direction == 0
                               ? boxMeetsTile(tile, p.x, p.y - GLYPH_PX, p.x + LABEL_REACH_PX, p.y)
                               : boxMeetsTile(tile, p.x - GLYPH_PX, p.y - LABEL_REACH_PX, p.x, p.y);
        if (!meets) continue;
        const std::string text = labelText(l.text);
        setcolor(l.colour);
        if (l.direction == 0) {
            settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
            settextjustify(LEFT_TEXT, BOTTOM_TEXT);
        } else {
            settextstyle(DEFAULT_FONT, VERT_DIR, 1);
            settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
        }
        outtextxy(p.x - tile.left, p.y - tile.top, text.c_str());
    }
}

// The box of everything drawn, in picture coordinates, pixels inclusive.
struct Box {
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    void take(int64_t l, int64_t t, int64_t r, int64_t b) {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

struct BoxTracer {
    Box* box;
    double aspect;
    int32_t shiftX, shiftY;
    void take(int64_t l, int64_t t, int64_t r, int64_t b) const {
        box->take(l + shiftX, t + shiftY, r + shiftX, b + shiftY);
    }
};

void noColour(void*, int) {}
void barBox(void* c, int l, int t, int r, int b) {
    static_cast<BoxTracer*>(c)->take(std::min(l, r), std::min(t, b), std::max(l, r),
                                     std::max(t, b));
}
void lineBox(void* c, int x1, int y1, int x2, int y2) {
    static_cast<BoxTracer*>(c)->take(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                     std::max(y1, y2));
}
void discBox(void* c, int x, int y, int rx, int ry) {
    static_cast<BoxTracer*>(c)->take(x - rx - 1, y - ry - 1, x + rx + 1, y + ry + 1);
}
// Circles and arcs: the whole ellipse, whose height the layer rounds.
void circleBox(void* c, int x, int y, int r) {
    const BoxTracer& t = *static_cast<BoxTracer*>(c);
    const int ry = int(r * t.aspect) + 1;
    t.take(x - r - 1, y - ry, x + r + 1, y + ry);
}
void arcBox(void* c, int x, int y, int, int, int r) {
    circleBox(c, x, y, r);
}

constexpr SymbolPainter BOX_PAINTER{noColour, barBox, barBox, lineBox, discBox, circleBox, arcBox};

// Everything the pictures draw: lines and buses with their width, each
// symbol as its programme draws it, and each label's text in the raster's
// font and in the vector pictures' one.
Box drawingBox(const PictureGeometry& g) {
    Box box;
    for (int i = 0; i < scheme.lineCount; ++i) {
        const SchemeLine& l = scheme.lines[i];
        if (l.kind != LINE_KIND_LINE && l.kind != LINE_KIND_BUS) continue;
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        box.take(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                 std::max(a.y, b.y) + 1);
    }
    // Traced around a grid point in the second cell, as the vector pictures
    // trace them, so that the 16-bit positions never overflow.
    const int16_t localX = int16_t(g.cellWidth + g.halfCellWidth);
    const int16_t localY = int16_t(g.cellHeight + g.halfCellHeight);
    BoxTracer tracer{&box, g.aspect, 0, 0};
    for (int i = 0; i < scheme.elementCount; ++i) {
        const SchemeElement& e = scheme.elements[i];
        const PixelPoint p = gridToPixel(e.column, e.row);
        tracer.shiftX = p.x - localX;
        tracer.shiftY = p.y - localY;
        traceElementSymbol(e.type, e.orientation, localX, localY, g.scale, 0, e.colour, g.aspect,
                           BOX_PAINTER, &tracer);
    }
    if (!g.labels) return box;
    for (int i = 0; i < scheme.labelCount; ++i) {
        const SchemeLabel& l = scheme.labels[i];
        const int64_t length = int64_t(labelText(l.text).size()) * GLYPH_PX;
        if (length == 0) continue;
        const PixelPoint p = gridToPixel(l.column, l.row);
        if (l.direction == 0)
            box.take(p.x, p.y - LABEL_ASCENT_PX, p.x + length - 1, p.y + LABEL_DESCENT_PX);
        else
            box.take(p.x - LABEL_ASCENT_PX, p.y - length + 1, p.x + LABEL_DESCENT_PX, p.y + 1);
    }
    return box;
}

// The grid's cells from column 1 and row 1 to one beyond the largest used
// ones, widened wherever the drawing reaches further, by that and a margin.
void setExtent(PictureGeometry& g) {
    // At most 256 cells of at most 160 pixels each way.
    int64_t left = 0, top = 0;
    int64_t right = int64_t(largestUsedColumn() + 1) * g.cellWidth;
    int64_t bottom = int64_t(largestUsedRow() + 1) * g.cellHeight;
    // What comes within this many pixels of the cells' edge counts as
    // reaching it.
    constexpr int EDGE = 2;
    const Box box = drawingBox(g);
    if (box.left <= box.right) {
        if (box.left < left + EDGE) left = std::min(left, box.left - PICTURE_MARGIN_PX);
        if (box.top < top + EDGE) top = std::min(top, box.top - PICTURE_MARGIN_PX);
        if (box.right >= right - EDGE) right = std::max(right, box.right + 1 + PICTURE_MARGIN_PX);
        if (box.bottom >= bottom - EDGE)
            bottom = std::max(bottom, box.bottom + 1 + PICTURE_MARGIN_PX);
    }
    g.originX = int32_t(left);
    g.originY = int32_t(top);
    g.widthPx = int32_t(right - left);
    g.heightPx = int32_t(bottom - top);
}

}  // namespace

std::string labelText(const char* field) {
    return std::string(field, strnlen(field, TEXT_FIELD_SIZE - 1));
}

int16_t preparePicture(int16_t adapter, int16_t scale, bool labels, PictureGeometry& geometry,
                       std::string& error) {
    if (graphicsActive()) closegraph();
    registerfarbgidriver(EGAVGA_DRIVER);
    int16_t driver = adapter == EGA ? EGA : VGA;
    int16_t mode = adapter == EGA ? EGAHI : VGAHI;
    initgraph(&driver, &mode, "");
    const int16_t result = graphresult();
    if (result != grOk) {
        error = u8s(u8"графика не запускается (ошибка ") + std::to_string(result) + ")";
        return 0;
    }
    int16_t xasp = 0;
    int16_t yasp = 0;
    getaspectratio(&xasp, &yasp);
    view.aspect = double(xasp) / double(yasp);
    view.schemeArea = {0, 0, getmaxx(), getmaxy(), 1};
    setScale(scale);
    view.firstColumn = 1;
    view.firstRow = 1;
    editor.labelsOn = labels ? 1 : 0;

    geometry.aspect = view.aspect;
    geometry.scale = view.scale;
    geometry.cellWidth = view.cellWidth;
    geometry.cellHeight = view.cellHeight;
    geometry.halfCellWidth = view.halfCellWidth;
    geometry.halfCellHeight = view.halfCellHeight;
    geometry.labels = labels;
    setExtent(geometry);
    return 1;
}

int16_t rasterFits(const PictureGeometry& g, std::string& error) {
    if (g.widthPx > MAX_PICTURE_SIDE || g.heightPx > MAX_PICTURE_SIDE ||
        int64_t(g.widthPx) * g.heightPx > MAX_PICTURE_PIXELS) {
        error = u8s(u8"рисунок вышел бы ") + std::to_string(g.widthPx) + " x " +
                std::to_string(g.heightPx) + u8s(u8" точек, слишком большой при масштабе ") +
                std::to_string(g.scale) + u8s(u8"; возьмите --scale меньше, или SVG, или PDF");
        return 0;
    }
    return 1;
}

void drawPicture(const PictureGeometry& g, std::vector<uint8_t>& pixels, int tileWidth,
                 int tileHeight) {
    const int screenWidth = getmaxx() + 1;
    const int screenHeight = getmaxy() + 1;
    if (tileWidth <= 0 || tileWidth > screenWidth) tileWidth = screenWidth;
    if (tileHeight <= 0 || tileHeight > screenHeight) tileHeight = screenHeight;
    pixels.assign(size_t(g.widthPx) * size_t(g.heightPx), 0);

    setviewport(0, 0, tileWidth - 1, tileHeight - 1, 1);
    const uint8_t* frame = frameBuffer();
    const int pitch = frameWidth();
    for (int32_t top = 0; top < g.heightPx; top += tileHeight) {
        for (int32_t left = 0; left < g.widthPx; left += tileWidth) {
            Tile tile{g.originX + left, g.originY + top, std::min(tileWidth, g.widthPx - left),
                      std::min(tileHeight, g.heightPx - top)};
            clearviewport();
            drawLinesOfKind(tile, LINE_KIND_LINE);
            drawLinesOfKind(tile, LINE_KIND_BUS);
            drawElements(g, tile);
            if (g.labels) drawLabels(tile);
            for (int y = 0; y < tile.height; ++y)
                std::memcpy(&pixels[size_t(top + y) * size_t(g.widthPx) + size_t(left)],
                            frame + y * pitch, size_t(tile.width));
        }
    }
}
