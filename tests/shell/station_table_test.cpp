#include "shell/station_table.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/main_screen.h"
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
    // A register image with the given names, numbered as given.
    static std::string image(const std::vector<std::pair<int, std::string>>& rows) {
        StationTable t{};
        t.count = int16_t(rows.size());
        t.visibleRows = 36;
        for (size_t i = 0; i < rows.size(); ++i) {
            t.rows[i].id = int16_t(rows[i].first);
            std::strncpy(t.rows[i].name, rows[i].second.c_str(), STATION_NAME_SIZE);
        }
        uint8_t bytes[STATION_FILE_SIZE];
        encodeStationTable(t, bytes);
        return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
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
    keys("<Home><Down><Del>д<Home><Ins>D<Enter><Esc>");
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(nameAt(0), "D");
    EXPECT_EQ(nameAt(2), "C");

    writeFile("stations.x", image({{2, "two"}, {1, "one"}}));
    keys("<Ins>x<Enter><Esc>");
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1}));
}

TEST_F(Register, InsertionAtTheCursorEscAndEmptyNames) {
    writeFile("stations.x", image({{1, "one"}, {2, "two"}}));
    keys("<Ins>new<Enter>");          // row 0: before "one"
    keys("<End><Ins><Enter>");        // appended, with an empty name
    keys("<Ins>ignored<Esc><Esc>");   // Esc in the prompt adds nothing
    runProgram();
    EXPECT_EQ(stationTable.count, 4);
    EXPECT_EQ(nameAt(0), "new");
    EXPECT_EQ(nameAt(1), "one");
    EXPECT_EQ(nameAt(3), "");
    EXPECT_EQ(stationTable.rows[3].id, 4);
}

TEST_F(Register, AFullRegisterRefusesAnotherWithoutAPrompt) {
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 1; i <= 100; ++i) rows.push_back({i, "n" + std::to_string(i)});
    writeFile("stations.x", image(rows));
    std::string box;
    backend.onKeyRead([&](KeyCode) { box += screenText(11) + "|"; });
    keys("<Ins><Esc><Esc>");
    runProgram();
    EXPECT_EQ(stationTable.count, 100);
    EXPECT_NE(box.find("Слишком много подстанций"), std::string::npos) << box;
}

TEST_F(Register, DeletionTakesTheSchemeFileAndAsksFirst) {
    writeFile("stations.x", image({{1, "one"}, {2, "two"}}));
    writeFile("1.emp", std::string(8, '\0'));
    writeFile("2.emp", std::string(8, '\0'));
    keys("<Del>н");       // answered no: everything stays
    keys("<Del>Д");       // yes: "one" and 1.emp go
    keys("<Down><Del>д<Esc>");  // the empty row: nothing to delete
    runProgram();
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    EXPECT_FALSE(fileExists("1.emp"));
    EXPECT_TRUE(fileExists("2.emp"));
}

TEST_F(Register, RenameEditsTheNameInPlace) {
    writeFile("stations.x", image({{1, "Северная"}}));
    keys("<F5><End>-2<Enter>");  // keeps the name, appends
    keys("<F5>Южная<Esc><Esc>");  // Esc restores
    runProgram();
    EXPECT_EQ(nameAt(0), "Северная-2");
}

TEST_F(Register, EnterOnTheEmptyRowSaysNoSubstationIsGiven) {
    std::string box;
    backend.onKeyRead([&](KeyCode) { box += screenText(11) + "|"; });
    keys("<Enter><Esc><Esc>");
    runProgram();
    EXPECT_NE(box.find(" Не указана подстанция "), std::string::npos) << box;
}

// A register of an old installation written back unchanged differs only in
// its view fields: the bytes after each name's zero and the rows left behind
// in the slots from `count` on stay as they were.
TEST_F(Register, AnOldRegisterIsWrittenBackByteForByte) {
    std::string old = image({{5, "Alpha"}, {9, "Beta"}});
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
    std::string full = image({{1, "one"}, {2, "two"}});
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
    std::string malformed = image({{1, "one"}});
    malformed[0] = 101;  // a count out of range
    writeFile("stations.x", malformed);
    keys("н");
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(screenText(1).find("Схема"), std::string::npos);  // nothing was drawn
    EXPECT_EQ(readFile("stations.x"), malformed);

    writeFile("stations.x", std::string("\x65\x00", 2));  // a count of 101
    keys("Д<Esc>");
    runProgram();
    EXPECT_EQ(readFile("stations.x").substr(0, 2), std::string("\0\0", 2));
}

namespace {
class FailNth : public FileOps {
public:
    explicit FailNth(int n) : n_(n) {}
    int calls = 0;
    int open(const char* p, int f, int m) override { return hit() ? -1 : FileOps::open(p, f, m); }
    long write(int fd, const void* b, size_t n) override { return hit() ? -1 : FileOps::write(fd, b, n); }
    int fsync(int fd) override { return hit() ? -1 : FileOps::fsync(fd); }
    int rename(const char* a, const char* b) override { return hit() ? -1 : FileOps::rename(a, b); }
    int link(const char* a, const char* b) override { return hit() ? -1 : FileOps::link(a, b); }
    int close(int fd) override {
        const bool f = hit();
        const int r = FileOps::close(fd);
        return f ? -1 : r;
    }

private:
    bool hit() {
        if (++calls != n_) return false;
        errno = ENOSPC;
        return true;
    }
    int n_;
};
}  // namespace

// The exit's save failed at each of its steps in turn: the old register
// stays byte for byte, and the user is told.
TEST_F(Register, AFailedSaveAtExitKeepsTheOldFileAndSaysSo) {
    const std::string old = image({{1, "one"}});
    for (int k = 1;; ++k) {
        writeFile("stations.x", old);
        stationTable = StationTable{};
        ASSERT_EQ(loadStationTable(), 1);
        stationTable.rows[0].name[0] = 'O';
        FailNth ops(k);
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
        EXPECT_NE(box.find("Ошибка записи списка подстанций"), std::string::npos) << box;
    }
}

TEST(SchemeFileNames, AreTheNumberAndEmp) {
    EXPECT_EQ(schemeFileName(7), "7.emp");
    EXPECT_EQ(schemeFileName(10), "10.emp");
    EXPECT_EQ(schemeFileName(100), "100.emp");
}
