#include "shell/type_ahead.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "shell/folder_title.h"
#include "shell/main_screen.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace {

StationTable tableOf(const std::vector<const char*>& names) {
    StationTable t{};
    t.count = int16_t(names.size());
    t.visibleRows = 36;
    for (size_t i = 0; i < names.size(); ++i) {
        t.rows[i].id = int16_t(i + 1);
        std::strncpy(t.rows[i].name, names[i], STATION_NAME_SIZE - 1);
    }
    return t;
}

}  // namespace

// Characters typed at given moments, and the row the bar goes to after each
// (-1: no name fits, the bar stays).
TEST(TypeAhead, FindsTheNextNameThatBeginsWithWhatWasTyped) {
    const StationTable names =
        tableOf({"Северная"_cp, "Озёрная"_cp, "ТП-214 10/0,4"_cp, "Заречная"_cp, "Садовый"_cp,
                 "северо-запад"_cp, "Ёлкино"_cp, "Abc", "Южная"_cp});
    struct Step {
        char character;
        uint32_t atMs;
        int16_t row;
    };
    struct Case {
        const char* name;
        int16_t cursor;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a fresh letter looks after the bar, round the end",
         0,
         {{u'с'_cp, 0, 4}, {u'с'_cp, 2000, 5}, {u'с'_cp, 4000, 0}}},
        {"more letters keep the bar while the name still fits",
         0,
         {{u'С'_cp, 0, 4},
          {u'е'_cp, 100, 5},
          {u'в'_cp, 200, 5},
          {u'Е'_cp, 300, 5},
          {u'р'_cp, 400, 5},
          {u'н'_cp, 500, 0}}},
        {"a second's pause still continues", 0, {{'a', 0, 7}, {'b', 1000, 7}}},
        {"a longer pause starts afresh", 0, {{'a', 0, 7}, {'b', 1001, -1}}},
        {"Latin and Cyrillic letters differ", 0, {{u'а'_cp, 0, -1}}},
        {"no name fits", 3, {{u'х'_cp, 0, -1}, {u'Ю'_cp, 5000, 8}}},
        {"Ё in either case"_cp, 0, {{u'ё'_cp, 0, 6}, {u'Ё'_cp, 2000, 6}, {u'л'_cp, 2100, 6}}},
        {"digits and signs",
         0,
         {{u'т'_cp, 0, 2}, {u'П'_cp, 10, 2}, {'-', 20, 2}, {'2', 30, 2}, {'3', 40, -1}}},
        {"the same letter again steps on",
         0,
         {{u'с'_cp, 0, 4}, {u'с'_cp, 100, 5}, {u'с'_cp, 200, 0}}},
        {"from the empty row", 9, {{u'с'_cp, 0, 0}}},
    };
    for (const Case& c : cases) {
        TypeAhead state{};
        StationTable table = names;
        table.cursor = c.cursor;
        for (const Step& s : c.steps) {
            const int16_t row = typeAheadTarget(state, table, uint8_t(s.character), s.atMs);
            EXPECT_EQ(row, s.row) << c.name << ", at " << s.atMs << " ms";
            if (row >= 0) table.cursor = row;
        }
    }
    TypeAhead state{};
    const StationTable empty = tableOf({});
    EXPECT_EQ(typeAheadTarget(state, empty, 'a', 0), -1);
}

// Every letter of the code page against Unicode's own case pairs.
TEST(TypeAhead, FoldsTheCaseOfEveryLetterOfTheCodePage) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = cp866ToUnicode(uint8_t(byte));
        char32_t lower = c;
        if ((c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x42F)) lower = c + 0x20;
        if (c >= 0x400 && c <= 0x40F) lower = c + 0x50;  // Ё Є Ї Ў
        EXPECT_EQ(lowerCp866(uint8_t(byte)), unicodeToCp866(lower)) << byte;
    }
}

// The bar walks to the row found as Up and Down would take it.
TEST(TypeAhead, MovesTheBarByThePanelsOwnRules) {
    struct Case {
        const char* name;
        ListView before;
        int16_t target, cursor, firstVisible;
        bool redraw;
    };
    const Case cases[] = {
        {"far down: the bar ends at the bottom of the view", {60, 0, 0, 36}, 50, 50, 15, true},
        {"inside the view", {60, 0, 0, 36}, 20, 20, 0, false},
        {"above the view: the bar ends at its top", {60, 20, 40, 36}, 5, 5, 5, true},
        {"inside the view upwards", {60, 20, 40, 36}, 30, 30, 20, false},
        {"where it stands", {60, 20, 40, 36}, 40, 40, 20, false},
    };
    for (const Case& c : cases) {
        const ListMove m = moveStationBarTo(c.before, c.target);
        EXPECT_EQ(m.view.cursor, c.cursor) << c.name;
        EXPECT_EQ(m.view.firstVisible, c.firstVisible) << c.name;
        EXPECT_EQ(m.redraw, c.redraw) << c.name;
    }
}

class MainScreenExtras : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        stationTable = StationTable{};
    }
    void writeRegister(const StationTable& table) { writeFile("stations.x", registerBytes(table)); }
};

// Typing on the substation panel scrolls to the name and marks it; the
// instruction panel and the other keys are left as they were.
TEST_F(MainScreenExtras, TypingOnTheSubstationPanelMovesTheBar) {
    std::vector<std::string> storage(60);
    std::vector<const char*> names;
    for (int i = 0; i < 60; ++i) {
        storage[i] = i == 50 ? "Южная"_cp : "Станция "_cp + std::to_string(i);
        names.push_back(storage[i].c_str());
    }
    writeRegister(tableOf(names));
    std::vector<std::pair<int, int>> bars;  // cursor and first row as each key is read
    std::string shownAt, attribute;
    backend.onKeyRead([&](KeyCode) {
        bars.push_back({stationTable.cursor, stationTable.firstVisible});
        if (bars.size() == 2) {
            shownAt = screenText(23, 24, 28);
            attribute = std::to_string(attributeAt(24, 23));
        }
    });
    keys("ю<Tab>с<Tab><Down>ю<Esc>"_cp);
    runProgram();
    const std::vector<std::pair<int, int>> expected = {{0, 0},   {50, 15}, {50, 15}, {50, 15},
                                                       {50, 15}, {51, 16}, {50, 16}};
    EXPECT_EQ(bars, expected);
    EXPECT_EQ(shownAt, "Южная"_cp);
    EXPECT_NE(attribute, "11");  // the bar is on it
}

// The main screen's title names the data folder as the desktop writes it,
// and comes back after the editor.
TEST_F(MainScreenExtras, TheTitleNamesTheDataFolder) {
    const std::string name = std::string(u8s(u8"Данные ПЭС")) + "\xff";
    std::filesystem::create_directory(folder / name);
    writeRegister(tableOf({"Южная"_cp}));
    std::filesystem::rename(folder / "stations.x", folder / name / "stations.x");
    std::filesystem::current_path(folder / name);
    setenv("SUBSTATIONS_ADAPTER", "vga", 1);
    keys("<Enter><Esc><Esc>");
    runProgram();
    unsetenv("SUBSTATIONS_ADAPTER");
    const std::string shown = u8s(u8"Данные ПЭС\uFFFD — Схема электрических цепей");
    EXPECT_EQ(dataFolderTitleText(), shown);
    const std::vector<std::string> titles = {
        shown,
        shown,
        u8s(u8"Южная — Схема электрических цепей"),
        u8s(u8"Южная, столбец 1, строка 1, масштаб 2, цвет жёлтый — Схема электрических цепей"),
        u8s(u8"Схема электрических цепей"),
        shown};
    EXPECT_EQ(backend.titles, titles);
}
