#include "export/export_picture.h"

#include <algorithm>

#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "export/export_fixture.h"
#include "platform/cp866_literal.h"

namespace {

struct ViewCase {
    const char* adapter;
    int16_t scale;
    uint8_t firstColumn, firstRow;
};

std::ostream& operator<<(std::ostream& os, const ViewCase& c) {
    return os << c.adapter << " scale " << c.scale << " view " << int(c.firstColumn) << ","
              << int(c.firstRow);
}

// The cells of the editor's view that something the editor leaves out can
// reach: the symbols and labels whose grid points lie outside the view.
std::vector<bool> cellsReachedByCulled(int columns, int rows) {
    std::vector<bool> reached(size_t(columns) * size_t(rows), false);
    auto mark = [&](int left, int top, int right, int bottom) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int x0 = c * view.cellWidth, y0 = r * view.cellHeight;
                if (right >= x0 && left < x0 + view.cellWidth && bottom >= y0 &&
                    top < y0 + view.cellHeight)
                    reached[size_t(r) * size_t(columns) + size_t(c)] = true;
            }
    };
    const int reachX = 6 * view.scale, reachY = int(6 * view.scale * view.aspect) + 1;
    for (int i = 0; i < scheme.elementCount; ++i) {
        const SchemeElement& e = scheme.elements[i];
        if (isVisible(e.column, e.row)) continue;
        const PixelPoint p = gridToPixel(e.column, e.row);
        mark(p.x - reachX, p.y - reachY, p.x + reachX, p.y + reachY);
    }
    for (int i = 0; i < scheme.labelCount; ++i) {
        const SchemeLabel& l = scheme.labels[i];
        if (isVisible(l.column, l.row)) continue;
        const PixelPoint p = gridToPixel(l.column, l.row);
        if (l.direction == 0)
            mark(p.x, p.y - 8, p.x + 160, p.y);
        else
            mark(p.x - 8, p.y - 160, p.x, p.y);
    }
    return reached;
}

}  // namespace

// Every whole cell of an editor's view that nothing left out of the view
// reaches is, pixel for pixel, that cell of the exported picture.
TEST_F(ExportTest, RasterCellsAreTheEditorsPixels) {
    const ViewCase cases[] = {{"vga", 2, 1, 1},  {"vga", 2, 12, 9}, {"vga", 1, 1, 1},
                              {"vga", 5, 9, 14}, {"ega", 2, 1, 1},  {"ega", 4, 7, 5},
                              {"ega", 1, 3, 3},  {"ega", 3, 30, 20}};
    for (const ViewCase& vc : cases) {
        SCOPED_TRACE(testing::Message() << vc);
        buildSubstation();
        setenv("SUBSTATIONS_ADAPTER", vc.adapter, 1);
        ASSERT_EQ(startGraphics("Южная"_cp), 1);
        setScale(vc.scale);
        view.firstColumn = vc.firstColumn;
        view.firstRow = vc.firstRow;
        redrawScheme();  // the cursor has no blocks here, so it is not drawn
        const std::vector<uint8_t> screen(frameBuffer(),
                                          frameBuffer() + frameWidth() * frameHeight());
        const ScreenRegion area = view.schemeArea;
        const int columns = view.visibleColumns, rows = view.visibleRows;
        const std::vector<bool> skip = cellsReachedByCulled(columns, rows);

        PictureGeometry g{};
        std::string error;
        ASSERT_EQ(
            preparePicture(std::string(vc.adapter) == "ega" ? EGA : VGA, vc.scale, true, g, error),
            1)
            << error;
        std::vector<uint8_t> picture;
        drawPicture(g, picture);

        int compared = 0, drawn = 0, mismatched = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int pictureX = (vc.firstColumn - 1 + c) * g.cellWidth;
                const int pictureY = (vc.firstRow - 1 + r) * g.cellHeight;
                if (skip[size_t(r) * size_t(columns) + size_t(c)] || pictureX >= g.widthPx ||
                    pictureY >= g.heightPx)
                    continue;
                bool any = false, same = true;
                for (int y = 0; y < g.cellHeight; ++y)
                    for (int x = 0; x < g.cellWidth; ++x) {
                        const uint8_t want =
                            screen[size_t(area.top + r * g.cellHeight + y) * frameWidth() +
                                   size_t(area.left + c * g.cellWidth + x)];
                        const uint8_t got = picture[size_t(pictureY + y) * size_t(g.widthPx) +
                                                    size_t(pictureX + x)];
                        any = any || want != 0;
                        same = same && want == got;
                    }
                ++compared;
                drawn += any;
                if (!same && ++mismatched <= 3)
                    ADD_FAILURE() << "cell " << vc.firstColumn + c << "," << vc.firstRow + r
                                  << " differs";
            }
        }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(drawn, 20) << "of " << compared << " cells compared";
        closegraph();
    }
}

// The tiles are an artefact of the frame buffer's size: any tiling gives
// the same picture, so nothing is lost or doubled where tiles meet.
TEST_F(ExportTest, TilesJoinWithoutSeams) {
    buildSubstation();
    for (int16_t adapter : {VGA, EGA}) {
        PictureGeometry g{};
        std::string error;
        ASSERT_EQ(preparePicture(adapter, 3, true, g, error), 1) << error;
        std::vector<uint8_t> whole, small, strips;
        drawPicture(g, whole);
        drawPicture(g, small, 97, 61);
        drawPicture(g, strips, 0, 1);
        EXPECT_TRUE(whole == small) << "adapter " << adapter;
        EXPECT_TRUE(whole == strips) << "adapter " << adapter;
        EXPECT_NE(std::count(whole.begin(), whole.end(), 0), ptrdiff_t(whole.size()));
    }
}

TEST_F(ExportTest, PictureCoversTheUsedGridAndOneCellMore) {
    std::string error;
    PictureGeometry g{};
    ASSERT_EQ(preparePicture(VGA, 2, true, g, error), 1);
    EXPECT_EQ(g.widthPx, 2 * 16);  // an empty scheme: column and row 1, and the margin
    EXPECT_EQ(g.heightPx, 2 * 16);

    addSchemeElement(0, 0, 14, 10, 3);
    addSchemeLabel(0, 14, 2, 20, "a");  // labels and cards count as used points too
    addSchemeCard(30, 4, {"x"});
    ASSERT_EQ(preparePicture(EGA, 3, true, g, error), 1);
    EXPECT_EQ(g.widthPx, 31 * 24);
    EXPECT_EQ(g.heightPx, 21 * 16);  // 640 x 350 at scale 3: cells 24 x 16
}

TEST_F(ExportTest, TooLargeARasterIsRefusedWithItsSize) {
    addSchemeLine(LINE_KIND_LINE, 14, 1, 1, 254, 254);
    std::string error;
    PictureGeometry g{};
    ASSERT_EQ(preparePicture(VGA, 20, true, g, error), 1);
    EXPECT_EQ(g.widthPx, 255 * 160);
    EXPECT_EQ(rasterFits(g, error), 0);
    EXPECT_NE(error.find("40800 x 40800"), std::string::npos) << error;
    ASSERT_EQ(preparePicture(VGA, 8, true, g, error), 1);
    EXPECT_EQ(rasterFits(g, error), 1) << error;
}

TEST_F(ExportTest, LabelsCanBeLeftOut) {
    addSchemeLabel(0, 15, 2, 2, "ТП"_cp);
    PictureGeometry g{};
    std::string error;
    std::vector<uint8_t> with, without;
    ASSERT_EQ(preparePicture(VGA, 2, true, g, error), 1);
    drawPicture(g, with);
    ASSERT_EQ(preparePicture(VGA, 2, false, g, error), 1);
    drawPicture(g, without);
    EXPECT_GT(std::count(with.begin(), with.end(), 15), 10);
    EXPECT_EQ(std::count(without.begin(), without.end(), 0), ptrdiff_t(without.size()));
}

namespace {

// Where the picture's ink lies: the first and last column and row that hold
// anything but the background.
struct Ink {
    int left, top, right, bottom;
};
Ink inkOf(const PictureGeometry& g, const std::vector<uint8_t>& pixels) {
    Ink ink{g.widthPx, g.heightPx, -1, -1};
    for (int y = 0; y < g.heightPx; ++y)
        for (int x = 0; x < g.widthPx; ++x)
            if (pixels[size_t(y) * size_t(g.widthPx) + size_t(x)] != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

}  // namespace

// Whatever reaches beyond the grid's cells widens the picture on that side
// by itself and a blank margin of 8 pixels (a few more where a label's box
// is wider than the ink of its letters), and on no other side, where the picture
// ends with the grid's cells: from column and row 1 to one beyond the
// largest used. A label left out of the picture widens nothing.
TEST_F(ExportTest, ThePictureReachesAsFarAsItsDrawingOnEachSide) {
    enum { LEFT, TOP, RIGHT, BOTTOM };
    const char* const SIDES[] = {"left", "top", "right", "bottom"};
    struct Case {
        const char* what;
        void (*build)();
        int lastColumn, lastRow;  // the largest used grid point
        bool beyond[4];           // the sides the drawing reaches beyond the cells
        bool byLabels;            // and it is labels that reach there
    };
    const Case cases[] = {
        {"a long label on the right",
         [] { addSchemeLabel(0, 15, 5, 3, "Long label text"); },
         5,
         3,
         {false, false, true, false},
         true},
        {"a vertical label at the top",
         [] { addSchemeLabel(1, 15, 3, 1, "Upwards"); },
         3,
         3,
         {false, true, false, false},
         true},
        {"a ring on the left",
         [] { addSchemeElement(17, 0, 14, 1, 4); },
         3,
         4,
         {true, false, false, false},
         false},
        {"a ring at the bottom",
         [] { addSchemeElement(17, 0, 14, 4, 6); },
         4,
         6,
         {false, false, false, false},
         false},
        {"labels on three sides",
         [] {
             addSchemeLabel(0, 15, 5, 3, "Long label text");
             addSchemeLabel(1, 15, 1, 2, "Upwards");
         },
         5,
         3,
         {true, true, true, false},
         true},
    };
    for (const Case& c : cases) {
        for (bool labels : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (labels ? "" : ", labels left out"));
            clearScheme();
            c.build();
            addSchemeElement(0, 0, 14, 3, 3);
            PictureGeometry g{};
            std::string error;
            ASSERT_EQ(preparePicture(VGA, 2, labels, g, error), 1) << error;
            std::vector<uint8_t> pixels;
            drawPicture(g, pixels);
            const Ink ink = inkOf(g, pixels);
            ASSERT_GE(ink.right, 0);
            const int blank[4] = {ink.left, ink.top, g.widthPx - 1 - ink.right,
                                  g.heightPx - 1 - ink.bottom};
            const int32_t gridEdge[4] = {0, 0, (c.lastColumn + 1) * g.cellWidth,
                                         (c.lastRow + 1) * g.cellHeight};
            const int32_t edge[4] = {g.originX, g.originY, g.originX + g.widthPx,
                                     g.originY + g.heightPx};
            for (int side : {LEFT, TOP, RIGHT, BOTTOM}) {
                SCOPED_TRACE(testing::Message() << "side " << SIDES[side]);
                const bool beyond = c.beyond[side] && (labels || !c.byLabels);
                if (beyond) {
                    EXPECT_GE(blank[side], 8);
                    EXPECT_LE(blank[side], 12);
                    EXPECT_TRUE(side < RIGHT ? edge[side] < gridEdge[side]
                                             : edge[side] > gridEdge[side]);
                } else {
                    EXPECT_EQ(edge[side], gridEdge[side]);
                }
            }
        }
    }
}
