// A real full disk under the history: the data folder is a small tmpfs (or
// a FAT image's folder) filled to its last byte. A save that cannot land leaves the history as it
// was, with no folder made for it; with room again the same save lands and
// is recorded. Needs root to mount; skipped otherwise.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "history/history_support.h"

namespace {

class HistoryFullDisk : public HistoryTest {
  protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // SUBSTATIONS_FULL_DISK_FOLDER: an empty folder on a small volume
        // mounted beforehand (a FAT image, say) instead of the tmpfs.
        if (const char* given = std::getenv("SUBSTATIONS_FULL_DISK_FOLDER")) {
            disk_ = given;
            std::filesystem::current_path(disk_);
            return;
        }
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        disk_ = folder / "disk";
        std::filesystem::create_directory(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
        std::filesystem::current_path(disk_);
    }
    void TearDown() override {
        std::filesystem::current_path(folder);
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        HistoryTest::TearDown();
    }
    // Writes until the file system refuses another byte.
    void fill() {
        std::FILE* f = std::fopen("filler", "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        static const char block[4096] = {};
        for (size_t chunk : {sizeof block, size_t(1)}) {
            while (std::fwrite(block, 1, chunk, f) == chunk) {
            }
            std::clearerr(f);
        }
        std::fclose(f);
    }
    std::vector<std::string> names(const std::filesystem::path& where) const {
        std::vector<std::string> n;
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(where, ignored))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    std::string read(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path disk_;
    bool mounted_ = false;
};

}  // namespace

TEST_F(HistoryFullDisk, ASaveThatCannotLandLeavesTheHistoryAsItWasAndLandsOnRecordOnceThereIsRoom) {
    const std::string one = schemeOf(1), two = schemeOf(40), three = schemeOf(300);
    {
        std::ofstream(disk_ / "7.emp", std::ios::binary) << one;
    }
    // No history yet: the disk full, nothing made for it.
    fill();
    EXPECT_EQ(saveSchemeAs("7.emp", two), 0);
    EXPECT_EQ(names(disk_), (std::vector<std::string>{"7.emp", "filler"}));
    EXPECT_EQ(read(disk_ / "7.emp"), one);
    EXPECT_EQ(takeHistoryProblem(), "");

    // A history there: the disk full again, the history untouched.
    std::filesystem::remove(disk_ / "filler");
    ASSERT_EQ(saveSchemeAs("7.emp", two), 1);
    const std::vector<std::string> history = names(disk_ / "history");
    const std::string records = read(disk_ / "history" / "7.txt");
    fill();
    EXPECT_EQ(saveSchemeAs("7.emp", three), 0);
    EXPECT_EQ(read(disk_ / "7.emp"), two);
    EXPECT_EQ(names(disk_ / "history"), history);
    EXPECT_EQ(read(disk_ / "history" / "7.txt"), records);
    EXPECT_EQ(takeHistoryProblem(), "");

    // Room again: the same save lands, on record.
    std::filesystem::remove(disk_ / "filler");
    ASSERT_EQ(saveSchemeAs("7.emp", three), 1);
    HistoryReading reading;
    ASSERT_TRUE(readFileHistory("", "7.emp", reading));
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(stateAfter(reading.entries[0]), two);
    EXPECT_EQ(stateAfter(reading.entries[1]), three);
}
