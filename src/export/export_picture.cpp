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
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "platform/codepage.h"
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

// What the primitives draw on: the tile, and how the record is stroked.
// Bold is the shape grown by a pixel each way (drawn again a pixel off to
// every side); dashed is its outline broken into dashes measured along it,
// in picture coordinates, so that the tiles join.
struct TileStroke {
    const Tile* tile;
    Stroke stroke;
    int on, off;    // the dashes, pixels
    double aspect;  // the vertical radius of a circle of radius 1
};

constexpr int BOLD_OFFSETS[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Calls f(dx, dy) with the shift from picture to tile coordinates: once for
// a plain shape, and a pixel off to every side as well for a bold one.
template <typename F>
void eachPass(const TileStroke& s, F&& f) {
    for (int k = 0; k < (s.stroke == Stroke::BOLD ? 5 : 1); ++k)
        f(BOLD_OFFSETS[k][0] - s.tile->left, BOLD_OFFSETS[k][1] - s.tile->top);
}

void tileLine(const Tile& t, int x1, int y1, int x2, int y2) {
    line(x1 - t.left, y1 - t.top, x2 - t.left, y2 - t.top);
}

// A line as dashes along its length, each beginning where the last gap ends.
void dashedLine(const TileStroke& s, int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    if (length <= s.on) {
        tileLine(*s.tile, x1, y1, x2, y2);
        return;
    }
    for (double from = 0; from < length; from += s.on + s.off) {
        const double to = std::min(from + s.on - 1, length);
        tileLine(*s.tile, int(std::lround(x1 + dx * from / length)),
                 int(std::lround(y1 + dy * from / length)), int(std::lround(x1 + dx * to / length)),
                 int(std::lround(y1 + dy * to / length)));
    }
}

// An ellipse's outline from `start` to `end` degrees as dashes of whole
// degrees, none crossing 0.
void dashedRound(const TileStroke& s, int x, int y, int start, int end, int rx, int ry) {
    const Tile& t = *s.tile;
    if (end <= start) end += 360;
    const double perimeter = std::numbers::pi * (rx + std::max(ry, 1));
    const double degreesPerPx = 360.0 / std::max(perimeter, 1.0);
    const int on = std::max(1, int(std::lround(s.on * degreesPerPx)));
    const int step = std::max(on + 1, int(std::lround((s.on + s.off) * degreesPerPx)));
    for (int a = start; a < end; a += step) {
        const int b = std::min(a + on, end);
        const int from = a % 360, to = from + (b - a);
        if (to <= 360) {
            ellipse(x - t.left, y - t.top, from, to, rx, ry);
        } else {
            ellipse(x - t.left, y - t.top, from, 360, rx, ry);
            ellipse(x - t.left, y - t.top, 0, to - 360, rx, ry);
        }
    }
}

// Primitives of the layer, shifted from picture to tile coordinates.
void useColourOnTile(void*, int colour) {
    setfillstyle(SOLID_FILL, colour);
    setcolor(colour);
}
void rectangleOnTile(void* c, int l, int top, int r, int b) {
    const TileStroke& s = *static_cast<TileStroke*>(c);
    if (s.stroke == Stroke::DASHED) {
        dashedLine(s, l, top, r, top);
        dashedLine(s, r, top, r, b);
        dashedLine(s, r, b, l, b);
        dashedLine(s, l, b, l, top);
        return;
    }
    eachPass(s, [&](int dx, int dy) { rectangle(l + dx, top + dy, r + dx, b + dy); });
}
void barOnTile(void* c, int l, int top, int r, int b) {
    const TileStroke& s = *static_cast<TileStroke*>(c);
    if (s.stroke == Stroke::DASHED) {
        rectangleOnTile(c, l, top, r, b);
        return;
    }
    eachPass(s, [&](int dx, int dy) { bar(l + dx, top + dy, r + dx, b + dy); });
}
void lineOnTile(void* c, int x1, int y1, int x2, int y2) {
    const TileStroke& s = *static_cast<TileStroke*>(c);
    if (s.stroke == Stroke::DASHED) {
        dashedLine(s, x1, y1, x2, y2);
        return;
    }
    eachPass(s, [&](int dx, int dy) { line(x1 + dx, y1 + dy, x2 + dx, y2 + dy); });
}
void discOnTile(void* c, int x, int y, int rx, int ry) {
    const TileStroke& s = *static_cast<TileStroke*>(c);
    if (s.stroke == Stroke::DASHED) {
        dashedRound(s, x, y, 0, 360, rx, ry);
        return;
    }
    eachPass(s, [&](int dx, int dy) { fillellipse(x + dx, y + dy, rx, ry); });
}
void arcOnTile(void* c, int x, int y, int a, int b, int r) {
    const TileStroke& s = *static_cast<TileStroke*>(c);
    if (s.stroke == Stroke::DASHED) {
        dashedRound(s, x, y, a, b, r, int(r * s.aspect));
        return;
    }
    eachPass(s, [&](int dx, int dy) { arc(x + dx, y + dy, a, b, r); });
}
void circleOnTile(void* c, int x, int y, int r) {
    arcOnTile(c, x, y, 0, 360, r);
}

TileStroke strokeOn(const Tile& tile, const PictureGeometry& g, Stroke stroke) {
    return {&tile, stroke, dashOnPx(g.scale), dashOffPx(g.scale), g.aspect};
}

constexpr SymbolPainter TILE_PAINTER{useColourOnTile, barOnTile,    rectangleOnTile, lineOnTile,
                                     discOnTile,      circleOnTile, arcOnTile};

bool boxMeetsTile(const Tile& t, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return right >= t.left && left < t.left + t.width && bottom >= t.top && top < t.top + t.height;
}

void drawLinesOfKind(const PictureGeometry& g, const Tile& tile, uint8_t kind) {
    forEachLine(g.marks, [&](const SchemeLine& l, Stroke stroke) {
        if (l.kind != kind) return;
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        // A line's box, grown by the bus's width, tells cheaply which tiles
        // it can touch; the layer clips the rest exactly.
        if (!boxMeetsTile(tile, std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2,
                          std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2))
            return;
        setlinestyle(SOLID_LINE, 0, kind == LINE_KIND_LINE ? NORM_WIDTH : THICK_WIDTH);
        setcolor(l.colour);
        TileStroke s = strokeOn(tile, g, stroke);
        lineOnTile(&s, a.x, a.y, b.x, b.y);
    });
}

void drawElements(const PictureGeometry& g, const Tile& tile) {
    const int reachX = SYMBOL_REACH_UNITS * g.scale + 1;
    const int reachY = int(SYMBOL_REACH_UNITS * g.scale * g.aspect) + 2;
    forEachElement(g.marks, [&](const SchemeElement& e, Stroke stroke) {
        const PixelPoint p = gridToPixel(e.column, e.row);
        if (!boxMeetsTile(tile, p.x - reachX, p.y - reachY, p.x + reachX, p.y + reachY)) return;
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        TileStroke s = strokeOn(tile, g, stroke);
        traceElementSymbol(e.type, e.orientation, int16_t(p.x), int16_t(p.y), g.scale, 0, e.colour,
                           g.aspect, TILE_PAINTER, &s);
    });
}

void drawLabels(const PictureGeometry& g, const Tile& tile) {
    forEachLabel(g.marks, [&](const SchemeLabel& l, Stroke stroke) {
        const PixelPoint p = gridToPixel(l.column, l.row);
        // Horizontal text stands on its anchor and runs right; vertical text
        // ends left of it and runs up.
        const bool meets =
            l.direction == 0
                ? boxMeetsTile(tile, p.x, p.y - GLYPH_PX, p.x + LABEL_REACH_PX + 1, p.y)
                : boxMeetsTile(tile, p.x - GLYPH_PX, p.y - LABEL_REACH_PX - 1, p.x, p.y);
        if (!meets) return;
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
        const int length = int(text.size()) * GLYPH_PX;
        if (stroke == Stroke::BOLD) {
            // Bold type: the glyphs again a pixel further along their line.
            outtextxy(p.x - tile.left + (l.direction == 0), p.y - tile.top - (l.direction != 0),
                      text.c_str());
        } else if (stroke == Stroke::DASHED && length > 0) {
            // Struck through with a dashed line.
            setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
            const TileStroke s = strokeOn(tile, g, stroke);
            if (l.direction == 0)
                dashedLine(s, p.x, p.y - GLYPH_PX / 2, p.x + length - 1, p.y - GLYPH_PX / 2);
            else
                dashedLine(s, p.x - GLYPH_PX / 2, p.y, p.x - GLYPH_PX / 2, p.y - length + 1);
        }
    });
}

// The legend's lines in the screen font, in the print palette's black: since
// when, the two sample strokes with their words, and what changed.
void drawLegend(const PictureGeometry& g, const Tile& tile) {
    const SchemeMarks& m = *g.marks;
    const int left = g.originX + LEGEND_PAD_PX;
    const int top = g.legendTop + LEGEND_PAD_PX;
    if (!boxMeetsTile(tile, g.originX, g.legendTop, g.originX + g.widthPx,
                      g.legendTop + g.legendHeight))
        return;
    setcolor(15);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    auto text = [&](int x, int row, const std::string& utf8) {
        std::string cp866;
        utf8ToCp866(utf8, cp866);
        outtextxy(x - tile.left, top + (row + 1) * LEGEND_LINE_PX - 3 - tile.top, cp866.c_str());
        return x + int(cp866.size()) * GLYPH_PX;
    };
    text(left, 0, m.since);
    const int middle = top + 2 * LEGEND_LINE_PX - 7;  // the middle of the glyphs
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    TileStroke bold = strokeOn(tile, g, Stroke::BOLD);
    lineOnTile(&bold, left, middle, left + LEGEND_SAMPLE_PX, middle);
    int x = text(left + LEGEND_SAMPLE_PX + GLYPH_PX, 1,
                 reinterpret_cast<const char*>(LEGEND_BOLD_WORDS)) +
            2 * GLYPH_PX;
    TileStroke dashed = strokeOn(tile, g, Stroke::DASHED);
    lineOnTile(&dashed, x, middle, x + LEGEND_SAMPLE_PX, middle);
    text(x + LEGEND_SAMPLE_PX + GLYPH_PX, 1, reinterpret_cast<const char*>(LEGEND_DASHED_WORDS));
    text(left, 2, m.summary);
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
    // A bold stroke reaches a pixel further; so does a dash's rounding.
    forEachLine(g.marks, [&](const SchemeLine& l, Stroke stroke) {
        if (l.kind != LINE_KIND_LINE && l.kind != LINE_KIND_BUS) return;
        const int reach = stroke == Stroke::PLAIN ? 1 : 2;
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        box.take(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
                 std::max(a.y, b.y) + reach);
    });
    // Traced around a grid point in the second cell, as the vector pictures
    // trace them, so that the 16-bit positions never overflow.
    const int16_t localX = int16_t(g.cellWidth + g.halfCellWidth);
    const int16_t localY = int16_t(g.cellHeight + g.halfCellHeight);
    BoxTracer tracer{&box, g.aspect, 0, 0};
    forEachElement(g.marks, [&](const SchemeElement& e, Stroke stroke) {
        const PixelPoint p = gridToPixel(e.column, e.row);
        const int reach = stroke == Stroke::BOLD ? 1 : 0;
        Box own;
        BoxTracer symbol{&own, g.aspect, p.x - localX, p.y - localY};
        traceElementSymbol(e.type, e.orientation, localX, localY, g.scale, 0, e.colour, g.aspect,
                           BOX_PAINTER, &symbol);
        if (own.left <= own.right)
            tracer.take(own.left - reach, own.top - reach, own.right + reach, own.bottom + reach);
    });
    if (!g.labels) return box;
    forEachLabel(g.marks, [&](const SchemeLabel& l, Stroke stroke) {
        const int64_t length =
            int64_t(labelText(l.text).size()) * GLYPH_PX + (stroke == Stroke::BOLD ? 1 : 0);
        if (length == 0) return;
        const PixelPoint p = gridToPixel(l.column, l.row);
        if (l.direction == 0)
            box.take(p.x, p.y - LABEL_ASCENT_PX, p.x + length - 1, p.y + LABEL_DESCENT_PX);
        else
            box.take(p.x - LABEL_ASCENT_PX, p.y - length + 1, p.x + LABEL_DESCENT_PX, p.y + 1);
    });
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
                       std::string& error, const SchemeMarks* marks, bool legendBand) {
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
    geometry.marks = marks;
    geometry.legendTop = geometry.legendHeight = 0;
    setExtent(geometry);
    if (marks != nullptr && legendBand) {
        // Below the drawing, as wide as its longest line in the screen font.
        const auto glyphs = [](const std::string& utf8) {
            std::string cp866;
            utf8ToCp866(utf8, cp866);
            return int(cp866.size());
        };
        const int samples =
            2 * LEGEND_SAMPLE_PX +
            GLYPH_PX * (4 + glyphs(reinterpret_cast<const char*>(LEGEND_BOLD_WORDS)) +
                        glyphs(reinterpret_cast<const char*>(LEGEND_DASHED_WORDS)));
        const int widest =
            std::max({samples, glyphs(marks->since) * GLYPH_PX, glyphs(marks->summary) * GLYPH_PX});
        geometry.widthPx = std::max(geometry.widthPx, widest + 2 * LEGEND_PAD_PX);
        geometry.legendTop = geometry.originY + geometry.heightPx;
        geometry.legendHeight = LEGEND_HEIGHT_PX;
        geometry.heightPx += LEGEND_HEIGHT_PX;
    }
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
            drawLinesOfKind(g, tile, LINE_KIND_LINE);
            drawLinesOfKind(g, tile, LINE_KIND_BUS);
            drawElements(g, tile);
            if (g.labels) drawLabels(g, tile);
            if (g.legendHeight > 0) drawLegend(g, tile);
            for (int y = 0; y < tile.height; ++y)
                std::memcpy(&pixels[size_t(top + y) * size_t(g.widthPx) + size_t(left)],
                            frame + y * pitch, size_t(tile.width));
        }
    }
}
