// A real full disk under the history: the data folder is a small volume
// (support/small_volume.h) filled to its last byte. A save that cannot land
// leaves the history as it was, with no folder made for it; with room again
// the same save lands and is recorded.
#include <fstream>
#include <memory>

#include "history/history_support.h"
#include "support/folder_listing.h"
#include "support/small_volume.h"

namespace {

class HistoryFullDisk : public OnSmallVolume<HistoryTest> {
  protected:
    std::string read(const std::filesystem::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(HistoryFullDisk, ASaveThatCannotLandLeavesTheHistoryAsItWasAndLandsOnRecordOnceThereIsRoom) {
    const std::string one = schemeOf(1), two = schemeOf(40), three = schemeOf(300);
    { std::ofstream(disk_ / "7.emp", std::ios::binary) << one; }
    // No history yet: the disk full, nothing made for it.
    fill();
    EXPECT_EQ(saveSchemeAs("7.emp", two), 0);
    EXPECT_EQ(folderNames(disk_), (std::vector<std::string>{"7.emp", "filler"}));
    EXPECT_EQ(read(disk_ / "7.emp"), one);
    EXPECT_EQ(takeHistoryProblem(), "");

    // A history there: the disk full again, the history untouched.
    std::filesystem::remove(disk_ / "filler");
    ASSERT_EQ(saveSchemeAs("7.emp", two), 1);
    const std::vector<std::string> history = folderNames(disk_ / "history");
    const std::string records = read(disk_ / "history" / "7.txt");
    fill();
    EXPECT_EQ(saveSchemeAs("7.emp", three), 0);
    EXPECT_EQ(read(disk_ / "7.emp"), two);
    EXPECT_EQ(folderNames(disk_ / "history"), history);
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
