#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstring>

class Console : public ::testing::Test {
  protected:
    void SetUp() override { resetConsole(); }
    static std::string row(int r, int from, int to) {
        std::string s;
        for (int c = from; c <= to; ++c) s += char(textScreen[r - 1][c - 1].ch);
        return s;
    }
};

TEST_F(Console, WritesLiterallyInTheWindowAndWraps) {
    consoleSetWindow(10, 5, 14, 6);
    consoleSetAttribute(0x1E);
    consoleWrite(
        "ab%\n\x07"
        "cdef");
    EXPECT_EQ(row(5, 10, 14), "ab%\n\x07");
    EXPECT_EQ(row(6, 10, 13), "cdef");
    EXPECT_EQ(textScreen[4][9].attr, 0x1E);
    EXPECT_EQ(consoleCursorColumn(), 5);
    EXPECT_EQ(consoleCursorRow(), 2);
    EXPECT_EQ(cursorScreenColumn(), 14);
}

TEST_F(Console, ScrollsTheWindowAtItsBottom) {
    consoleSetWindow(1, 1, 3, 2);
    consoleWrite("abcdefg");
    EXPECT_EQ(row(1, 1, 3), "def");
    EXPECT_EQ(row(2, 1, 3), "g  ");
}

TEST_F(Console, IgnoresMovesAndWindowsOffTheScreen) {
    consoleSetWindow(5, 5, 20, 10);
    consoleGoto(3, 2);
    consoleGoto(17, 1);  // outside the window
    EXPECT_EQ(consoleCursorColumn(), 3);
    consoleSetWindow(0, 1, 81, 25);
    EXPECT_EQ(consoleState().windowLeft, 5);
    EXPECT_EQ(consoleState().cursorColumn, 3);
}

TEST_F(Console, RectanglesRoundTripAndModeSelectionKeepsTheScreen) {
    consoleSetAttribute(0x4F);
    consoleWrite("xyz");
    uint8_t cells[2 * 3];
    ASSERT_EQ(consoleReadRect(1, 1, 3, 1, cells), 1);
    EXPECT_EQ(cells[0], 'x');
    EXPECT_EQ(cells[1], 0x4F);
    EXPECT_EQ(consoleWriteRect(78, 25, 80, 25, cells), 1);
    EXPECT_EQ(row(25, 78, 80), "xyz");
    EXPECT_EQ(consoleReadRect(79, 25, 81, 25, cells), 0);

    consoleSetWindow(2, 2, 5, 5);
    consoleSelectMode(TEXT_MODE_C80);
    const ConsoleState st = consoleState();
    EXPECT_EQ(st.windowLeft, 1);
    EXPECT_EQ(st.windowRight, 80);
    EXPECT_EQ(st.attribute, NORMAL_ATTRIBUTE);
    EXPECT_EQ(row(1, 1, 3), "xyz");
    consoleSelectMode(TEXT_MODE_MONO);
    EXPECT_EQ(row(1, 1, 3), "   ");
}
