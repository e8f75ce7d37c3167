// The changes the program writes at once, judged on the disk at the moment
// the program next waits for a key: the register after an addition, a
// renaming and a deletion, the scheme kept aside, the scheme of a substation
// whose editor was just left, and a register write that had failed made up
// before a scheme is opened. A crash, a kill or a power cut at that moment
// keeps each of them; a change held back until the next one or the exit
// would be lost.
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/faulty_file_ops.h"
#include "support/file_images.h"
#include "support/folder_between_keys.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// The rows of a register file as another program reads them: the count,
// then each slot's number and name up to its zero.
Rows rowsOf(const std::string& bytes) {
    Rows rows;
    if (bytes.size() != 2308)
        return {{-1, "a register of " + std::to_string(bytes.size()) + " bytes"}};
    const auto at = [&bytes](size_t i) {
        return int(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    };
    for (int k = 0; k < at(0) && k < 100; ++k) {
        const size_t slot = 8 + 23 * size_t(k);
        rows.emplace_back(at(slot), std::string(bytes.c_str() + slot + 2));
    }
    return rows;
}

std::string drawing() {
    Scheme s{};
    s.elementCount = 1;
    s.elements[0] = {9, 1, 12, 4, 4};
    return schemeBytes(s);
}

// The scheme after F1 and Enter at the editor's first cursor position: the
// first symbol of the strip, unturned, in the drawing colour every scheme
// opens with.
std::string placedElement() {
    Scheme s{};
    s.elementCount = 1;
    s.elements[0] = {0, 0, 14, 1, 1};
    return schemeBytes(s);
}

struct Change {
    const char* what;
    FolderFiles before;
    const char* keys;  // up to and including the change
    Rows rows;         // what stations.x holds at the next key
    FolderFiles present;
    std::vector<std::string> absent;
    // The number of the key whose work finds the register's save failing
    // once (the save's first call), or -1.
    int saveFailsAtKey = -1;
};

// The cases' file layer, which fails on request, is taken away whatever
// ends a case.
class WrittenAtOnce : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
};

}  // namespace

TEST_F(WrittenAtOnce, EachChangeIsOnTheDiskAtTheNextKey) {
    const std::string two = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
    const std::string one = registerBytes({{1, "Северная"_cp}});
    const std::string unmovable = "kept for an earlier deletion";
    FolderFiles everyAsideTaken = {{"stations.x", two}, {"1.emp", drawing()}, {"1.bak", unmovable}};
    for (int k = 1; k < 100; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "1.b%02d", k);
        everyAsideTaken[name] = unmovable;
    }
    const Change changes[] = {
        {"a substation added before the bar",
         {{"stations.x", two}},
         "<Ins>Новая<Enter>"_cp,
         {{3, "Новая"_cp}, {1, "Северная"_cp}, {2, "Южная"_cp}},
         {},
         {}},
        {"a substation renamed",
         {{"stations.x", two}},
         "<Down><F5>Восточная<Enter>"_cp,
         {{1, "Северная"_cp}, {2, "Восточная"_cp}},
         {},
         {}},
        {"a substation deleted: the register, then its scheme set aside",
         {{"stations.x", two}, {"1.emp", drawing()}},
         "<Del>д"_cp,
         {{2, "Южная"_cp}},
         {{"1.bak", drawing()}},
         {"1.emp"},
         -1},
        {"a deletion whose scheme cannot be set aside: the row is back on the disk",
         everyAsideTaken,
         "<Del>д"_cp,
         {{1, "Северная"_cp}, {2, "Южная"_cp}},
         {{"1.emp", drawing()}},
         {}},
        {"a number given again: the leftover scheme set aside, the row written",
         {{"stations.x", one}, {"2.emp", drawing()}},
         "<End><Ins>Новая<Enter>"_cp,
         {{1, "Северная"_cp}, {2, "Новая"_cp}},
         {{"2.bak", drawing()}},
         {"2.emp"},
         -1},
        {"the editor left: the scheme",
         {{"stations.x", one}},
         "<Enter><F1><Enter><Esc>",
         {{1, "Северная"_cp}},
         {{"1.emp", placedElement()}},
         {}},
        {"an addition whose write failed, then Enter on it: written before the editor opens",
         {{"stations.x", one}},
         "<Ins>Новая<Enter><Esc><Enter>"_cp,
         {{2, "Новая"_cp}, {1, "Северная"_cp}},
         {},
         {"2.emp"},
         6},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        emptyFolder(folder);
        for (const auto& [name, bytes] : c.before) writeFile(name, bytes);
        stationTable = StationTable{};
        FaultyFileOps failing(1, EIO);
        failing.armed = false;
        setFileOps(&failing);
        const size_t next = keysIn(c.keys);
        // A back-end of the case's own: the Esc keys the program does not
        // need to leave stay behind with it.
        ScriptedBackend run;
        run.onExhausted = [](const std::string& message) { ADD_FAILURE() << message; };
        setBackend(&run);
        {
            FolderBetweenKeys looks(
                run, folder, [&](size_t key) { failing.armed = int(key) == c.saveFailsAtKey; });
            run.pushKeys(c.keys);
            run.pushKeys("<Esc><Esc><Esc>");  // leaves whatever is open, then the program
            runProgram();
            ASSERT_GT(looks.looks(), next);
            const FolderFiles& disk = looks.atKey(next);
            ASSERT_TRUE(disk.count("stations.x"));
            EXPECT_EQ(rowsOf(disk.at("stations.x")), c.rows);
            for (const auto& [name, bytes] : c.present) {
                ASSERT_TRUE(disk.count(name)) << name << " is not on the disk yet";
                EXPECT_EQ(firstDifference(disk.at(name), bytes), "") << name;
            }
            for (const std::string& name : c.absent) EXPECT_FALSE(disk.count(name)) << name;
        }
        setBackend(&backend);
        setFileOps(nullptr);
        if (c.saveFailsAtKey >= 0) {
            EXPECT_NE(failing.failedCall, "") << "no save failed";
        }
    }
}
