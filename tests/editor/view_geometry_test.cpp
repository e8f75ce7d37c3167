#include "editor/view_geometry.h"

#include <cstdio>

#include "editor/editor_fixture.h"
#include "platform/cp866_literal.h"

namespace {

struct Region {
    int left, top, right, bottom;
    bool operator==(const Region&) const = default;
};
Region of(const ScreenRegion& r) {
    return {r.left, r.top, r.right, r.bottom};
}
void PrintTo(const Region& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

struct ModeCase {
    const char* adapter;
    double aspect;
    Region status, help, scheme, menu;
    int paletteUnitX, paletteUnitY, paletteCellWidth, paletteCellHeight;
    int cellWidth, cellHeight, visibleColumns, visibleRows;  // at scale 2
};

const ModeCase MODES[] = {
    {"vga",
     1.0,
     {0, 0, 639, 8},
     {1, 470, 638, 478},
     {0, 9, 639, 469},
     {0, 9, 530, 35},
     2,
     2,
     24,
     24,
     16,
     16,
     39,
     28},
    {"ega",
     0.775,
     {0, 0, 639, 8},
     {1, 340, 638, 348},
     {0, 9, 639, 339},
     {0, 9, 530, 23},
     2,
     1,
     24,
     12,
     16,
     8,
     39,
     40},
};

}  // namespace

class ViewGeometryTest : public EditorTest {};

TEST_F(ViewGeometryTest, RegionsAndCellsOfBothModes) {
    for (const ModeCase& m : MODES) {
        SCOPED_TRACE(m.adapter);
        openView(m.adapter);
        EXPECT_DOUBLE_EQ(view.aspect, m.aspect);
        EXPECT_EQ(of(view.screen), (Region{0, 0, 639, frameHeight() - 1}));
        EXPECT_EQ(of(view.statusArea), m.status);
        EXPECT_EQ(of(view.helpArea), m.help);
        EXPECT_EQ(of(view.schemeArea), m.scheme);
        EXPECT_EQ(of(view.menuStrip), m.menu);
        EXPECT_EQ(view.paletteUnitX, m.paletteUnitX);
        EXPECT_EQ(view.paletteUnitY, m.paletteUnitY);
        EXPECT_EQ(view.paletteCellWidth, m.paletteCellWidth);
        EXPECT_EQ(view.paletteCellHeight, m.paletteCellHeight);
        EXPECT_EQ(view.scale, 2);
        EXPECT_EQ(view.cellWidth, m.cellWidth);
        EXPECT_EQ(view.cellHeight, m.cellHeight);
        EXPECT_EQ(view.visibleColumns, m.visibleColumns);
        EXPECT_EQ(view.visibleRows, m.visibleRows);
        // The help line's frame, whose top edge closes the scheme area, and
        // the status bar.
        const int bottom = frameHeight() - 1;
        EXPECT_EQ(pixel(0, m.help.top - 1), 1);
        EXPECT_EQ(pixel(639, bottom), 1);
        EXPECT_EQ(pixel(320, m.help.top), 0);
        EXPECT_EQ(pixel(639, 8), 1);
        closegraph();
    }
}

TEST_F(ViewGeometryTest, EveryScaleHasWholeCellsOnBothModes) {
    for (const char* adapter : {"vga", "ega"}) {
        openView(adapter);
        for (int16_t n = 1; n <= 20; ++n) {
            setScale(n);
            EXPECT_EQ(view.cellWidth, 8 * n);
            EXPECT_GE(view.cellHeight, 8) << adapter << " scale " << n;
            EXPECT_GE(view.visibleRows, 1) << adapter << " scale " << n;
            EXPECT_GE(view.visibleColumns, 1) << adapter << " scale " << n;
        }
        setScale(3);
        if (adapter[0] == 'e') {
            EXPECT_EQ(view.cellWidth, 24);
            EXPECT_EQ(view.cellHeight, 16);  // trunc(3 x 0.775) = 2
            setScale(1);
            EXPECT_EQ(view.heightUnit, 1);
        }
        closegraph();
    }
}

TEST_F(ViewGeometryTest, ScaleFollowsTheSchemeAreaInForce) {
    openView();
    view.schemeArea.top = view.menuStrip.bottom + 1;
    setScale(2);
    EXPECT_EQ(view.visibleRows, (469 - 36 - 8) / 16);
    EXPECT_EQ(view.firstColumn, 1);
}

TEST_F(ViewGeometryTest, EveryOpeningStartsFromTheDefaults) {
    openView();
    setScale(7);
    view.firstColumn = 50;
    view.firstRow = 60;
    editor.drawColour = 3;
    editor.cursorColour = 9;
    editor.elementMenuOn = 1;
    editor.labelsOn = 0;
    editor.cursorColumn = 55;
    editor.cursorRow = 66;
    editor.paletteOrientation[5] = 3;
    editor.paletteType = 8;
    closegraph();

    openView("ega");
    EXPECT_EQ(view.scale, 2);
    EXPECT_EQ(view.firstColumn, 1);
    EXPECT_EQ(view.firstRow, 1);
    EXPECT_STREQ(editor.stationName, STATION);
    EXPECT_EQ(editor.drawColour, 14);
    EXPECT_EQ(editor.cursorColour, 15);
    EXPECT_EQ(editor.elementMenuOn, 0);
    EXPECT_EQ(editor.labelsOn, 1);
    EXPECT_EQ(editor.cursorColumn, 1);
    EXPECT_EQ(editor.cursorRow, 1);
    EXPECT_EQ(editor.paletteType, 0);
    EXPECT_EQ(editor.paletteOrientation[5], 0);
}

TEST_F(ViewGeometryTest, GridPointsAreCellCentresAndMayLieFarOutside) {
    openView();
    setScale(20);
    view.firstColumn = 200;
    view.firstRow = 3;
    EXPECT_EQ(gridToPixel(200, 3).x, 80);
    EXPECT_EQ(gridToPixel(201, 4).y, 240);
    EXPECT_EQ(gridToPixel(1, 254).x, -199 * 160 + 80);  // beyond 16 bits
    EXPECT_EQ(gridToPixel(1, 254).y, 251 * 160 + 80);
}

// The status line against the same texts drawn where it promises to put them:
// the station on the left, "Лево" and "Верх" padded to three places on the right.
TEST_F(ViewGeometryTest, StatusLineShowsTheStationAndThePaddedView) {
    openView();
    view.firstColumn = 7;
    view.firstRow = 123;
    drawStatusLine();
    const std::vector<uint8_t> drawn = frame();

    setviewport(0, 0, 639, 8, 1);
    setfillstyle(SOLID_FILL, 1);
    bar(0, 0, 639, 8);
    setcolor(7);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    outtextxy(639, 8, "(Лево   7 Верх 123) "_cp);
    setcolor(14);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(0, 8, " Схема эл. цепей подстанции Южная"_cp);
    EXPECT_TRUE(drawn == frame());
    EXPECT_GT(countColour(14, 0, 0, 639, 8), 0);
    EXPECT_GT(countColour(7, 0, 0, 639, 8), 0);
}

TEST_F(ViewGeometryTest, SaveBlocksFollowTheCellSize) {
    openView("ega");
    createCursor();
    EXPECT_EQ(editor.cursorSaveH.size(), imagesize(0, 0, 16, 1));
    EXPECT_EQ(editor.cursorSaveV.size(), imagesize(0, 0, 0, 8));
    destroyCursor();
    EXPECT_TRUE(editor.cursorSaveH.empty());
    EXPECT_TRUE(editor.cursorSaveV.empty());
    ASSERT_EQ(preparePalette(), 1);
    EXPECT_EQ(editor.paletteSave.size(), imagesize(0, 9, 530, 23));
    releasePalette();
    EXPECT_TRUE(editor.paletteSave.empty());
}
