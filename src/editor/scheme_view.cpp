// Drawing the open scheme.
//
// There is no picture kept off screen: a redraw clears the scheme area and
// draws the tables again, lines first, then buses, then the elements over
// them (each symbol clears its own box, so lines passing beneath are hidden),
// then the labels, and finally the cursor, which saves the pixels under it
// afresh. Lines go to the layer unculled with their true pixel coordinates,
// which at the largest scales lie tens of thousands of pixels away; the layer
// clips them in ints, so they keep their direction.
#include "editor/scheme_view.h"

#include <cstring>

#include "editor/cursor.h"
#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "graphui/graph_window.h"
#include "scheme/scheme.h"

int16_t isVisible(int column, int row) {
    // One column and one row beyond the last whole cell still have their
    // centres inside the scheme area.
    return column >= view.firstColumn && column <= view.firstColumn + view.visibleColumns &&
           row >= view.firstRow && row <= view.firstRow + view.visibleRows;
}

void drawLine(int16_t kind, int column1, int row1, int column2, int row2, int16_t colour) {
    setlinestyle(SOLID_LINE, 0, kind == LINE_KIND_LINE ? NORM_WIDTH : THICK_WIDTH);
    setcolor(colour);
    const PixelPoint a = gridToPixel(column1, row1);
    const PixelPoint b = gridToPixel(column2, row2);
    line(a.x, a.y, b.x, b.y);
}

void drawLabel(int16_t direction, const char* text, int column, int row, int16_t colour) {
    if (!editor.labelsOn) return;
    setcolor(colour);
    if (direction == 0) {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    } else {
        settextstyle(DEFAULT_FONT, VERT_DIR, 1);
        settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    }
    const PixelPoint p = gridToPixel(column, row);
    outtextxy(p.x, p.y, text);
}

namespace {

void drawLinesOfKind(uint8_t kind) {
    setlinestyle(SOLID_LINE, 0, kind == LINE_KIND_LINE ? NORM_WIDTH : THICK_WIDTH);
    for (int i = 0; i < scheme.lineCount; ++i) {
        const SchemeLine& l = scheme.lines[i];
        if (l.kind != kind) continue;
        setcolor(l.colour);
        const PixelPoint a = gridToPixel(l.column1, l.row1);
        const PixelPoint b = gridToPixel(l.column2, l.row2);
        line(a.x, a.y, b.x, b.y);
    }
}

}  // namespace

void redrawScheme() {
    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.schemeArea, width, height);
    clearviewport();

    drawLinesOfKind(LINE_KIND_LINE);
    drawLinesOfKind(LINE_KIND_BUS);

    for (int i = 0; i < scheme.elementCount; ++i) {
        const SchemeElement& e = scheme.elements[i];
        if (!isVisible(e.column, e.row)) continue;
        const PixelPoint p = gridToPixel(e.column, e.row);
        drawElementSymbol(e.type, e.orientation, int16_t(p.x), int16_t(p.y), view.scale, 0,
                          e.colour);
    }

    if (editor.labelsOn) {
        for (int i = 0; i < scheme.labelCount; ++i) {
            const SchemeLabel& l = scheme.labels[i];
            if (!isVisible(l.column, l.row)) continue;
            // A label read from a file need not end within its field.
            char text[TEXT_FIELD_SIZE];
            std::memcpy(text, l.text, TEXT_FIELD_SIZE - 1);
            text[TEXT_FIELD_SIZE - 1] = 0;
            drawLabel(l.direction, text, l.column, l.row, l.colour);
        }
    }

    showCursor();
}
