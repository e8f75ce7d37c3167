#include "textui/text_lines.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/cp866_literal.h"
#include "textui_fixture.h"

namespace {

constexpr uint8_t H1 = 196, H2 = 205, V1 = 179, V2 = 186;  // ─ ═ │ ║

using Arms = std::tuple<int, int, int, int>;  // left, up, right, down

// The arms each box-drawing character of the code page shows, written out
// from the look of the characters.
const std::map<uint8_t, Arms>& drawnArms() {
    static const std::map<uint8_t, Arms> arms = {
        {179, {0, 1, 0, 1}}, {180, {1, 1, 0, 1}}, {181, {2, 1, 0, 1}}, {182, {1, 2, 0, 2}},
        {183, {1, 0, 0, 2}}, {184, {2, 0, 0, 1}}, {185, {2, 2, 0, 2}}, {186, {0, 2, 0, 2}},
        {187, {2, 0, 0, 2}}, {188, {2, 2, 0, 0}}, {189, {1, 2, 0, 0}}, {190, {2, 1, 0, 0}},
        {191, {1, 0, 0, 1}}, {192, {0, 1, 1, 0}}, {193, {1, 1, 1, 0}}, {194, {1, 0, 1, 1}},
        {195, {0, 1, 1, 1}}, {196, {1, 0, 1, 0}}, {197, {1, 1, 1, 1}}, {198, {0, 1, 2, 1}},
        {199, {0, 2, 1, 2}}, {200, {0, 2, 2, 0}}, {201, {0, 0, 2, 2}}, {202, {2, 2, 2, 0}},
        {203, {2, 0, 2, 2}}, {204, {0, 2, 2, 2}}, {205, {2, 0, 2, 0}}, {206, {2, 2, 2, 2}},
        {207, {2, 1, 2, 0}}, {208, {1, 2, 1, 0}}, {209, {2, 0, 2, 1}}, {210, {1, 0, 1, 2}},
        {211, {0, 2, 1, 0}}, {212, {0, 1, 2, 0}}, {213, {0, 0, 2, 1}}, {214, {0, 0, 1, 2}},
        {215, {1, 2, 1, 2}}, {216, {2, 1, 2, 1}}, {217, {1, 1, 0, 0}}, {218, {0, 0, 1, 1}},
    };
    return arms;
}

uint8_t horizontal(int style) {
    return style == 0 ? ' ' : style == 1 ? H1 : H2;
}
uint8_t vertical(int style) {
    return style == 0 ? ' ' : style == 1 ? V1 : V2;
}

}  // namespace

TEST(JunctionChar, Examples) {
    EXPECT_EQ(junctionChar(H1, ' ', ' ', V1), 191);  // ┐
    EXPECT_EQ(junctionChar(H1, V1, H2, ' '), 207);   // ╧
    EXPECT_EQ(junctionChar(H1, V2, H1, V2), 215);    // ╫
    EXPECT_EQ(junctionChar(H1, V2, H2, V1), 206);    // ╬
    EXPECT_EQ(junctionChar(H1, ' ', ' ', ' '), H1);  // a lone arm is a straight line
    EXPECT_EQ(junctionChar(' ', ' ', ' ', V2), V2);
    // Corners, crosses, letters and lines across the axis offer no arm.
    EXPECT_EQ(junctionChar(218, 'A', 197, H1), ' ');
    EXPECT_EQ(junctionChar(V1, H1, V2, H2), ' ');
}

// Every combination of arms, checked by reading the arms back off the
// character it gives.
TEST(JunctionChar, AllCombinationsHaveExactlyTheirArms) {
    for (int down = 0; down < 3; ++down)
        for (int right = 0; right < 3; ++right)
            for (int up = 0; up < 3; ++up)
                for (int left = 0; left < 3; ++left) {
                    SCOPED_TRACE(testing::Message() << "left " << left << " up " << up << " right "
                                                    << right << " down " << down);
                    const uint8_t ch = junctionChar(horizontal(left), vertical(up),
                                                    horizontal(right), vertical(down));
                    const int present = (left > 0) + (up > 0) + (right > 0) + (down > 0);
                    if (present == 0) {
                        EXPECT_EQ(ch, ' ');
                        continue;
                    }
                    if (present == 1) {
                        EXPECT_EQ(ch,
                                  left || right ? horizontal(left + right) : vertical(up + down));
                        continue;
                    }
                    const int h = std::max(left, right), v = std::max(up, down);
                    const Arms expected{left ? h : 0, up ? v : 0, right ? h : 0, down ? v : 0};
                    ASSERT_EQ(drawnArms().count(ch), 1u) << int(ch);
                    EXPECT_EQ(drawnArms().at(ch), expected) << int(ch);
                }
}

TEST_F(TextUiTest, HorizontalLineLengths) {
    consoleSetWindow(1, 1, 40, 25);
    consoleSetAttribute(0x1E);
    consoleGoto(3, 2);
    EXPECT_EQ(drawHorizontalLine(-5), 1);
    EXPECT_EQ(screenText(2, 1, 9), "  ─────  "_cp);
    EXPECT_EQ(attributeAt(3, 2), 0x1E);
    EXPECT_EQ(attributeAt(8, 2), NORMAL_ATTRIBUTE);
    EXPECT_EQ(consoleCursorColumn(), 3);  // the cursor stays

    consoleGoto(31, 4);
    EXPECT_EQ(drawHorizontalLine(100), 1);
    EXPECT_EQ(screenText(4, 30, 41), " ────────── "_cp);

    const std::string before = screenImage();
    consoleGoto(10, 10);
    EXPECT_EQ(drawHorizontalLine(0), 1);
    EXPECT_EQ(screenImage(), before);
}

TEST_F(TextUiTest, LinesJoinAndRubOut) {
    consoleGoto(10, 1);
    drawVerticalLine(5);
    consoleGoto(5, 3);
    setLineStyle(LINE_DOUBLE);
    drawHorizontalLine(10);
    EXPECT_EQ(screenText(3, 4, 15), " ═════╪════ "_cp);
    EXPECT_EQ(screenText(2, 10, 10), "│"_cp);

    setLineStyle(LINE_NONE);
    consoleGoto(5, 3);
    drawHorizontalLine(10);
    EXPECT_EQ(screenText(3, 4, 15), "      │     "_cp);

    // A line that starts on another makes a tee there.
    setLineStyle(LINE_SINGLE);
    consoleGoto(10, 2);
    drawHorizontalLine(4);
    EXPECT_EQ(screenText(2, 9, 14), " ├─── "_cp);

    // A line of one cell takes both outer neighbours: between two lines it
    // closes the gap, on its own it has no arm at all.
    consoleGoto(1, 7);
    drawHorizontalLine(3);
    consoleGoto(5, 7);
    drawHorizontalLine(3);
    consoleGoto(4, 7);
    drawHorizontalLine(1);
    EXPECT_EQ(screenText(7, 1, 8), "─────── "_cp);
    consoleGoto(20, 9);
    drawHorizontalLine(1);
    EXPECT_EQ(charAt(20, 9), ' ');
}

TEST_F(TextUiTest, NeighboursOutsideTheWindowAreNotConsulted) {
    consoleGoto(1, 5);
    drawHorizontalLine(80);
    consoleGoto(20, 1);
    drawVerticalLine(25);
    consoleSetWindow(10, 6, 30, 10);  // its top row lies just below the horizontal line
    consoleGoto(1, 1);
    drawHorizontalLine(21);
    EXPECT_EQ(screenText(6, 10, 30), "──────────┬──────────"_cp);  // joins the line below only
    EXPECT_EQ(screenText(5, 20, 20), "┼"_cp);                      // outside the window, untouched
}

TEST_F(TextUiTest, FramesMakeTheirCorners) {
    struct Case {
        FrameStyle style;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        {0x55, "┌───┐"_cp, "└───┘"_cp},
        {0xAA, "╔═══╗"_cp, "╚═══╝"_cp},
        {0x59, "╒═══╕"_cp, "└───┘"_cp},  // single sides, double top
        {0x05, "┌───"_cp, "│   "_cp},    // left and top only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        resetConsole();
        consoleSetWindow(3, 2, 7, 4);
        setWindowFrameStyle(c.style);
        consoleGoto(2, 2);
        EXPECT_EQ(drawWindowFrame(), 1);
        EXPECT_EQ(screenText(2, 3, 2 + int(std::strlen(c.top))), c.top);
        EXPECT_EQ(screenText(4, 3, 2 + int(std::strlen(c.bottom))), c.bottom);
        EXPECT_EQ(consoleCursorColumn(), 2);
        EXPECT_EQ(consoleCursorRow(), 2);
    }
    EXPECT_EQ(getLineStyle(), LINE_SINGLE);
}

TEST_F(TextUiTest, VerticalLineUnderAFramesTopSide) {
    consoleSetWindow(1, 1, 30, 10);
    setWindowFrameStyle(FRAME_DOUBLE);
    drawWindowFrame();
    consoleGoto(10, 2);
    drawVerticalLine(3);
    EXPECT_EQ(charAt(10, 1), H2);
    EXPECT_EQ(charAt(10, 2), V1);
    consoleGoto(20, 1);
    drawVerticalLine(3);
    EXPECT_EQ(charAt(20, 1), 209);  // ╤
}

TEST_F(TextUiTest, DrawFrameDrawsEverySide) {
    consoleGoto(5, 1);
    drawVerticalLine(3);
    setWindowFrameStyle(0x54);  // no left side: it is drawn as spaces and rubs the line out
    EXPECT_EQ(drawFrame(5, 1, 10, 3), 1);
    EXPECT_EQ(screenText(1, 4, 11), " ─────┐ "_cp);
    EXPECT_EQ(screenText(2, 4, 11), "      │ "_cp);
    EXPECT_EQ(screenText(3, 4, 11), " ─────┘ "_cp);
}

TEST_F(TextUiTest, CentredWritingAndTitles) {
    printCentred(10, 1, "abcd");
    EXPECT_EQ(screenText(1, 8, 13), " abcd ");
    consoleSetWindow(25, 11, 55, 13);
    printWindowTitle("Введите название подстанции"_cp);
    EXPECT_EQ(screenText(11, 26, 54), " Введите название подстанции "_cp);
}

TEST_F(TextUiTest, PrintFieldCutsPadsAndKeepsPercent) {
    consoleSetAttribute(0x1F);
    consoleGoto(5, 3);
    printField(20, "%s", "50%d off");
    EXPECT_EQ(screenText(3, 5, 25), std::string("50%d off").append(13, ' '));
    EXPECT_EQ(attributeAt(24, 3), 0x1F);
    EXPECT_EQ(attributeAt(25, 3), NORMAL_ATTRIBUTE);
    EXPECT_EQ(consoleCursorColumn(), 25);

    consoleGoto(5, 4);
    printField(20, "%s", "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(screenText(4, 5, 25), "abcdefghijklmnopqrst ");
}

TEST_F(TextUiTest, ToggleBarTwiceRestoresTheRow) {
    const uint8_t attributes[] = {0x0B, 0x1F, 0x8E, 0xF0, 0x07};
    for (int i = 0; i < 25; ++i) textScreen[4][i] = {uint8_t('a' + i), attributes[i % 5]};
    const std::string before = screenImage();
    consoleSetWindow(3, 5, 10, 5);  // the bar is not clipped to the window
    toggleBar(0);
    EXPECT_EQ(screenImage(), before);
    toggleBar(20);
    EXPECT_EQ(attributeAt(3, 5), 0xE0);  // blinking stays, brightness flips
    EXPECT_EQ(attributeAt(4, 5), 0x8F);
    EXPECT_EQ(attributeAt(6, 5), 0x30);  // light cyan on black: black on cyan
    EXPECT_EQ(attributeAt(7, 5), 0x71);  // white on blue: blue on light grey
    EXPECT_EQ(attributeAt(22, 5), 0x71);
    EXPECT_EQ(attributeAt(2, 5), 0x1F);   // before the bar
    EXPECT_EQ(attributeAt(23, 5), 0x8E);  // beyond it
    EXPECT_EQ(screenText(5, 1, 5), "abcde");
    toggleBar(20);
    EXPECT_EQ(screenImage(), before);
}

TEST_F(TextUiTest, EditCursorShapesFollowTheMode) {
    setCursorShape(0x0F0F);
    EXPECT_EQ(initCursorShapes(), 0x0F0F);
    setEditCursor(1);
    EXPECT_EQ(readCursorShape(), 0x0507);
    setEditCursor(0);
    EXPECT_EQ(readCursorShape(), 0x0607);
    consoleSelectMode(TEXT_MODE_MONO);
    initCursorShapes();
    setEditCursor(1);
    EXPECT_EQ(readCursorShape(), 0x090C);
    setEditCursor(0);
    EXPECT_EQ(readCursorShape(), 0x0A0C);
    consoleSelectMode(TEXT_MODE_C80);
    initCursorShapes();
}
