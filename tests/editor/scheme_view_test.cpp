#include "editor/scheme_view.h"

#include <cmath>
#include <cstring>

#include "editor/editor_fixture.h"

class SchemeViewTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        openView();
    }
    // The scheme area's pixels of a colour, as a bounding box.
    struct Box {
        int left = 9999, top = 9999, right = -1, bottom = -1, count = 0;
    };
    static Box boxOf(int colour) {
        Box b;
        const ScreenRegion& a = view.schemeArea;
        for (int y = 0; y <= a.bottom - a.top; ++y) {
            for (int x = 0; x <= a.right - a.left; ++x) {
                if (schemePixel(x, y) != colour) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        }
        return b;
    }
};

TEST_F(SchemeViewTest, VisibilityAdmitsOneColumnAndRowBeyondTheLastWholeCell) {
    view.firstColumn = 230;
    view.firstRow = 240;
    EXPECT_EQ(isVisible(230, 240), 1);
    EXPECT_EQ(isVisible(230 + 39, 240 + 28), 1);  // past 255: the sums do not wrap
    EXPECT_EQ(isVisible(230 + 40, 240), 0);
    EXPECT_EQ(isVisible(230, 240 + 29), 0);
    EXPECT_EQ(isVisible(229, 250), 0);
    EXPECT_EQ(isVisible(240, 239), 0);
}

TEST_F(SchemeViewTest, ElementsJustPastTheLastCellAreDrawnButNotThoseBeforeTheFirst) {
    view.firstColumn = 10;
    view.firstRow = 5;
    addSchemeElement(6, 0, 12, 10 + 39, 8);  // solid square, centre 8 pixels from the right edge
    addSchemeElement(9, 0, 13, 9, 8);        // its rectangle would reach into the area
    addSchemeElement(6, 0, 11, 12, 5 + 28);
    addSchemeElement(9, 1, 10, 12, 4);
    redrawScheme();
    const Box right = boxOf(12);
    EXPECT_EQ(right.right, 639);  // clipped at the area's edge
    EXPECT_EQ(right.left, 39 * 16 + 8 - 8);
    EXPECT_EQ(boxOf(13).count, 0);
    EXPECT_EQ(boxOf(11).bottom, 28 * 16 + 8 + 4);
    EXPECT_EQ(boxOf(10).count, 0);
}

TEST_F(SchemeViewTest, ElementsHideTheBusesAndLinesBeneathThem) {
    addSchemeLine(LINE_KIND_BUS, 10, 3, 5, 9, 5);
    addSchemeLine(LINE_KIND_LINE, 9, 6, 2, 6, 8);
    addSchemeLine(2, 4, 1, 1, 30, 20);  // a kind that is neither is not drawn
    addSchemeElement(5, 0, 12, 6, 5);
    redrawScheme();
    const int x = 5 * 16 + 8, y = 4 * 16 + 8;
    for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(schemePixel(x, y + dy), 0) << dy;
    EXPECT_EQ(schemePixel(x - 1, y), 0);
    EXPECT_EQ(schemePixel(x + 1, y - 2), 0);
    EXPECT_EQ(schemePixel(x - 32, y - 1), 10);  // the bus outside the symbol, three pixels high
    EXPECT_EQ(schemePixel(x - 32, y + 1), 10);
    EXPECT_EQ(schemePixel(x, y - 32), 9);
    EXPECT_EQ(boxOf(4).count, 0);
}

// Lines whose ends lie tens of thousands of pixels outside the view still
// cross it along their true course.
TEST_F(SchemeViewTest, LinesFarOutsideCrossTheViewInTheirTrueDirection) {
    struct Case {
        uint8_t kind, c1, r1, c2, r2;
    };
    // The view starts at column and row 30, so that at scale 20 the far ends
    // lie more than 32,767 pixels away.
    const Case lines[] = {
        {1, 1, 1, 254, 254}, {1, 1, 61, 61, 1},   {1, 1, 31, 254, 32},
        {1, 31, 1, 32, 254}, {3, 254, 25, 1, 33}, {3, 1, 30, 254, 33},
    };
    const int areaWidth = view.schemeArea.right - view.schemeArea.left;
    const int areaHeight = view.schemeArea.bottom - view.schemeArea.top;
    for (int16_t scale : {12, 16, 20}) {
        setScale(scale);
        view.firstColumn = 30;
        view.firstRow = 30;
        for (const Case& c : lines) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " line " << int(c.c1) << ","
                                            << int(c.r1) << " - " << int(c.c2) << "," << int(c.r2));
            clearScheme();
            addSchemeLine(c.kind, 14, c.c1, c.r1, c.c2, c.r2);
            redrawScheme();
            const PixelPoint a = gridToPixel(c.c1, c.r1), b = gridToPixel(c.c2, c.r2);
            int checked = 0;
            for (int i = 0; i <= 20000; ++i) {
                const double t = i / 20000.0;
                const int x = int(std::lround(a.x + t * (b.x - a.x)));
                const int y = int(std::lround(a.y + t * (b.y - a.y)));
                if (x < 1 || y < 1 || x >= areaWidth || y >= areaHeight) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = near || schemePixel(x + dx, y + dy) == 14;
                ASSERT_TRUE(near) << "at " << x << ", " << y;
                ++checked;
            }
            EXPECT_GT(checked, 20);
        }
    }
}

TEST_F(SchemeViewTest, LabelsStandOnTheirAnchorInBothDirections) {
    addSchemeLabel(0, 11, 5, 5, "AB");
    addSchemeLabel(1, 13, 20, 20, "ABC");
    redrawScheme();
    const int x = 4 * 16 + 8, y = 4 * 16 + 8;
    const Box across = boxOf(11);
    EXPECT_GE(across.left, x);
    EXPECT_LE(across.right, x + 15);
    EXPECT_GE(across.top, y - 7);
    EXPECT_LE(across.bottom, y);
    EXPECT_GT(across.count, 10);
    const int vx = 19 * 16 + 8, vy = 19 * 16 + 8;
    const Box upward = boxOf(13);
    EXPECT_GE(upward.left, vx - 7);
    EXPECT_LE(upward.right, vx);
    EXPECT_GE(upward.top, vy - 23);
    EXPECT_LE(upward.bottom, vy);
    EXPECT_GT(upward.bottom - upward.top, 16);  // it runs upwards, three letters long

    editor.labelsOn = 0;
    redrawScheme();
    drawLabel(0, "CD", 8, 8, 11);
    EXPECT_EQ(boxOf(11).count, 0);
    EXPECT_EQ(boxOf(13).count, 0);
    EXPECT_EQ(scheme.labelCount, 2);
}

TEST_F(SchemeViewTest, LabelTextIsCutAtItsFieldEvenWithoutATerminator) {
    SchemeLabel& l = scheme.labels[scheme.labelCount++];
    l = {0, 11, 1, 3, {}};
    std::memset(l.text, 'W', sizeof l.text);  // no terminating zero in the field
    scheme.labels[scheme.labelCount] = {0, 0, 0, 0, {}};
    redrawScheme();
    EXPECT_LE(boxOf(11).right, 8 + 20 * 8 - 1);
    EXPECT_GE(boxOf(11).right, 8 + 19 * 8);
}

TEST_F(SchemeViewTest, SingleLinesLeaveTheirStyleInForce) {
    int16_t width = 0, height = 0;
    (void)width;
    (void)height;
    setviewport(view.schemeArea.left, view.schemeArea.top, view.schemeArea.right,
                view.schemeArea.bottom, 1);
    drawLine(3, 2, 2, 10, 2, 12);
    LineSettings s{};
    getlinesettings(&s);
    EXPECT_EQ(s.thickness, THICK_WIDTH);
    EXPECT_EQ(schemePixel(16 + 8 + 40, 16 + 8 - 1), 12);
    drawLine(1, 2, 4, 10, 4, 12);
    getlinesettings(&s);
    EXPECT_EQ(s.thickness, NORM_WIDTH);
    EXPECT_EQ(schemePixel(16 + 8 + 40, 3 * 16 + 8 - 1), 0);
}
