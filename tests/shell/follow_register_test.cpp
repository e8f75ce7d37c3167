// A register that another copy holds is shown here and follows that copy's
// saves between keys: the bar stays on its substation, something open over
// the screen is not pulled away, a damaged, cut short, removed or
// unreachable file keeps the last good rows on screen with a note in the
// title, nothing is written, and the register let go is offered for work.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/file_follower.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const LOCK_FILE = ".substations-lock-stations.x";

class FollowRegister : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        writeFile("stations.x",
                  registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}, {3, "Восточная"_cp}}));
        holdElsewhere();
    }
    void TearDown() override {
        FileFollower::lookThrough(nullptr);
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    // Another PC's copy holds the register.
    void holdElsewhere() {
        writeFile(LOCK_FILE, "substations-lock\nuser=ivanov\nhost=pc-2\nsince=" +
                                 std::to_string(std::time(nullptr) - 60) +
                                 "\npid=4242\nstart=3\nmachine=3d1219c7\nsystem=linux\n");
    }
    // That copy saves, as every save does: a new file put in place in one step.
    void saveElsewhere(const std::string& bytes) {
        writeFile("stations.x.new", bytes);
        fs::rename("stations.x.new", "stations.x");
    }
    // The box that names the holder, and no to taking the register over.
    void opened() { keys("<Esc><Esc>"); }
    // The rows of the left column as shown, and the row under the bar.
    static std::string shownRows() {
        std::string rows;
        for (int row = 6; row < 9; ++row) rows += screenText(row, 2, 21) + "|";
        return rows;
    }
    static int barRow() {
        for (int row = 6; row < 24; ++row)
            if (attributeAt(2, row) != 0x0B && attributeAt(2, row) != 0x03) return row;
        return 0;
    }
    // What the screen and the title showed at this point of the script.
    struct Seen {
        std::string rows, title;
        int bar = 0;
    };
    void lookNow(Seen& seen) {
        backend.during([this, &seen] {
            seen = {shownRows(), backend.titles.empty() ? "" : backend.titles.back(), barRow()};
        });
    }
    int run() {
        stationTable = StationTable{};
        return runProgram();
    }
    static bool has(const std::string& text, const char8_t* part) {
        return text.find(reinterpret_cast<const char*>(part)) != std::string::npos;
    }
};

const std::string NEW_ROWS =
    registerBytes({{5, "Новая"_cp}, {1, "Северная"_cp}, {2, "Южная"_cp}, {3, "Восточная"_cp}});

}  // namespace

TEST_F(FollowRegister, AnotherCopysSaveShowsBetweenKeysWithTheBarOnItsSubstation) {
    opened();
    keys("<Down>");  // the bar on Южная, row 7
    Seen before, after;
    backend.waitMs(100);
    lookNow(before);
    backend.waitMs(200);
    backend.during([this] { saveElsewhere(NEW_ROWS); });
    backend.waitMs(1500);
    lookNow(after);
    keys("<Esc>");
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(before.rows, "Северная            |Южная               |Восточная           |"_cp);
    EXPECT_EQ(before.bar, 7);
    EXPECT_EQ(after.rows, "Новая               |Северная            |Южная               |"_cp);
    EXPECT_EQ(after.bar, 8) << "the bar follows its substation by its number";
    EXPECT_TRUE(has(after.title, u8"только просмотр, обновлено ")) << after.title;
    EXPECT_FALSE(has(before.title, u8"обновлено")) << before.title;
    // Nothing was written: the other copy's file stands.
    EXPECT_EQ(firstDifference(readFile("stations.x"), NEW_ROWS), "");
}

TEST_F(FollowRegister, APromptOpenWhileASaveLandsStaysAndTheRowsComeWhenItCloses) {
    opened();
    keys("<Ins>");  // the name of a new substation is asked
    backend.waitMs(200);
    backend.during([this] { saveElsewhere(NEW_ROWS); });
    backend.waitMs(3000);
    std::string prompt;
    backend.during([&] {
        for (int row = 1; row <= 25; ++row) prompt += screenText(row);
    });
    Seen after;
    keys("<Esc>");
    backend.waitMs(1500);
    lookNow(after);
    keys("<Esc>");
    run();
    EXPECT_NE(prompt.find("Введите название подстанции"_cp), std::string::npos);
    EXPECT_NE(prompt.find("Восточная"_cp), std::string::npos)
        << "the rows beneath stay as they were";
    EXPECT_EQ(after.rows.rfind("Новая"_cp, 0), 0u) << after.rows;
}

// What the folder's file turns into; the last good rows stay, the title says
// why, nothing is written; a good save afterwards is shown again.
TEST_F(FollowRegister, ABadFileKeepsTheLastGoodRows) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char8_t* note;
    } cases[] = {
        {"cut short", [this] { saveElsewhere(NEW_ROWS.substr(0, 1000)); }, u8"повреждён"},
        {"not a register", [this] { saveElsewhere(std::string(2308, '\xff')); }, u8"повреждён"},
        {"removed", [] { fs::remove("stations.x"); }, u8"удалён"},
        {"a folder in its place",
         [] {
             fs::remove("stations.x");
             fs::create_directory("stations.x");
         },
         u8"не файл"},
        {"the share dropped out",
         [] {
             FileFollower::lookThrough(
                 [](const std::string&) { return follow::FileStamp{follow::Found::UNREACHABLE}; });
         },
         u8"нет связи"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        opened();
        Seen spoilt, mended;
        backend.waitMs(200);
        backend.during(c.spoil);
        backend.waitMs(2500);
        lookNow(spoilt);
        backend.during([this] {
            FileFollower::lookThrough(nullptr);
            std::error_code ignored;
            fs::remove("stations.x", ignored);
            saveElsewhere(NEW_ROWS);
        });
        backend.waitMs(1500);
        lookNow(mended);
        keys("<Esc>");
        run();
        EXPECT_EQ(spoilt.rows,
                  "Северная            |Южная               |Восточная           |"_cp);
        EXPECT_TRUE(has(spoilt.title, c.note)) << spoilt.title;
        EXPECT_EQ(mended.rows.rfind("Новая"_cp, 0), 0u) << mended.rows;
        EXPECT_FALSE(has(mended.title, c.note)) << mended.title;
        EXPECT_EQ(firstDifference(readFile("stations.x"), NEW_ROWS), "");
    }
}

TEST_F(FollowRegister, ALetGoRegisterIsOfferedAndTakenForWork) {
    opened();
    std::string offer;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 1; row <= 25; ++row) offer += screenText(row);
    });
    backend.waitMs(200);
    backend.during([this] {
        saveElsewhere(NEW_ROWS);
        fs::remove(LOCK_FILE);
    });
    backend.waitMs(1500);
    keys("д"_cp);
    keys("<Ins>Западная<Enter>"_cp);
    backend.waitMs(100);
    bool lockedHere = false;
    backend.during([&] {
        lockedHere = fileExists(LOCK_FILE) && readFile(LOCK_FILE).find("pc-2") == std::string::npos;
    });
    keys("<Esc>");
    EXPECT_EQ(run(), 0);
    EXPECT_NE(offer.find("Список подстанций освободился"_cp), std::string::npos);
    EXPECT_TRUE(lockedHere);
    const std::string saved = readFile("stations.x");
    EXPECT_NE(saved.find("Западная"_cp), std::string::npos);
    EXPECT_NE(saved.find("Новая"_cp), std::string::npos) << "worked on the latest rows";
}

// Rows changed here (a view-only copy may add a row it cannot write) are not
// replaced by another copy's save: they stay on screen until the exit says
// they were not written, and the title says a newer register is in the folder.
TEST_F(FollowRegister, RowsChangedHereAreNotReplaced) {
    opened();
    keys("<Ins>Моя<Enter>"_cp);
    backend.waitMs(100);
    backend.during([this] { saveElsewhere(NEW_ROWS); });
    backend.waitMs(2500);
    Seen seen;
    lookNow(seen);
    keys("<Esc><Esc>");  // the exit's box: not written
    EXPECT_EQ(run(), EXIT_SAVE_FAILED);
    EXPECT_EQ(seen.rows.rfind("Моя"_cp, 0), 0u) << seen.rows;
    EXPECT_TRUE(has(seen.title, u8"в папке новая версия")) << seen.title;
    EXPECT_EQ(firstDifference(readFile("stations.x"), NEW_ROWS), "");
}

// A read that meets a save on its way (the file's stamp moves between the
// looks just before and just after it) shows nothing of what it read; the
// next round reads the file that landed.
TEST_F(FollowRegister, AReadThatMeetsASaveIsNotShown) {
    const std::string midway = registerBytes({{9, "Половина"_cp}});
    bool saving = false;
    int looksSinceSave = 0;
    FileFollower::lookThrough([&](const std::string& path) {
        // The looks of a round: the file, its lock, then just before and
        // just after the read. The save lands between the last two.
        if (saving && path == "stations.x" && ++looksSinceSave == 3) {
            saveElsewhere(NEW_ROWS);
            saving = false;
        }
        return file_stamp::lookAtStamp(path);
    });
    opened();
    backend.waitMs(100);
    backend.during([&] {
        saveElsewhere(midway);
        saving = true;
    });
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        backend.waitMs(100);
        backend.during([&] { shown.push_back(shownRows()); });
    }
    keys("<Esc>");
    run();
    ASSERT_FALSE(shown.empty());
    for (const std::string& rows : shown)
        EXPECT_EQ(rows.find("Половина"_cp), std::string::npos) << rows;
    EXPECT_EQ(shown.back().rfind("Новая"_cp, 0), 0u) << shown.back();
}

// Where the bar goes when another copy's save replaces the rows shown.
TEST(KeepBarOnStation, Table) {
    const auto table = [](std::vector<int16_t> ids, int16_t cursor, int16_t firstVisible = 0,
                          int16_t visibleRows = 36) {
        StationTable t{};
        t.count = int16_t(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) t.rows[i].id = ids[i];
        t.cursor = cursor;
        t.firstVisible = firstVisible;
        t.visibleRows = visibleRows;
        return t;
    };
    const struct {
        const char* what;
        StationTable shown, incoming;
        int16_t cursor, firstVisible;
    } cases[] = {
        {"a row added above: the bar moves down with its substation", table({1, 2, 3}, 1),
         table({5, 1, 2, 3}, 0), 2, 0},
        {"a row removed above", table({1, 2, 3}, 2), table({2, 3}, 0), 1, 0},
        {"its substation removed: the same place", table({1, 2, 3}, 1), table({1, 3}, 0), 1, 0},
        {"its substation removed at the end: the row after the last", table({1, 2, 3}, 2),
         table({1, 2}, 0), 2, 0},
        {"on the row after the last: stays after the last", table({1, 2}, 2), table({1, 2, 3}, 0),
         3, 0},
        {"all rows removed", table({1, 2}, 1), table({}, 0), 0, 0},
        {"moved below the view: the view follows it", table({1, 2, 3, 4}, 0, 0, 2),
         table({7, 8, 9, 1}, 0), 3, 2},
        {"moved above the view: the view follows it", table({7, 8, 9, 1}, 3, 2, 2),
         table({1, 7, 8, 9}, 0), 0, 0},
        {"still inside the view: the view stays", table({1, 2, 3, 4, 5}, 3, 2, 3),
         table({1, 2, 4, 3, 5}, 0), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StationTable incoming = c.incoming;
        keepBarOnStation(c.shown, incoming);
        EXPECT_EQ(incoming.cursor, c.cursor);
        EXPECT_EQ(incoming.firstVisible, c.firstVisible);
        EXPECT_EQ(incoming.visibleRows, c.shown.visibleRows);
    }
}
