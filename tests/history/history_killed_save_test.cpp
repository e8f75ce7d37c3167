// A save with its record, killed before each of its file calls in turn (the
// data file's and the history's alike), and a share that drops out at each
// of them: after the next start settles the folder, the data file is the old
// version or the new one, the history shows the new change exactly when the
// file holds it, every state it shows reads back whole, and nothing is left
// in the history folder that no record names.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "history/history_names.h"
#include "history/history_record.h"
#include "history/history_support.h"
#include "platform/cp866_literal.h"
#include "support/faulty_file_ops.h"

namespace {

constexpr int KILLED = 9;

// Ends the process before its at-th call, as a kill between two calls
// leaves it: nothing of the process's own is tidied.
class KillingCalls : public FileOps {
  public:
    explicit KillingCalls(int at) : at_(at) {}
    int open(const char* p, int f, int m) override { return step(), FileOps::open(p, f, m); }
    long read(int fd, void* b, size_t n) override { return step(), FileOps::read(fd, b, n); }
    long write(int fd, const void* b, size_t n) override {
        return step(), FileOps::write(fd, b, n);
    }
    int fsync(int fd) override { return step(), FileOps::fsync(fd); }
    int rename(const char* a, const char* b) override { return step(), FileOps::rename(a, b); }
    int close(int fd) override { return step(), FileOps::close(fd); }
    int unlink(const char* p) override { return step(), FileOps::unlink(p); }
    int link(const char* a, const char* b) override { return step(), FileOps::link(a, b); }
    int fchmod(int fd, int m) override { return step(), FileOps::fchmod(fd, m); }
    int fchown(int fd, int o, int g) override { return step(), FileOps::fchown(fd, o, g); }
    int ftruncate(int fd, long long n) override { return step(), FileOps::ftruncate(fd, n); }
    long writeAt(int fd, const void* b, size_t n, long long at) override {
        return step(), FileOps::writeAt(fd, b, n, at);
    }
    int lockFile(int fd) override { return step(), FileOps::lockFile(fd); }
    int lookAt(const char* p, FileLook& l) override { return step(), FileOps::lookAt(p, l); }

  private:
    void step() {
        if (++steps_ == at_) _exit(KILLED);
    }
    int at_, steps_ = 0;
};

StationTable registerOf(int rows) {
    StationTable t{};
    t.visibleRows = 36;
    for (int i = 0; i < rows; ++i) {
        t.rows[i].id = int16_t(i + 1);
        std::snprintf(t.rows[i].name, STATION_NAME_SIZE, "ПС %d"_cp, i + 1);
    }
    t.count = int16_t(rows);
    return t;
}

struct DataFile {
    const char* name;
    std::string versions[3];  // the state before the history's first save, the old and the new
    std::function<int16_t(const std::string&)> save;
};

std::vector<DataFile> dataFiles() {
    return {
        {"7.emp",
         {schemeOf(1), schemeOf(2), schemeOf(3)},
         [](const std::string& bytes) { return saveSchemeAs("7.emp", bytes); }},
        {"stations.x",
         {registerBytes(registerOf(1)), registerBytes(registerOf(2)), registerBytes(registerOf(3))},
         [](const std::string& bytes) {
             decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), stationTable);
             return saveStationTable();
         }},
    };
}

}  // namespace

class HistoryKilledSave : public HistoryTest {
  protected:
    // The folder before the save: the file in its old version, its history
    // holding the change to it.
    void prepare(const DataFile& f) {
        std::filesystem::remove_all(folder / "history");
        // What a case before left of this copy's own (a share that dropped
        // takes the tidying with it) goes, as the next start would clear it
        // once this copy has ended: fusefat, in a folder where dozens of
        // cases had left theirs, came to refuse new names (ENOENT).
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (isTemporaryFileName(e.path().filename().c_str())) std::filesystem::remove(e.path());
        writeFile(f.name, f.versions[0]);
        resetHistoryRun();
        ASSERT_EQ(f.save(f.versions[1]), 1);
        resetHistoryRun();
    }

    // The next start, then what it must find. `landed`: the save said it
    // had written the file (-1: it could not say).
    void checkAfterStart(const DataFile& f, int landed, bool killed) {
        removeStaleTemporaries();
        resetHistoryRun();
        StationTable stations = registerOf(0);
        stations.rows[0].id = 7;
        stations.count = 1;
        settleHistory(stations, true);
        const std::string now = readFile(f.name);
        const bool fresh = now == f.versions[2];
        ASSERT_TRUE(fresh || now == f.versions[1]) << "the data file is neither version";
        if (landed == 1) {
            EXPECT_TRUE(fresh);
        }
        HistoryReading reading;
        ASSERT_TRUE(readFileHistory("", f.name, reading));
        EXPECT_EQ(reading.damagedLines, 0);
        ASSERT_EQ(reading.entries.size(), fresh ? 2u : 1u);
        EXPECT_EQ(stateAfter(reading.entries.back()), now);
        if (fresh) {
            EXPECT_EQ(stateAfter(reading.entries[0]), f.versions[1]);
        }
        // The history folder: the settings, the record file and the versions
        // that landed records name. A copy that still runs keeps its own
        // temporary files (a record file rewritten whole where files do not
        // grow in place): only a killed one's are tidied.
        std::vector<std::string> expected = {recordFileName(f.name), versionFileName(f.name, 1),
                                             "settings.txt"};
        if (fresh) expected.push_back(versionFileName(f.name, 2));
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> found = historyFiles();
        if (!killed)
            std::erase_if(found,
                          [](const std::string& n) { return isTemporaryFileName(n.c_str()); });
        EXPECT_EQ(found, expected);
        if (!killed) return;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_FALSE(isTemporaryFileName(e.path().filename().c_str())) << e.path();
    }
};

TEST_F(HistoryKilledSave, AKillBeforeAnyCallLeavesTheOldFileOrTheNewOneOnRecordAsItIs) {
    for (const DataFile& f : dataFiles()) {
        int k = 1;
        for (;; ++k) {
            SCOPED_TRACE(std::string(f.name) + ", killed before call " + std::to_string(k));
            prepare(f);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                KillingCalls killer(k);
                setFileOps(&killer);
                setHistoryFileOps(&killer);
                _exit(f.save(f.versions[2]) == 1 ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            const bool killed = WEXITSTATUS(status) == KILLED;
            checkAfterStart(f, killed ? -1 : WEXITSTATUS(status) == 0, true);
            if (!killed) break;
        }
        // Every step of the data save and of the history's was met.
        EXPECT_GT(k, 20) << f.name;
    }
}

TEST_F(HistoryKilledSave, AShareThatDropsOutAtAnyCallLeavesTheHistoryTrue) {
    for (const DataFile& f : dataFiles()) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(f.name) + ", the share gone from call " + std::to_string(k));
            prepare(f);
            FaultyFileOps share = FaultyFileOps::droppingOutAt(k, EIO);
            setFileOps(&share);
            setHistoryFileOps(&share);
            const int16_t saved = f.save(f.versions[2]);
            const bool dropped = share.out();
            share.comeBack();
            setFileOps(nullptr);
            setHistoryFileOps(nullptr);
            forgetUnreadableDataFiles();
            checkAfterStart(f, saved, false);
            if (!dropped) break;
        }
    }
}
