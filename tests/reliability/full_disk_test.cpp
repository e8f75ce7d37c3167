// A real full disk: the data folder is a small tmpfs, filled up to its last
// byte before the user edits a scheme and adds a substation. Both saves fail
// with their messages and the old files stay as they were; once there is
// room again the same work is saved. Needs root to mount; skipped otherwise.
#include <fstream>
#include <memory>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/small_volume.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

class FullDisk : public OnSmallVolume<SystemTest> {
  protected:
    std::string read(const char* name) {
        std::ifstream in(disk_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const char* name, const std::string& bytes) {
        std::ofstream(disk_ / name, std::ios::binary) << bytes;
    }

    // Edits substation 1's scheme, adds a substation and leaves, with a key
    // for each error box when the disk is full; the texts of the screen at
    // every key.
    std::string edit(bool full) {
        const char* box = full ? "<Esc>" : "";
        std::string seen;
        backend.onKeyRead([&](KeyCode) {
            for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
        });
        stationTable = StationTable{};
        keys("<Enter><F1><Enter><Esc>");  // a new element at the cursor, then the scheme is written
        keys(box);
        keys("<Ins>Новая<Enter>"_cp);  // the register is written at once
        keys(box);
        keys("<Esc>");
        keys(box);
        {
            QuietStdout quiet;
            runProgram();
        }
        backend.onKeyRead(nullptr);
        return seen;
    }
};

}  // namespace

TEST_F(FullDisk, SavesFailWithTheirMessagesAndTheOldFilesStay) {
    const std::string oldRegister = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
    Scheme old{};
    old.elementCount = 1;
    old.elements[0] = {3, 1, 9, 5, 5};
    const std::string oldScheme = schemeBytes(old);
    write("stations.x", oldRegister);
    write("1.emp", oldScheme);
    const size_t filled = fill();
    ASSERT_GT(filled, 100000u);

    const std::string seen = edit(true);
    EXPECT_NE(seen.find("Записи схемы"_cp), std::string::npos);
    EXPECT_NE(seen.find("Ошибка записи списка подстанций"_cp), std::string::npos);
    EXPECT_EQ(read("stations.x"), oldRegister);
    EXPECT_EQ(read("1.emp"), oldScheme);
    EXPECT_EQ(dataFolderNames(disk_), (std::vector<std::string>{"1.emp", "filler", "stations.x"}));
    EXPECT_EQ(backend.keysLeft(), 0u);

    // With room again the same work gets to the disk.
    std::filesystem::remove(disk_ / "filler");
    const std::string savedScreens = edit(false);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(savedScreens.find("Записи схемы"_cp), std::string::npos);
    EXPECT_EQ(savedScreens.find("Ошибка записи"_cp), std::string::npos);
    Scheme saved{};
    const std::string now = read("1.emp");
    ASSERT_EQ(decodeScheme(reinterpret_cast<const uint8_t*>(now.data()), int(now.size()), saved),
              1);
    EXPECT_EQ(saved.elementCount, 2);
    EXPECT_EQ(read("stations.x").substr(0, 2), std::string("\x03\x00", 2));
    figure("full disk: " + std::to_string(filled) +
           " bytes filled; register and scheme saves refused, old files " +
           (::testing::Test::HasFailure() ? "damaged" : "intact"));
}

// A disk so full that not even a lock file can be made beside the register
// (a file system out of inodes, or a share that refuses every new file for
// want of room): told as what it is, never as another copy's lock; the
// change waits, and is written once there is room again.
TEST_F(FullDisk, WithNoRoomForALockFileTheRegisterWaitsForRoom) {
    if (!volume_->remount("size=256k,nr_inodes=16,mode=0755")) GTEST_SKIP() << volume_->why;
    write("stations.x", registerBytes({{1, "Северная"_cp}}));
    std::vector<std::string> fillers;
    for (int i = 0;; ++i) {
        const std::string name = "filler-" + std::to_string(i);
        std::FILE* f = std::fopen((disk_ / name).c_str(), "wb");
        if (f == nullptr) break;
        std::fclose(f);
        fillers.push_back(name);
    }
    ASSERT_FALSE(fillers.empty());
    std::string seen;
    int read = 0;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
        if (++read == 10)
            for (const std::string& f : fillers) std::filesystem::remove(disk_ / f);
    });
    stationTable = StationTable{};
    // The box at the start; Ins (not written: its box); room again; Ins.
    keys("<Esc><Ins>Новая<Enter><Esc><Ins>Вторая<Enter><Esc>"_cp);
    int status;
    {
        QuietStdout quiet;
        status = runProgram();
    }
    backend.onKeyRead(nullptr);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_NE(seen.find("на диске нет места"_cp), std::string::npos);
    EXPECT_EQ(seen.find("открыт другой копией"_cp), std::string::npos);
    EXPECT_EQ(status, 0);
    StationTable t{};
    const std::string bytes = this->read("stations.x");
    ASSERT_EQ(bytes.size(), size_t(STATION_FILE_SIZE));
    decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), t);
    EXPECT_EQ(t.count, 3);
}
