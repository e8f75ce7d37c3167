#include "shell/main_screen.h"

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "shell/instruction_list.h"
#include "shell/station_table.h"
#include "support/test_support.h"

namespace {

struct MoveCase {
    const char* name;
    ListView before;
    KeyCode key;
    int16_t cursor, firstVisible;
    bool redraw;
};

}  // namespace

// The substation panel: 36 rows visible in two columns of 18, the empty row
// after the last substation, a page step of 16.
TEST(MainScreenMoves, StationPanel) {
    const MoveCase cases[] = {
        {"End on an empty register", {0, 0, 0, 36}, KEY_END, 0, 0, true},
        {"Right on an empty register", {0, 0, 0, 36}, KEY_RIGHT, 0, 0, false},
        {"Right with 18 goes to the empty row", {18, 0, 0, 36}, KEY_RIGHT, 18, 0, false},
        {"Right with 17 does nothing", {17, 0, 0, 36}, KEY_RIGHT, 0, 0, false},
        {"Left in the first column jumps too", {18, 0, 0, 36}, KEY_LEFT, 18, 0, false},
        {"Left in the second column comes back", {40, 0, 20, 36}, KEY_LEFT, 2, 0, false},
        {"End with 50", {50, 0, 3, 36}, KEY_END, 50, 32, true},
        {"End with 10", {10, 0, 3, 36}, KEY_END, 10, 0, true},
        {"Down from the last visible scrolls", {40, 0, 35, 36}, KEY_DOWN, 36, 1, true},
        {"Down inside the view", {40, 0, 5, 36}, KEY_DOWN, 6, 0, false},
        {"Down on the empty row", {5, 0, 5, 36}, KEY_DOWN, 5, 0, false},
        {"PgDn from 0 with 100", {100, 0, 0, 36}, KEY_PGDN, 16, 0, false},
        {"PgDn from 30 with 100", {100, 0, 30, 36}, KEY_PGDN, 46, 16, true},
        {"PgDn stops at the empty row", {20, 0, 10, 36}, KEY_PGDN, 20, 0, false},
        {"PgUp from 10", {100, 0, 10, 36}, KEY_PGUP, 0, 0, false},
        {"PgUp from 40 with the view at 30", {100, 30, 40, 36}, KEY_PGUP, 24, 8, true},
        {"Up at the top of the view scrolls", {100, 5, 5, 36}, KEY_UP, 4, 4, true},
        {"Up at the very top", {100, 0, 0, 36}, KEY_UP, 0, 0, false},
        {"Home", {100, 30, 40, 36}, KEY_HOME, 0, 0, true},
        {"A key of no move", {100, 30, 40, 36}, 'x', 40, 30, false},
    };
    for (const MoveCase& c : cases) {
        const ListMove m = moveStationBar(c.before, c.key);
        EXPECT_EQ(m.view.cursor, c.cursor) << c.name;
        EXPECT_EQ(m.view.firstVisible, c.firstVisible) << c.name;
        EXPECT_EQ(m.redraw, c.redraw) << c.name;
    }
}

TEST(MainScreenMoves, InstructionPanel) {
    const MoveCase cases[] = {
        {"End on an empty list", {0, 0, 0, 18}, KEY_END, 0, 0, false},
        {"PgDn on an empty list", {0, 0, 0, 18}, KEY_PGDN, 0, 0, false},
        {"Down on an empty list", {0, 0, 0, 18}, KEY_DOWN, 0, 0, false},
        {"End with 30 puts the last on the bottom line", {30, 0, 0, 18}, KEY_END, 29, 12, true},
        {"End with 5", {5, 0, 0, 18}, KEY_END, 4, 0, true},
        {"Down stops at the last", {5, 0, 4, 18}, KEY_DOWN, 4, 0, false},
        {"Down scrolls at the bottom line", {30, 0, 17, 18}, KEY_DOWN, 18, 1, true},
        {"PgDn stops at the last", {10, 0, 0, 18}, KEY_PGDN, 9, 0, false},
        {"PgDn scrolls", {40, 0, 10, 18}, KEY_PGDN, 26, 16, true},
        {"Left does nothing here", {40, 0, 10, 18}, KEY_LEFT, 10, 0, false},
    };
    for (const MoveCase& c : cases) {
        const ListMove m = moveInstructionBar(c.before, c.key);
        EXPECT_EQ(m.view.cursor, c.cursor) << c.name;
        EXPECT_EQ(m.view.firstVisible, c.firstVisible) << c.name;
        EXPECT_EQ(m.redraw, c.redraw) << c.name;
    }
}

class MainScreen : public SystemTest {};

TEST_F(MainScreen, DrawsItsFrameAndTheHelpLineOfEachPanel) {
    std::string helpOfStations, helpOfInstructions;
    int read = 0;
    backend.onKeyRead([&](KeyCode) {
        if (read == 0) helpOfStations = screenText(25);
        if (read == 1) helpOfInstructions = screenText(25);
        ++read;
    });
    keys("<Tab><Esc>");
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(helpOfStations.substr(5, 2), "CR");
    EXPECT_EQ(helpOfStations.substr(5, 12), "CRсхема  Tab"_cp);
    EXPECT_EQ(helpOfInstructions.substr(14, 2), "CR");
    // After Esc the screen is cleared to cyan on black.
    EXPECT_EQ(screenText(1), std::string(80, ' '));
    EXPECT_EQ(attributeAt(1, 1), 0x03);
}

TEST_F(MainScreen, ShowsTitleCaptionsDividerAndTheBar) {
    stationTable = StationTable{};
    writeFile("instruct.mnu", "ins1.txt  Переключения\r\n"_cp);
    backend.onKeyRead([&](KeyCode) {
        EXPECT_EQ(screenText(1, 29, 53), "Схема электрических цепей"_cp);
        EXPECT_EQ(screenText(2, 25, 57), "электроподстанций  Тарвенской ПЭС"_cp);
        EXPECT_EQ(attributeAt(1, 1), 0x1F);
        EXPECT_EQ(screenText(4, 20, 29), "Подстанции"_cp);
        EXPECT_EQ(screenText(4, 60, 69), "Инструкции"_cp);
        EXPECT_EQ(attributeAt(20, 4), 0x0C);
        EXPECT_EQ(uint8_t(screenText(6, 46, 46)[0]), 186);  // ║
        EXPECT_EQ(uint8_t(screenText(23, 46, 46)[0]), 186);
        EXPECT_EQ(screenText(6, 49, 60), "Переключения"_cp);
        // The bar on the empty row of the substation panel: cyan on black
        // inverted.
        EXPECT_EQ(attributeAt(2, 6), 0x38);
        EXPECT_EQ(attributeAt(25, 25), 0x17);
    });
    keys("<Esc>");
    runProgram();
}
