// The program's icon: a two-winding transformer, star over delta, traced
// from the editor's own element symbols into the graphics frame with strokes
// made thicker for the small picture, and written as a square PNG.
//
//   make_icon SIZE FILE      SIZE 16 to 256 pixels
//
// Below 32 pixels the symbols' units would be less than a pixel: the icon
// is drawn twice as large and each square of four pixels averaged into one,
// so that the small picture keeps every stroke.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "export/png_writer.h"
#include "platform/graphics.h"
#include "platform/presenter.h"

namespace {

// The symbols' primitives on our graphics layer, with every stroke
// `stroke` pixels wide.
int stroke = 1;

void useColour(void*, int colour) {
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
}
void barOf(void*, int left, int top, int right, int bottom) {
    bar(left, top, right, bottom);
}
void rectangleOf(void*, int left, int top, int right, int bottom) {
    for (int i = 0; i < stroke; ++i) rectangle(left - i, top - i, right + i, bottom + i);
}
void lineOf(void*, int x1, int y1, int x2, int y2) {
    for (int dx = 0; dx < stroke; ++dx)
        for (int dy = 0; dy < stroke; ++dy)
            line(x1 + dx - stroke / 2, y1 + dy - stroke / 2, x2 + dx - stroke / 2,
                 y2 + dy - stroke / 2);
}
void discOf(void*, int x, int y, int xRadius, int yRadius) {
    fillellipse(x, y, xRadius, yRadius);
}
void circleOf(void*, int x, int y, int radius) {
    for (int i = 0; i < stroke; ++i) circle(x, y, radius - i);
}
void arcOf(void*, int x, int y, int startAngle, int endAngle, int radius) {
    for (int i = 0; i < stroke; ++i) arc(x, y, startAngle, endAngle, radius - i);
}

const SymbolPainter THICK_PAINTER = {useColour, barOf,    rectangleOf, lineOf,
                                     discOf,    circleOf, arcOf};

}  // namespace

int main(int argc, char** argv) {
    const int wanted = argc == 3 ? std::atoi(argv[1]) : 0;
    if (wanted < 16 || wanted > 256) {
        std::fprintf(stderr, "usage: make_icon SIZE FILE (SIZE 16 to 256)\n");
        return 2;
    }
    const int shrink = wanted < 32 ? 2 : 1;
    const int size = wanted * shrink;
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    int16_t driver = DETECT;
    int16_t mode = 0;
    detectgraph(&driver, &mode);
    registerfarbgidriver(EGAVGA_DRIVER);
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        std::fprintf(stderr, "make_icon: graphics do not start\n");
        return 1;
    }
    int16_t xasp = 0, yasp = 0;
    getaspectratio(&xasp, &yasp);
    view.aspect = double(xasp) / double(yasp);

    // Two circles of 5 units, 8 units apart, with a lead above and below:
    // 26 units from end to end, in a field of 32 units.
    const int16_t unit = int16_t(size / 32);
    const int16_t centre = int16_t(size / 2);
    const int16_t gap = int16_t(4 * unit);
    setviewport(0, 0, size - 1, size - 1, 1);
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, size - 1, size - 1);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setcolor(11);
    line(centre, centre - gap - 13 * unit, centre, centre - gap);
    setcolor(13);
    line(centre, centre + gap, centre, centre + gap + 13 * unit);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    stroke = std::max(1, size / 32);
    traceElementSymbol(17, 1, centre, int16_t(centre - gap), unit, 1, 11, view.aspect,
                       THICK_PAINTER, nullptr);
    traceElementSymbol(18, 1, centre, int16_t(centre + gap), unit, 1, 13, view.aspect,
                       THICK_PAINTER, nullptr);
    // The lower winding's disc hid the upper one's lower arc; draw that arc
    // again so that the two rings interlock.
    setcolor(11);
    arcOf(nullptr, centre, centre - gap, 180, 360, 5 * unit);

    std::vector<uint32_t> screen(size_t(frameWidth()) * frameHeight());
    presentScreen(screen.data(), frameWidth(), frameHeight(), frameWidth(), true, false);
    std::vector<uint32_t> icon(size_t(wanted) * wanted);
    for (int y = 0; y < wanted; ++y)
        for (int x = 0; x < wanted; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy)
                for (int dx = 0; dx < shrink; ++dx) {
                    const uint32_t rgb =
                        screen[size_t(y * shrink + dy) * frameWidth() + x * shrink + dx];
                    for (int c = 0; c < 3; ++c) sum[c] += (rgb >> (16 - 8 * c)) & 255;
                }
            const uint32_t n = uint32_t(shrink * shrink);
            icon[size_t(y) * wanted + x] =
                ((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | ((sum[2] + n / 2) / n);
        }
    closegraph();
    return writePng(argv[2], wanted, wanted, icon) ? 0 : 1;
}
