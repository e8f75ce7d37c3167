#include "textui/popup.h"

#include <cstring>

#include "platform/cp866_literal.h"
#include "textui_fixture.h"

namespace {

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// Covers the screen with dots in one attribute, so that whatever a popup
// touches stands out.
void fillScreen() {
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c)
            textScreen[r][c] = {uint8_t('.'), uint8_t(0x02 + (r + c) % 5)};
}

// The smallest rectangle around the cells that no longer hold a dot.
Rect touchedRect() {
    Rect r{SCREEN_COLUMNS + 1, SCREEN_ROWS + 1, 0, 0};
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int col = 1; col <= SCREEN_COLUMNS; ++col) {
            if (textScreen[row - 1][col - 1].ch == '.') continue;
            r.left = std::min(r.left, col);
            r.top = std::min(r.top, row);
            r.right = std::max(r.right, col);
            r.bottom = std::max(r.bottom, row);
        }
    return r;
}

Rect windowRect() {
    const ConsoleState s = consoleState();
    return {s.windowLeft, s.windowTop, s.windowRight, s.windowBottom};
}

}  // namespace

TEST_F(TextUiTest, PopupSidesAtTheScreenEdges) {
    struct Case {
        const char* what;
        FrameStyle frame;
        Rect inner;
        Rect outer;
        Rect innerAfter;
        bool titleShown;
    };
    const Case cases[] = {
        {"top-left corner", 0x55, {1, 1, 20, 3}, {1, 1, 21, 4}, {1, 1, 20, 3}, false},
        {"left of the screen", 0x55, {-4, 5, 10, 8}, {1, 4, 11, 9}, {1, 5, 10, 8}, true},
        {"last column", 0x55, {10, 5, 80, 8}, {9, 4, 80, 9}, {10, 5, 80, 8}, true},
        {"one column short of the last", 0x55, {10, 5, 79, 8}, {9, 4, 80, 9}, {10, 5, 79, 8}, true},
        {"past the bottom", 0x55, {10, 20, 30, 30}, {9, 19, 31, 25}, {10, 20, 30, 25}, true},
        {"no top side", 0x51, {10, 5, 30, 8}, {9, 5, 31, 9}, {10, 5, 30, 8}, false},
        {"blank sides", 0xFF, {10, 5, 30, 8}, {9, 4, 31, 9}, {10, 5, 30, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillScreen();
        setPopupFrameStyle(c.frame);
        ASSERT_EQ(openTextWindow(c.inner.left, c.inner.top, c.inner.right, c.inner.bottom,
                                 WINDOW_SAVES_SCREEN, "T", 0x1E, 0x1D, 0x1F),
                  1);
        EXPECT_EQ(touchedRect(), c.outer);
        EXPECT_EQ(windowRect(), c.innerAfter);
        EXPECT_EQ(consoleAttribute(), 0x1F);
        bool titleFound = false;
        for (int col = 1; col <= SCREEN_COLUMNS; ++col)
            titleFound |= charAt(col, c.outer.top) == 'T';
        EXPECT_EQ(titleFound, c.titleShown);
        EXPECT_EQ(closeTextWindow(), 1);
        EXPECT_EQ(touchedRect(), (Rect{SCREEN_COLUMNS + 1, SCREEN_ROWS + 1, 0, 0}));
    }
}

TEST_F(TextUiTest, PopupFrameCornersAndSides) {
    ASSERT_EQ(openTextWindow(1, 1, 20, 3, WINDOW_SAVES_SCREEN, "", 0x1E, 0x1E, 0x1F), 1);
    EXPECT_EQ(screenText(3, 19, 22), "  │ "_cp);
    EXPECT_EQ(screenText(4, 19, 22), "──┘ "_cp);
    EXPECT_EQ(charAt(1, 1), ' ');
    EXPECT_EQ(attributeAt(21, 4), 0x1E);
    EXPECT_EQ(attributeAt(20, 3), 0x1F);
    closeTextWindow();

    // A popup's frame does not join the lines around it.
    consoleGoto(1, 10);
    drawHorizontalLine(80);
    ASSERT_EQ(openTextWindow(10, 11, 20, 12, WINDOW_SAVES_SCREEN, "", 0x1E, 0x1E, 0x1F), 1);
    EXPECT_EQ(screenText(10, 8, 22), "─┌───────────┐─"_cp);
    closeTextWindow();
}

TEST_F(TextUiTest, PopupTitleStandsCentredOnTheTopSide) {
    consoleGoto(40, 12);
    ASSERT_EQ(openTextWindowAtCursor(29, 1, "Введите название подстанции"_cp, 0x13, 0x13, 0x1F), 1);
    EXPECT_EQ(screenText(11, 25, 55), "┌─Введите название подстанции─┐"_cp);
    EXPECT_EQ(windowRect(), (Rect{26, 12, 54, 12}));
    closeTextWindow();
}

TEST_F(TextUiTest, PopupPlacementAtTheCursor) {
    struct Case {
        PopupPlacement placement;
        Rect inner;
    };
    // The cursor stands at column 40, row 12 of the screen: (31, 8) of the window.
    const Case cases[] = {
        {0x00, {40, 12, 49, 14}}, {0x11, {35, 11, 44, 13}}, {0x22, {31, 10, 40, 12}},
        {0x20, {40, 10, 49, 12}}, {0x12, {31, 11, 40, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.placement));
        consoleSetWindow(10, 5, 60, 20);
        consoleGoto(31, 8);
        setPopupPlacement(c.placement);
        ASSERT_EQ(openTextWindowAtCursor(10, 3, "", 0x1E, 0x1E, 0x1F), 1);
        EXPECT_EQ(windowRect(), c.inner);
        closeTextWindow();
        EXPECT_EQ(windowRect(), (Rect{10, 5, 60, 20}));
    }
}

TEST_F(TextUiTest, NestedPopupsGiveEverythingBack) {
    fillScreen();
    const std::string screen0 = screenImage();
    consoleSetWindow(5, 3, 70, 20);
    consoleSetAttribute(0x2A);
    consoleGoto(30, 9);
    const ConsoleState state0 = consoleState();

    ASSERT_EQ(openTextWindowAtCursor(30, 6, " Первый "_cp, 0x4F, 0xCF, 0x4F), 1);
    consoleWrite("level one");
    consoleGoto(3, 4);
    consoleSetAttribute(0x4E);
    const std::string screen1 = screenImage();
    const ConsoleState state1 = consoleState();

    ASSERT_EQ(openTextWindowAtCursor(20, 4, " Второй "_cp, 0x70, 0x70, 0x70), 1);
    consoleWrite("level two");
    EXPECT_NE(screenImage(), screen1);

    EXPECT_EQ(closeTextWindow(), 1);
    EXPECT_EQ(screenImage(), screen1);
    const ConsoleState back1 = consoleState();
    EXPECT_EQ(std::memcmp(&state1, &back1, sizeof back1), 0);

    EXPECT_EQ(closeTextWindow(), 1);
    EXPECT_EQ(screenImage(), screen0);
    const ConsoleState now = consoleState();
    EXPECT_EQ(std::memcmp(&state0, &now, sizeof now), 0);

    EXPECT_EQ(closeTextWindow(), 0);
    EXPECT_EQ(screenImage(), screen0);
}

TEST_F(TextUiTest, PopupFlags) {
    fillScreen();
    const std::string before = screenImage();

    // Not cleared: the inside still shows what was beneath.
    ASSERT_EQ(openTextWindow(10, 5, 20, 6, WINDOW_SAVES_SCREEN | WINDOW_NOT_CLEARED, "", 0x1E, 0x1E,
                             0x1F),
              1);
    EXPECT_EQ(charAt(12, 5), '.');
    EXPECT_EQ(charAt(9, 4), 218);  // ┌
    closeTextWindow();
    EXPECT_EQ(screenImage(), before);

    // Not kept: it stays on the screen and can't be closed.
    ASSERT_EQ(openTextWindow(10, 5, 20, 6, WINDOW_NOT_KEPT, "", 0x1E, 0x1E, 0x1F), 1);
    EXPECT_EQ(closeTextWindow(), 0);
    EXPECT_EQ(charAt(12, 5), ' ');

    // Without the saving flag the cells beneath are not given back, but the
    // console state is.
    consoleSetWindow(1, 1, 80, 25);
    consoleGoto(7, 7);
    ASSERT_EQ(openTextWindow(30, 5, 40, 6, 0, "", 0x1E, 0x1E, 0x1F), 1);
    EXPECT_EQ(closeTextWindow(), 1);
    EXPECT_EQ(charAt(35, 5), ' ');
    EXPECT_EQ(consoleCursorColumn(), 7);
}

TEST_F(TextUiTest, PopupOffTheScreenIsRefused) {
    fillScreen();
    const std::string before = screenImage();
    EXPECT_EQ(openTextWindow(90, 5, 95, 6, WINDOW_SAVES_SCREEN, "", 0x1E, 0x1E, 0x1F), 0);
    EXPECT_EQ(openTextWindow(10, 8, 20, 5, WINDOW_SAVES_SCREEN, "", 0x1E, 0x1E, 0x1F), 0);
    EXPECT_EQ(screenImage(), before);
    EXPECT_EQ(closeTextWindow(), 0);
}

TEST_F(TextUiTest, RestoringTheSameModeKeepsTheScreen) {
    fillScreen();
    const std::string before = screenImage();
    ConsoleState state = consoleState();
    state.windowLeft = 10;
    state.windowTop = 4;
    state.windowRight = 30;
    state.windowBottom = 9;
    state.attribute = 0x3B;
    state.cursorColumn = 5;
    state.cursorRow = 2;
    restoreConsoleState(state);
    EXPECT_EQ(screenImage(), before);
    EXPECT_EQ(windowRect(), (Rect{10, 4, 30, 9}));
    EXPECT_EQ(consoleAttribute(), 0x3B);
    EXPECT_EQ(cursorScreenColumn(), 14);
    EXPECT_EQ(cursorScreenRow(), 5);
}
