// The program's own viewer, for a data folder whose readme.com is a DOS
// program: how a DOS text is cut into lines, what a key does to the view,
// and the screens of the whole road from Enter on an instruction back to the
// main screen.
#include "shell/text_viewer.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "shell/instruction_list.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// mov ah,9 / mov dx,108 / int 21 / int 20 / "Hi$": a DOS .com program.
const std::string DOS_VIEWER("\xB4\x09\xBA\x08\x01\xCD\x21\xCD\x20Hi$", 12);

std::vector<std::string> linesOf(const ViewedText& t) {
    std::vector<std::string> lines;
    for (const TextLine& l : t.lines) lines.push_back(t.bytes.substr(l.start, l.length));
    return lines;
}

class TextViewerTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        writeFile("readme.com", DOS_VIEWER);
        fs::permissions(folder / "readme.com", fs::perms::owner_all);
        writeFile("instruct.mnu", "ins1.txt  Переключения\r\nnone.txt  Нет такой\r\n"_cp);
        backend.onKeyRead([this](KeyCode) {
            std::string screen;
            for (int row = 1; row <= SCREEN_ROWS; ++row) screen += screenText(row) + "\n";
            screens.push_back(screen);
            textAttributes.push_back(attributeAt(2, 2));
        });
    }

    // Row `row` (1-based) of the screen shown when key `index` was read.
    std::string rowAt(size_t index, int row) const {
        size_t start = 0;
        for (int r = 1; r < row; ++r) start = screens.at(index).find('\n', start) + 1;
        return screens.at(index).substr(start, SCREEN_COLUMNS);
    }
    static std::string padded(const std::string& text) {
        return text + std::string(78 - text.size(), ' ');
    }

    std::vector<std::string> screens;
    std::vector<uint8_t> textAttributes;  // of the cell (2, 2) at each key
};

}  // namespace

TEST(ViewedTextSplit, DosLineEndsCtrlZAndTabs) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"a last line without line end", "one\r\ntwo", {"one", "two"}},
        {"LF alone and CR alone", "one\ntwo\rthree", {"one", "two", "three"}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"Ctrl-Z ends the text", "one\r\n\x1Agarbage\r\nmore", {"one"}},
        {"an empty file", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesOf(splitViewedText(c.bytes, false)), c.lines);
    }
    const ViewedText t = splitViewedText("a\tb\r\n\t\tc\r\n12345678\tx", false);
    EXPECT_EQ(visibleColumns(t, 0, 0, 12), "a       b   ");
    EXPECT_EQ(visibleColumns(t, 1, 15, 4), " c  ");
    EXPECT_EQ(visibleColumns(t, 2, 0, 20), "12345678        x   ");
    EXPECT_EQ(t.widest, 17);
    // A text cut at the limit stays cut, unless a Ctrl-Z ended it before.
    EXPECT_TRUE(splitViewedText("abc", true).cut);
    EXPECT_FALSE(splitViewedText("a\x1A"
                                 "bc",
                                 true)
                     .cut);
}

TEST(TextViewMoves, KeysMoveTheViewWithinTheText) {
    struct Case {
        TextViewPosition from;
        KeyCode key;
        int32_t lines, widest;
        TextViewPosition to;
    } cases[] = {
        {{0, 0}, KEY_DOWN, 100, 10, {1, 0}},
        {{0, 0}, KEY_UP, 100, 10, {0, 0}},
        {{78, 0}, KEY_DOWN, 100, 10, {78, 0}},  // the last line already at the bottom
        {{0, 0}, KEY_DOWN, 5, 10, {0, 0}},      // a text shorter than the window
        {{0, 0}, KEY_PGDN, 100, 10, {21, 0}},
        {{70, 0}, KEY_PGDN, 100, 10, {78, 0}},
        {{30, 0}, KEY_PGUP, 100, 10, {9, 0}},
        {{5, 0}, KEY_PGUP, 100, 10, {0, 0}},
        {{3, 0}, KEY_END, 100, 10, {78, 0}},
        {{50, 16}, KEY_HOME, 100, 200, {0, 0}},
        {{0, 0}, KEY_RIGHT, 10, 200, {0, 8}},
        {{0, 120}, KEY_RIGHT, 10, 200, {0, 122}},  // the longest line's end at the right edge
        {{0, 0}, KEY_RIGHT, 10, 78, {0, 0}},       // nothing beyond the window
        {{0, 4}, KEY_LEFT, 10, 200, {0, 0}},
        {{7, 8}, KEY_F5, 100, 200, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.key << " from " << c.from.firstLine << "," << c.from.firstColumn);
        EXPECT_EQ(moveTextView(c.from, c.key, c.lines, c.widest), c.to);
    }
}

// Enter on an instruction whose readme.com is a DOS program: the text in the
// program's own window, moved with the keys, and Esc back to the main screen
// with the instruction panel and its bar as they were.
// The mouse in the viewer: the wheel is Down, "End" on the help line (from
// column 6: "↑↓строка  PgUp/PgDnстраница  Homeначало  Endконец …") is End,
// the right button leaves as Esc.
TEST_F(TextViewerTest, TheMouseDoesWhatTheHelpLineSays) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "Строка "_cp + std::to_string(i) + "\r\n";
    writeFile("ins1.txt", text);
    // F1 does nothing here: it only lets the screen be looked at.
    keys("<Tab><Enter><wheel:-2><F1><click:" + std::to_string(cellPixelX(48)) + "," +
         std::to_string(cellPixelY(25)) + "><F1><rclick:100,100><Esc>");
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_NE(rowAt(2, 24).find(" Строки 3-24 из 30 "_cp), std::string::npos);
    EXPECT_NE(rowAt(3, 24).find(" Строки 9-30 из 30 "_cp), std::string::npos);
    EXPECT_NE(rowAt(4, 4).find("Инструкции"_cp), std::string::npos);
}

TEST_F(TextViewerTest, ShowsTheInstructionWhenReadmeComIsADosProgram) {
    std::string text = "Бланк\tпереключений\r\n"_cp;
    for (int i = 2; i <= 30; ++i) text += "Строка "_cp + std::to_string(i) + "\r\n";
    text +=
        "\x1A"
        "после Ctrl-Z\r\n"_cp;
    writeFile("ins1.txt", text);
    keys("<Tab><Enter><Down><End><Esc><Esc>");
    EXPECT_EQ(runProgram(), 0);
    // The window is titled with the instruction while it is shown.
    const std::string titled = u8s(u8"Переключения — Схема электрических цепей");
    EXPECT_NE(std::find(backend.titles.begin(), backend.titles.end(), titled),
              backend.titles.end());

    ASSERT_EQ(screens.size(), 6u);
    // Key 2 (Down) is read on the first page.
    EXPECT_NE(rowAt(2, 1).find(" Переключения "_cp), std::string::npos);
    EXPECT_EQ(rowAt(2, 2), "\xBA" + padded("Бланк   переключений"_cp) + "\xBA");
    EXPECT_EQ(rowAt(2, 3).substr(1, 9), "Строка 2 "_cp);
    EXPECT_NE(rowAt(2, 24).find(" Строки 1-22 из 30 "_cp), std::string::npos);
    EXPECT_NE(rowAt(2, 25).find("PgUp/PgDn"), std::string::npos);
    EXPECT_EQ(rowAt(2, 24).substr(0, 1), "\xC8");
    EXPECT_EQ(textAttributes[2], 0x1F);
    // After Down, then End: the last line at the bottom, nothing after Ctrl-Z.
    EXPECT_EQ(rowAt(3, 2).substr(1, 9), "Строка 2 "_cp);
    EXPECT_EQ(rowAt(4, 23).substr(1, 10), "Строка 30 "_cp);
    EXPECT_EQ(screens[4].find("после"_cp), std::string::npos);
    EXPECT_NE(rowAt(4, 24).find(" Строки 9-30 из 30 "_cp), std::string::npos);
    // Esc: the main screen with the instruction panel's help and bar.
    EXPECT_NE(rowAt(5, 4).find("Инструкции"_cp), std::string::npos);
    EXPECT_NE(rowAt(5, 25).find("показать_инструкцию"_cp), std::string::npos);
    EXPECT_EQ(activePanel, 1);
    EXPECT_EQ(instructionList.cursor, 0);
}

TEST_F(TextViewerTest, AMissingInstructionFileIsAnErrorBox) {
    keys("<Tab><Down><Enter><Esc><Esc>");
    runProgram();
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_NE(screens[3].find("Не найден файл инструкции"_cp), std::string::npos);
    EXPECT_NE(screens[3].find("none.txt"), std::string::npos);
    EXPECT_NE(rowAt(4, 25).find("показать_инструкцию"_cp), std::string::npos);
}

// A text of more than the limit is shown up to it, with a note at its end,
// never read whole; a directory under the name is refused as unreadable.
TEST_F(TextViewerTest, AHugeTextIsShownUpToTheLimitAndADirectoryIsRefused) {
    const std::string line(99, 'x');
    std::string big;
    while (big.size() < MAX_VIEWED_BYTES + 100000) big += line + "\r\n";
    writeFile("ins1.txt", big);
    fs::create_directory(folder / "none.txt");
    keys("<Tab><Enter><End><Esc><Down><Enter><Esc><Esc>");
    runProgram();
    ASSERT_EQ(screens.size(), 8u);
    EXPECT_NE(rowAt(3, 23).find("Файл длиннее 2 Мбайт"_cp), std::string::npos);
    EXPECT_EQ(rowAt(3, 22).substr(1, 78), std::string(78, 'x'));
    EXPECT_NE(screens[6].find("Ошибка чтения файла инструкции"_cp), std::string::npos);
}

#ifndef _WIN32
// A readme.com that this system can run is what shows the text.
TEST_F(TextViewerTest, ARunnableReadmeComStillRuns) {
    writeFile("readme.com", "#!/bin/sh\nprintf '%s\\n' \"$1\" >shown\n");
    fs::permissions(folder / "readme.com", fs::perms::owner_all);
    writeFile("ins1.txt", "text\r\n");
    keys("<Tab><Enter><Esc>");
    runProgram();
    EXPECT_EQ(readFile("shown"), "ins1.txt\n");
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[2].find("Строки"_cp), std::string::npos);
}
#endif  // _WIN32
