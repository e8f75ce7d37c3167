// The mouse on the main screen: clicks, double clicks and the wheel do what
// the keys do, and nothing else.
#include <cstring>

#include "shell/instruction_list.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace {

std::string registerOf(int stations) {
    std::vector<RegisterRow> rows;
    for (int i = 1; i <= stations; ++i) rows.push_back({i, "Station " + std::to_string(i)});
    return registerBytes(rows);
}

// A click or double click at the middle of a text cell.
std::string at(const char* kind, int column, int row) {
    return "<" + std::string(kind) + ":" + std::to_string(cellPixelX(column)) + "," +
           std::to_string(cellPixelY(row)) + ">";
}

struct Where {
    int16_t panel, stationCursor, stationFirst, instructionCursor;
};

class MainScreenMouse : public SystemTest {
  protected:
    // Runs the program on `stations` substations and three instructions with
    // the script, and gives where the bars stood when the closing Esc was read.
    Where run(int stations, const std::string& script) {
        writeFile("stations.x", registerOf(stations));
        writeFile("instruct.mnu", "a.txt First\r\nb.txt Second\r\nc.txt Third\r\n");
        Where w{};
        backend.onKeyRead([&](KeyCode key) {
            if (key == KEY_ESC && backend.keysLeft() == 0)
                w = {activePanel, stationTable.cursor, stationTable.firstVisible,
                     instructionList.cursor};
        });
        keys(script + "<Esc>");
        runProgram();
        return w;
    }
};

struct MouseCase {
    const char* name;
    int stations;
    std::string script;
    Where expected;
};

}  // namespace

TEST_F(MainScreenMouse, ClicksAndTheWheelMoveTheBarsAsTheKeysDo) {
    const MouseCase cases[] = {
        {"a click on the third substation", 5, at("click", 5, 8), {0, 2, 0, 0}},
        {"a click on the field's last column", 5, at("click", 21, 8), {0, 2, 0, 0}},
        {"a click on the empty row after the last", 5, at("click", 3, 11), {0, 5, 0, 0}},
        {"a click below the empty row", 5, at("click", 3, 12), {0, 0, 0, 0}},
        {"a click between the two columns",
         40,
         at("click", 22, 8) + at("click", 23, 8),
         {0, 0, 0, 0}},
        {"a click in the second column", 40, at("click", 24, 6), {0, 18, 0, 0}},
        {"a click on the second column's last row", 40, at("click", 43, 23), {0, 35, 0, 0}},
        {"a click on an instruction switches the panel", 5, at("click", 50, 7), {1, 0, 0, 1}},
        {"a click on the instruction panel's empty line", 5, at("click", 50, 20), {1, 0, 0, 0}},
        {"and back to the substations", 5, at("click", 50, 7) + at("click", 2, 7), {0, 1, 0, 1}},
        {"the title, the captions, the divider and a gap of the help line",
         5,
         at("click", 30, 1) + at("click", 20, 4) + at("click", 46, 10) + at("click", 13, 25),
         {0, 0, 0, 0}},
        {"the wheel is Down and Up", 5, "<wheel:-3><wheel:1>", {0, 2, 0, 0}},
        {"the wheel stops where Down stops", 2, "<wheel:-5>", {0, 2, 0, 0}},
        {"the wheel scrolls as Down scrolls",
         40,
         at("click", 43, 23) + "<wheel:-2>",
         {0, 37, 2, 0}},
        {"the wheel on the instruction panel", 5, "<Tab><wheel:-2>", {1, 0, 0, 2}},
        {"keys and clicks mixed",
         40,
         at("click", 5, 10) + "<Down><Right>" + at("click", 5, 6) + "<End>",
         {0, 40, 22, 0}},
        {"a click after a scroll counts from the first visible row",
         40,
         "<End>" + at("click", 5, 6),
         {0, 22, 22, 0}},
        {"the sideways wheel does nothing", 5, "<hwheel:2><hwheel:-1>", {0, 0, 0, 0}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Where w = run(c.stations, c.script);
        EXPECT_EQ(w.panel, c.expected.panel);
        EXPECT_EQ(w.stationCursor, c.expected.stationCursor);
        EXPECT_EQ(w.stationFirst, c.expected.stationFirst);
        EXPECT_EQ(w.instructionCursor, c.expected.instructionCursor);
        EXPECT_FALSE(backend.exhausted());
    }
}

TEST_F(MainScreenMouse, ADoubleClickOnASubstationOpensItsScheme) {
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    // The second press of a double click comes after the first one's click.
    run(3, at("click", 5, 7) + at("dclick", 5, 7) + "<Esc>");
    unsetenv("SUBSTATIONS_ADAPTER");
    ASSERT_FALSE(backend.titles.empty());
    bool opened = false;
    for (const std::string& t : backend.titles) opened |= t.find("Station 2") != std::string::npos;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fileExists("2.emp"));
    EXPECT_FALSE(fileExists("1.emp"));
}

TEST_F(MainScreenMouse, ADoubleClickOnTheEmptyRowIsEnterThere) {
    // Enter on the empty row shows an error box, which Esc closes.
    const Where w = run(1, at("dclick", 5, 7) + "<Esc>");
    EXPECT_EQ(w.stationCursor, 1);
    EXPECT_FALSE(fileExists("1.emp"));
}
