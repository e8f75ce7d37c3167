#include "shell/station_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/machine_identity.h"
#include "shell/main_screen.h"
#include "support/faulty_file_ops.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace {

class Register : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        stationTable = StationTable{};
    }
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
    std::vector<int> ids() const {
        std::vector<int> v;
        for (int i = 0; i < stationTable.count; ++i) v.push_back(stationTable.rows[i].id);
        return v;
    }
    std::string nameAt(int i) const { return stationTable.rows[i].name; }
};

}  // namespace

TEST_F(Register, AFirstRunWritesAnEmptyRegisterOf2308Bytes) {
    keys("<Esc>");
    runProgram();
    const std::string file = readFile("stations.x");
    ASSERT_EQ(file.size(), 2308u);
    EXPECT_EQ(file.substr(0, 2), std::string("\0\0", 2));
    EXPECT_EQ(file.substr(6, 2), std::string("\x24\0", 2));  // 36 rows visible
}

TEST_F(Register, NumbersAreTheSmallestFreeOnes) {
    // Three added to an empty register get 1, 2, 3 (each appended on the
    // empty row); number 2 deleted; the next gets 2 wherever the cursor is.
    keys("<Ins>A<Enter><End><Ins>B<Enter><End><Ins>C<Enter>");
    keys("<Home><Down><Del>д<Home><Ins>D<Enter><Esc>"_cp);
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(nameAt(0), "D");
    EXPECT_EQ(nameAt(2), "C");

    writeFile("stations.x", registerBytes({{2, "two"}, {1, "one"}}));
    keys("<Ins>x<Enter><Esc>");
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1}));
}

TEST_F(Register, InsertionAtTheCursorEscAndEmptyNames) {
    writeFile("stations.x", registerBytes({{1, "one"}, {2, "two"}}));
    keys("<Ins>new<Enter>");         // row 0: before "one"
    keys("<End><Ins><Enter>");       // appended, with an empty name
    keys("<Ins>ignored<Esc><Esc>");  // Esc in the prompt adds nothing
    runProgram();
    EXPECT_EQ(stationTable.count, 4);
    EXPECT_EQ(nameAt(0), "new");
    EXPECT_EQ(nameAt(1), "one");
    EXPECT_EQ(nameAt(3), "");
    EXPECT_EQ(stationTable.rows[3].id, 4);
}

// A slot that a removed substation left behind, or a renamed name's old
// tail, holds bytes after the zero. A name typed for a new substation takes
// the whole field: zeros after it, nothing of what the slot held before.
TEST_F(Register, ANewNameFillsItsWholeField) {
    writeFile("stations.x", registerBytes({{1, "Kept"}, {7, "Old long station nam"}}, {}, 1));
    keys("<End><Ins>x<Enter><Home><Ins><Enter><Esc>");
    runProgram();
    // x went into slot 1 with number 2, the empty name then before Kept
    // with number 3, and x moved down to slot 2.
    EXPECT_EQ(
        firstDifference(readFile("stations.x"), registerBytes({{3, ""}, {1, "Kept"}, {2, "x"}})),
        "");
}

// A shorter name typed over an old one with F5 leaves nothing of the old
// one behind its zero; Esc puts the old field back byte for byte.
TEST_F(Register, ARenamedNameFillsItsWholeField) {
    std::string kept = "Long name";
    kept += '\0';
    kept += "with a tail!";  // what an old program left after the zero
    writeFile("stations.x", registerBytes({{1, "Long old station nam"}, {2, kept}}));
    keys("<F5>x<Enter><Down><F5>Other<Esc><Esc>");
    runProgram();
    EXPECT_EQ(firstDifference(readFile("stations.x"), registerBytes({{1, "x"}, {2, kept}}, {0, 1})),
              "");
}

TEST_F(Register, AFullRegisterRefusesAnotherWithoutAPrompt) {
    std::vector<RegisterRow> rows;
    for (int i = 1; i <= 100; ++i) rows.push_back({i, "n" + std::to_string(i)});
    writeFile("stations.x", registerBytes(rows));
    std::string box;
    backend.onKeyRead([&](KeyCode) { box += screenText(11) + "|"; });
    keys("<Ins><Esc><Esc>");
    runProgram();
    EXPECT_EQ(stationTable.count, 100);
    EXPECT_NE(box.find("Слишком много подстанций"_cp), std::string::npos) << box;
}

TEST_F(Register, DeletionTakesTheSchemeFileAndAsksFirst) {
    writeFile("stations.x", registerBytes({{1, "one"}, {2, "two"}}));
    writeFile("1.emp", std::string(8, '\0'));
    writeFile("2.emp", std::string(8, '\0'));
    keys("<Del>н"_cp);             // answered no: everything stays
    keys("<Del>Д"_cp);             // yes: "one" and 1.emp go
    keys("<Down><Del>д<Esc>"_cp);  // the empty row: nothing to delete
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    EXPECT_FALSE(fileExists("1.emp"));
    EXPECT_TRUE(fileExists("2.emp"));
}

TEST_F(Register, RenameEditsTheNameInPlace) {
    writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    keys("<F5><End>-2<Enter>");      // keeps the name, appends
    keys("<F5>Южная<Esc><Esc>"_cp);  // Esc restores
    runProgram();
    EXPECT_EQ(nameAt(0), "Северная-2"_cp);
}

TEST_F(Register, EnterOnTheEmptyRowSaysNoSubstationIsGiven) {
    std::string box;
    backend.onKeyRead([&](KeyCode) { box += screenText(11) + "|"; });
    keys("<Enter><Esc><Esc>");
    runProgram();
    EXPECT_NE(box.find(" Не указана подстанция "_cp), std::string::npos) << box;
}

// A register of an old installation written back unchanged differs only in
// its view fields: the bytes after each name's zero and the rows left behind
// in the slots from `count` on stay as they were.
TEST_F(Register, AnOldRegisterIsWrittenBackByteForByte) {
    std::string old = registerBytes({{5, "Alpha"}, {9, "Beta"}});
    for (size_t i = 8; i < old.size(); ++i) {
        if (old[i] == 0 && (i - 8) % 23 > 1) old[i] = char(0xAA + i % 7);
    }
    old[0] = 2;
    old[2] = 7;  // firstVisible and cursor of the old session
    old[4] = 1;
    writeFile("stations.x", old);
    keys("<Esc>");
    runProgram();
    const std::string now = readFile("stations.x");
    ASSERT_EQ(now.size(), 2308u);
    EXPECT_EQ(now.substr(8), old.substr(8));
    EXPECT_EQ(now[2], 0);
    EXPECT_EQ(now[4], 0);
}

TEST_F(Register, ShortAndLongFilesAndCountsOutOfRange) {
    std::string full = registerBytes({{1, "one"}, {2, "two"}});
    writeFile("stations.x", full.substr(0, 8 + 23 + 5));  // cut inside the second slot
    EXPECT_EQ(loadStationTable(), 1);
    EXPECT_EQ(stationTable.count, 2);
    EXPECT_EQ(nameAt(0), "one");

    writeFile("stations.x", full + "trailing bytes");
    EXPECT_EQ(loadStationTable(), 1);
    EXPECT_EQ(nameAt(1), "two");

    for (int16_t count : {-1, 101}) {
        std::string bad = full;
        bad[0] = char(count & 0xFF);
        bad[1] = char((count >> 8) & 0xFF);
        writeFile("stations.x", bad);
        EXPECT_EQ(loadStationTable(), 0) << count;
    }
}

TEST_F(Register, AMalformedRegisterAsksWhetherToStartANewOne) {
    std::string malformed = registerBytes({{1, "one"}});
    malformed[0] = 101;  // a count out of range
    writeFile("stations.x", malformed);
    keys("н"_cp);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(screenText(1).find("Схема"_cp), std::string::npos);  // nothing was drawn
    EXPECT_EQ(readFile("stations.x"), malformed);

    writeFile("stations.x", std::string("\x65\x00", 2));  // a count of 101
    keys("Д<Esc>"_cp);
    runProgram();
    EXPECT_EQ(readFile("stations.x").substr(0, 2), std::string("\0\0", 2));
}

// The exit's save failed at each of its steps in turn: the old register
// stays byte for byte, and the user is told.
TEST_F(Register, AFailedSaveAtExitKeepsTheOldFileAndSaysSo) {
    const std::string old = registerBytes({{1, "one"}});
    for (int k = 1;; ++k) {
        writeFile("stations.x", old);
        stationTable = StationTable{};
        ASSERT_EQ(loadStationTable(), 1);
        stationTable.rows[0].name[0] = 'O';
        FaultyFileOps ops(k, ENOSPC);
        setFileOps(&ops);
        std::string box;
        backend.onKeyRead([&](KeyCode) { box += screenText(11); });
        keys("<Esc>");
        closeStationTable();
        setFileOps(nullptr);
        if (k > ops.calls) {
            EXPECT_EQ(readFile("stations.x")[10], 'O');
            break;
        }
        SCOPED_TRACE(k);
        EXPECT_EQ(readFile("stations.x"), old);
        EXPECT_NE(box.find("Ошибка записи списка подстанций"_cp), std::string::npos) << box;
    }
}

TEST(SchemeFileNames, AreTheNumberAndEmp) {
    EXPECT_EQ(schemeFileName(7), "7.emp");
    EXPECT_EQ(schemeFileName(10), "10.emp");
    EXPECT_EQ(schemeFileName(100), "100.emp");
}

// An identity of the PC that cannot be used is told at the start, in
// Russian; the copy goes on with one of this run's own.
TEST_F(Register, AnUnusableIdentityOfThePcIsToldAtTheStart) {
    ::setenv("SUBSTATIONS_MACHINE_ID", "two words", 1);
    forgetMachineIdentity();
    std::string seen;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 1; row <= 25; ++row) seen += screenText(row) + "\n";
    });
    keys("<Esc><Esc>");
    const int status = runProgram();
    backend.onKeyRead(nullptr);
    ::unsetenv("SUBSTATIONS_MACHINE_ID");
    forgetMachineIdentity();
    EXPECT_NE(seen.find("не годится как код ПК"_cp), std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
}
