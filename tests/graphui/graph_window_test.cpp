#include "graphui/graph_window.h"

#include <cstring>

#include "graphui_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using GraphWindowTest = GraphUiTest;

TEST_F(GraphWindowTest, CentredWindowLiesWhereItsGridSaysAndGivesTheScreenBack) {
    paintBackground();
    const auto before = screen();
    anchorAtCentre();
    ASSERT_EQ(openGraphWindow(22, 20, " T ", 3, 14, 1, 15), 1);

    EXPECT_EQ(viewport(), (ScreenRegion{231, 138, 407, 340, 1}));
    EXPECT_EQ(changedArea(before), (ScreenRegion{223, 130, 415, 348, 1}));
    EXPECT_EQ(windowCellWidth(), 8);
    EXPECT_EQ(windowCellHeight(), 8);
    EXPECT_EQ(windowRowHeight(), 10);
    // Frame, border half a cell in, frame again, then the inside.
    EXPECT_EQ(pixel(223, 200), 3);
    EXPECT_EQ(pixel(227, 200), 14);
    EXPECT_EQ(pixel(411, 200), 14);
    EXPECT_EQ(pixel(300, 344), 14);
    EXPECT_EQ(pixel(230, 200), 3);
    EXPECT_EQ(coloursIn(0, 0, 176, 202), (std::set<int>{1}));
    // Ready for text: its colours, left and bottom, position at the corner.
    TextSettings text;
    gettextsettings(&text);
    EXPECT_EQ(text.horiz, LEFT_TEXT);
    EXPECT_EQ(text.vert, BOTTOM_TEXT);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(windowCursorColumn(), 1);
    EXPECT_EQ(windowCursorRow(), 1);

    EXPECT_EQ(closeGraphWindow(), 1);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(viewport(), (ScreenRegion{0, 0, 639, 479, 1}));
    EXPECT_EQ(closeGraphWindow(), 0);
}

TEST_F(GraphWindowTest, WindowAtTheScreenEdgeIsCutThereAndRestoresWhatItCovered) {
    struct Case {
        int horiz, vert, x, y;
        ScreenRegion inside, outer;
    };
    const Case cases[] = {
        {LEFT_TEXT, TOP_TEXT, 600, 400, {600, 400, 639, 479, 1}, {592, 392, 639, 479, 1}},
        {RIGHT_TEXT, BOTTOM_TEXT, 20, 20, {0, 0, 20, 20, 1}, {0, 0, 28, 28, 1}},
        {CENTER_TEXT, CENTER_TEXT, 0, 479, {0, 378, 88, 479, 1}, {0, 370, 96, 479, 1}},
    };
    paintBackground();
    const auto before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.x << ", " << c.y);
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        settextjustify(c.horiz, c.vert);
        moveto(c.x, c.y);
        ASSERT_EQ(openGraphWindow(22, 20, "", 3, 14, 1, 15), 1);
        EXPECT_EQ(viewport(), c.inside);
        EXPECT_EQ(changedArea(before), c.outer);
        closeGraphWindow();
        EXPECT_TRUE(screen() == before);
    }
}

TEST_F(GraphWindowTest, ClosingTheInnerOfTwoWindowsGivesBackTheOuterOne) {
    paintBackground();
    const auto before = screen();
    anchorAtCentre();
    ASSERT_EQ(openGraphWindow(22, 20, " A ", 3, 14, 1, 15), 1);
    const ScreenRegion outerInside = viewport();
    setWindowCursor(1, 1);
    writeAtCursor("outer");
    const auto withOuter = screen();

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(9);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    moveto(88, 100);
    ASSERT_EQ(openGraphWindow(4, 2, " B ", 7, 1, 7, 0), 1);
    EXPECT_EQ(windowCellWidth(), 16);
    EXPECT_EQ(windowRowHeight(), 20);

    ASSERT_EQ(closeGraphWindow(), 1);
    EXPECT_TRUE(screen() == withOuter);
    EXPECT_EQ(viewport(), outerInside);
    TextSettings text;
    gettextsettings(&text);
    EXPECT_EQ(text.charSize, 1);
    EXPECT_EQ(text.direction, HORIZ_DIR);
    EXPECT_EQ(text.horiz, LEFT_TEXT);
    EXPECT_EQ(text.vert, BOTTOM_TEXT);
    EXPECT_EQ(getcolor(), 15);
    FillSettings fill;
    getfillsettings(&fill);
    EXPECT_EQ(fill.colour, 1);
    EXPECT_EQ(windowCellWidth(), 8);
    EXPECT_EQ(windowRowHeight(), 10);
    EXPECT_EQ(windowCursorColumn(), 6);

    ASSERT_EQ(closeGraphWindow(), 1);
    EXPECT_TRUE(screen() == before);
}

TEST_F(GraphWindowTest, TitleStandsInAGapOfTheTopBorder) {
    anchorAtCentre();
    ASSERT_EQ(openGraphWindow(22, 20, " Ошибка "_cp, 4, 15, 4, 15), 1);
    // The outer box spans x 223 to 415; its middle is 319, the border row 134.
    const int middle = 319, borderRow = 134;
    EXPECT_EQ(pixel(middle - 33, borderRow), 15);
    EXPECT_EQ(pixel(middle + 33, borderRow), 15);
    // The title's spaces and the gap's ends are frame; the six letters lie
    // between them, in the glyph rows around the border line.
    for (int x = middle - 32; x <= middle - 25; ++x) EXPECT_EQ(pixel(x, borderRow), 4) << x;
    for (int x = middle + 24; x <= middle + 32; ++x) EXPECT_EQ(pixel(x, borderRow), 4) << x;
    int inkTop = 999, inkBottom = -1, inkLeft = 999, inkRight = -1;
    for (int y = 126; y <= 142; ++y)
        for (int x = middle - 40; x <= middle + 40; ++x)
            if (pixel(x, y) == 15 && y != borderRow) {
                inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            }
    EXPECT_GE(inkTop, 130);
    EXPECT_LE(inkBottom, 137);
    EXPECT_LT(inkTop, borderRow);
    EXPECT_GT(inkBottom, borderRow);
    EXPECT_GE(inkLeft, middle - 24);
    EXPECT_LE(inkRight, middle + 23);
}

TEST_F(GraphWindowTest, WritingClearsTheTextsCellsAndOneMore) {
    anchorAtCentre();
    ASSERT_EQ(openGraphWindow(22, 4, "", 3, 14, 1, 15), 1);
    setfillstyle(SOLID_FILL, 6);
    bar(0, 0, 176, 42);

    setWindowCursor(2, 1);
    writeAtCursor("ab");
    EXPECT_EQ(windowCursorColumn(), 4);
    EXPECT_EQ(coloursIn(8, 1, 31, 10), (std::set<int>{1, 15}));
    EXPECT_EQ(coloursIn(16, 1, 23, 10), (std::set<int>{1, 15}));  // "b" has ink
    EXPECT_EQ(coloursIn(24, 1, 31, 10), (std::set<int>{1}));
    EXPECT_EQ(coloursIn(0, 1, 7, 10), (std::set<int>{6}));
    EXPECT_EQ(coloursIn(32, 0, 176, 10), (std::set<int>{6}));
    EXPECT_EQ(coloursIn(0, 0, 176, 0), (std::set<int>{6}));
    EXPECT_EQ(coloursIn(0, 11, 176, 42), (std::set<int>{6}));

    // Lines start in the cursor's column; the cursor ends one row below.
    char text[] = "x\n\nyz";
    setWindowCursor(5, 2);
    writeLinesAtCursor(text);
    EXPECT_STREQ(text, "x\n\nyz");
    EXPECT_EQ(windowCursorColumn(), 5);
    EXPECT_EQ(windowCursorRow(), 5);
    EXPECT_EQ(coloursIn(32, 11, 47, 20), (std::set<int>{1, 15}));
    EXPECT_EQ(coloursIn(32, 21, 39, 30), (std::set<int>{1}));
    EXPECT_EQ(coloursIn(32, 31, 55, 40), (std::set<int>{1, 15}));
    EXPECT_EQ(coloursIn(0, 11, 31, 40), (std::set<int>{6}));

    // A centred row is cleared across the inside.
    setWindowCursor(1, 4);
    writeCentredRow("ab");
    EXPECT_EQ(coloursIn(0, 31, 176, 31), (std::set<int>{1}));
    EXPECT_EQ(coloursIn(72, 31, 103, 40), (std::set<int>{1, 15}));
    EXPECT_EQ(coloursIn(0, 31, 71, 40), (std::set<int>{1}));
    EXPECT_EQ(coloursIn(104, 31, 176, 40), (std::set<int>{1}));

    moveToCell(3, 2);
    EXPECT_EQ(getx(), 16);
    EXPECT_EQ(gety(), 20);
}

TEST_F(GraphWindowTest, HighlightBarInvertsTheRowBandAndTwiceIsNothing) {
    anchorAtCentre();
    ASSERT_EQ(openGraphWindow(10, 3, "", 3, 14, 3, 0), 1);
    setWindowCursor(3, 2);
    writeAtCursor("ab");
    const auto shown = screen();
    invertCursorRow();
    EXPECT_EQ(coloursIn(4, 11, 76, 19), (std::set<int>{12, 15}));
    EXPECT_EQ(coloursIn(0, 11, 3, 19), (std::set<int>{3}));
    EXPECT_EQ(coloursIn(77, 11, 80, 19), (std::set<int>{3}));
    EXPECT_EQ(coloursIn(32, 20, 80, 20), (std::set<int>{3}));
    invertCursorRow();
    EXPECT_TRUE(screen() == shown);
}

TEST_F(GraphWindowTest, ViewportAndTextSettingsFromRecords) {
    int16_t width = 0, height = 0;
    setViewportFrom({10, 20, 110, 70, 1}, width, height);
    EXPECT_EQ(viewport(), (ScreenRegion{10, 20, 110, 70, 1}));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    setTextSettingsFrom({DEFAULT_FONT, VERT_DIR, 3, RIGHT_TEXT, TOP_TEXT});
    TextSettings text;
    gettextsettings(&text);
    EXPECT_EQ(text.direction, VERT_DIR);
    EXPECT_EQ(text.charSize, 3);
    EXPECT_EQ(text.horiz, RIGHT_TEXT);
    EXPECT_EQ(text.vert, TOP_TEXT);
}

}  // namespace
