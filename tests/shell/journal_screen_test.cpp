// The folder's journal on the main screen, through key scripts: its rows
// newest first, a change of the register told whole, a scheme's change
// opening the comparison in graphics and coming back, and what it says of a
// history it cannot read whole.
#include "shell/journal_screen.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "history/history_content.h"
#include "history/history_record.h"
#include "history/history_store.h"
#include "history/history_support.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace {

class Journal : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        resetHistoryRun();
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        setenv("USER", "ivanov", 1);
    }
    void TearDown() override {
        unsetenv("SUBSTATIONS_ADAPTER");
        resetHistoryRun();
        SystemTest::TearDown();
    }
    // A history of the register and of scheme 2, a minute apart each: the
    // register's second row added, the scheme drawn, an element added.
    void makeHistory() {
        const long long t = (long long)std::time(nullptr) - 3600;
        const std::string before = registerBytes({{1, "Северная"_cp}});
        const std::string after = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
        auto s = std::make_unique<Scheme>();
        *s = Scheme{};
        s->elementCount = 1;
        s->elements[0] = {6, 0, 14, 3, 2};
        const std::string first = schemeBytes(*s);
        s->elements[1] = {2, 0, 14, 5, 2};
        s->elementCount = 2;
        const std::string second = schemeBytes(*s);
        std::filesystem::create_directory(folder / "history");
        writeFile("history/stations.txt",
                  landedLines(handChange(1, t, &before, after, "st-00001.x", DataFileKind::REGISTER,
                                         "добавлена 2 \"Южная\""_cp)));
        writeFile("history/st-00001.x", before);
        writeFile("history/2.txt",
                  landedLines(handChange(1, t + 60, nullptr, first, "-", DataFileKind::SCHEME,
                                         "элементы: добавлено 1"_cp)) +
                      landedLines(handChange(2, t + 120, &first, second, "2-000002.emp",
                                             DataFileKind::SCHEME, "элементы: добавлено 1"_cp)));
        writeFile("history/2-000002.emp", first);
        writeFile("stations.x", after);
        writeFile("2.emp", second);
    }
    // The screen's rows at each key read, and whether graphics were on.
    struct Seen {
        std::vector<std::string> rows;
        bool graphics;
        std::string title;
        std::vector<uint8_t> attributes;  // of column 2, row by row
    };
    std::vector<Seen> play(const char* script) {
        std::vector<Seen> seen;
        backend.onKeyRead([&](KeyCode) {
            Seen s{{}, graphicsActive(), backend.titles.empty() ? "" : backend.titles.back(), {}};
            for (int row = 1; row <= SCREEN_ROWS; ++row) {
                s.rows.push_back(screenText(row));
                s.attributes.push_back(attributeAt(2, row));
            }
            seen.push_back(s);
        });
        keys(script);
        runProgram();
        backend.onKeyRead(nullptr);
        EXPECT_EQ(backend.keysLeft(), 0u);
        return seen;
    }
    static bool shows(const Seen& s, const std::string& text) {
        for (const std::string& row : s.rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(Journal, ListsEveryChangeNewestFirstAndOpensWhatOneChanged) {
    makeHistory();
    // F7; Enter on the newest (scheme 2): graphics; Esc back; End to the
    // register's change; Enter: its box; Esc; Esc the journal; Esc.
    const std::vector<Seen> seen = play("<F7><Enter><Esc><End><Enter><Esc><Esc><Esc>");
    ASSERT_EQ(seen.size(), 8u);
    const Seen& journal = seen[1];
    EXPECT_NE(journal.rows[0].find("Журнал изменений"_cp), std::string::npos);
    // Row 3 the newest: scheme 2's second change, under the bar.
    EXPECT_NE(journal.rows[2].find("petrov"), std::string::npos);
    EXPECT_NE(journal.rows[2].find("Южная"_cp), std::string::npos);
    EXPECT_NE(journal.rows[2].find("элементы: добавлено 1"_cp), std::string::npos);
    EXPECT_NE(journal.rows[3].find("создан: элементы: добавлено"_cp), std::string::npos);
    EXPECT_NE(journal.rows[4].find("список подстанций"_cp), std::string::npos);
    EXPECT_EQ(journal.attributes[2], 0x30);
    EXPECT_EQ(journal.attributes[3], 0x1F);
    EXPECT_NE(journal.title.find(u8s(u8"журнал изменений")), std::string::npos);
    // The comparison in graphics, then the journal again on the text screen.
    EXPECT_TRUE(seen[2].graphics);
    EXPECT_NE(seen[2].title.find(u8s(u8"Южная, версия")), std::string::npos);
    EXPECT_FALSE(seen[3].graphics);
    EXPECT_TRUE(shows(seen[3], "Журнал изменений"_cp));
    // The register's change told whole.
    EXPECT_TRUE(shows(seen[5], "добавлена 2 \"Южная\""_cp));
    EXPECT_FALSE(shows(seen[7], "Журнал изменений"_cp));
}

TEST_F(Journal, AnEmptyOrDamagedHistoryIsTold) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    std::vector<Seen> seen = play("<F7><Esc><Esc>");
    EXPECT_TRUE(shows(seen[1], "Журнал изменений пуст"_cp));

    makeHistory();
    const std::string records = readFile("history/2.txt");
    writeFile("history/2.txt", records + "rubbish\r\n");
    seen = play("<F7><Esc><Esc><Esc>");
    EXPECT_TRUE(shows(seen[1], "Повреждённых строк истории пропущено: 1"_cp));
    EXPECT_TRUE(shows(seen[2], "Журнал изменений"_cp));
}
