// What the user sees after each key on the main screen: whenever the screen
// waits for the next key, the text screen is what a fresh drawing of the
// register, the instruction list, the active panel's bar and its help line,
// as they now stand, shows. A key whose work reaches the screen only with a
// later redraw, or never, leaves a screen that differs from it.
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "shell/instruction_list.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/folder_between_keys.h"
#include "support/test_support.h"

namespace {

class ScreenAfterEachKey : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        stationTable = StationTable{};
        std::vector<RegisterRow> rows;
        const char* names[] = {"Северная "_cp, "Южная "_cp, "Озёрная "_cp};
        for (int i = 1; i <= 40; ++i) rows.push_back({i, names[i % 3] + std::to_string(i)});
        writeFile("stations.x", registerBytes(rows));
        std::string list;
        for (int i = 1; i <= 25; ++i)
            list += "ins" + std::to_string(i) + ".txt  " + "Инструкция "_cp + std::to_string(i) +
                    "\r\n";
        writeFile("instruct.mnu", list);
    }

    // The screen as a fresh drawing of the main screen shows the state now:
    // drawn over the screen, read, and the screen and the console put back
    // as they were, so that the program goes on undisturbed.
    static std::string freshDrawing() {
        TextCell shown[SCREEN_ROWS][SCREEN_COLUMNS];
        std::memcpy(shown, textScreen, sizeof shown);
        const ConsoleState console = consoleState();
        const uint16_t cursorShape = biosCursorShape();
        drawMainScreen();
        toggleCursorBar();
        const std::string fresh = screenImage();
        std::memcpy(textScreen, shown, sizeof shown);
        setBiosCursorShape(cursorShape);
        consoleSetWindow(console.windowLeft, console.windowTop, console.windowRight,
                         console.windowBottom);
        consoleSetAttribute(console.attribute);
        consoleGoto(console.cursorColumn, console.cursorRow);
        return fresh;
    }
    // Characters and attributes, row by row.
    static std::string screenImage() {
        std::string image;
        for (const auto& row : textScreen)
            for (const TextCell& cell : row) image += {char(cell.ch), char(cell.attr)};
        return image;
    }
    // Where two screen images differ first, as the rows' text.
    static std::string firstDifferingRow(const std::string& shown, const std::string& fresh) {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            const size_t at = size_t(row) * SCREEN_COLUMNS * 2, n = SCREEN_COLUMNS * 2;
            if (shown.compare(at, n, fresh, at, n) == 0) continue;
            std::string a, b;
            for (size_t k = 0; k < n; k += 2) {
                a += shown[at + k];
                b += fresh[at + k];
            }
            return "row " + std::to_string(row + 1) + " shows \"" + cp866ToUtf8(a) +
                   "\", the state \"" + cp866ToUtf8(b) +
                   "\" (or the same letters in other colours)";
        }
        return "";
    }
};

}  // namespace

TEST_F(ScreenAfterEachKey, TheMainScreenShowsWhatEachKeyDid) {
    // Each step ends where the main screen waits for a key again.
    const std::vector<std::string> steps = {
        "<Down>",
        "<Right>",
        "<Left>",
        "<Up>",
        "<PgDn>",
        "<PgDn>",
        "<PgUp>",
        "<PgUp>",
        "<End>",
        "<Home>",
        "<End>",
        "<Up>",
        "<Down>",
        "<Home>",
        "Ю"_cp,
        "Ю"_cp,
        "О"_cp,
        "<End>",
        "С"_cp,
        "<Home>",
        "<Ins>Новая<Enter>"_cp,
        "<Ins><Esc>",
        "<F5>Переименованная<Enter>"_cp,
        "<F5>x<Esc>",
        "<Del>н"_cp,
        "<Del>д"_cp,
        "<End><Down>",
        "<Del>",
        "<Enter><Esc>",
        "<Home>",
        "<Down><Down><Enter><Esc>",
        "<Tab>",
        "<Down>",
        "<PgDn>",
        "<PgDn>",
        "<End>",
        "<Up>",
        "<PgUp>",
        "<Home>",
        "<Tab>",
        "<Down>",
        "<Tab>",
        "<End>",
        "<Tab>",
    };
    std::vector<size_t> stepStarts;
    size_t keyCount = 0;
    for (const std::string& step : steps) {
        stepStarts.push_back(keyCount);
        keyCount += keysIn(step);
        backend.waitMs(1500);  // each letter typed ahead starts a search afresh
        keys(step);
    }
    keys("<Esc>");
    stepStarts.push_back(keyCount);
    std::vector<std::string> differences;
    size_t read = 0, step = 0;
    backend.onKeyRead([&](KeyCode) {
        if (step < stepStarts.size() && read == stepStarts[step]) {
            const std::string shown = screenImage();
            const std::string difference = firstDifferingRow(shown, freshDrawing());
            if (!difference.empty())
                differences.push_back(
                    "after " +
                    (step == 0 ? std::string("the start") : cp866ToUtf8(steps[step - 1])) + ": " +
                    difference);
            ++step;
        }
        ++read;
    });
    runProgram();
    backend.onKeyRead(nullptr);
    EXPECT_EQ(step, stepStarts.size()) << "the program did not wait where the steps end";
    for (const std::string& d : differences) ADD_FAILURE() << d;
}
