#include "platform/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/test_support.h"

namespace {

// Fails the k-th system call below the data files (counted from 1) with a
// full disk or an I/O error, and lets all others through.
class FailingOps : public FileOps {
public:
    explicit FailingOps(int failAt, int error) : failAt_(failAt), error_(error) {}
    int calls = 0;

    int open(const char* path, int flags, int mode) override { return fail() ? -1 : FileOps::open(path, flags, mode); }
    long read(int fd, void* b, size_t n) override { return fail() ? -1 : FileOps::read(fd, b, n); }
    long write(int fd, const void* b, size_t n) override { return fail() ? -1 : FileOps::write(fd, b, n); }
    int fsync(int fd) override { return fail() ? -1 : FileOps::fsync(fd); }
    int rename(const char* a, const char* b) override { return fail() ? -1 : FileOps::rename(a, b); }
    int close(int fd) override {
        // A failed close still releases the descriptor.
        const bool f = fail();
        const int r = FileOps::close(fd);
        return f ? -1 : r;
    }
    int unlink(const char* p) override { return FileOps::unlink(p); }
    int link(const char* a, const char* b) override { return fail() ? -1 : FileOps::link(a, b); }

private:
    bool fail() {
        if (++calls != failAt_) return false;
        errno = error_;
        return true;
    }
    int failAt_, error_;
};

class Files : public SystemTest {
protected:
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(Files, ReplaceWritesTheNewContent) {
    writeFile("a.bin", "old");
    EXPECT_EQ(replaceDataFile("a.bin", "new!", 4), 1);
    EXPECT_EQ(readFile("a.bin"), "new!");
    EXPECT_EQ(replaceDataFile("fresh.bin", "x", 1), 1);
    EXPECT_EQ(readFile("fresh.bin"), "x");
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"a.bin", "fresh.bin"}));
}

// Every system call of a save, failed in turn: the old file stays as it
// was, the save reports failure, and no temporary file is left.
TEST_F(Files, AFailureAtAnyStepOfASaveLeavesTheOldFile) {
    int tried = 0;
    for (int error : {ENOSPC, EIO}) {
        for (int k = 1;; ++k) {
            writeFile("stations.x", "the old register");
            FailingOps ops(k, error);
            setFileOps(&ops);
            const int result = replaceDataFile("stations.x", "the new register, longer", 24);
            setFileOps(nullptr);
            if (k > ops.calls) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(readFile("stations.x"), "the new register, longer");
                break;
            }
            ++tried;
            SCOPED_TRACE("failing call " + std::to_string(k));
            EXPECT_EQ(result, 0);
            EXPECT_EQ(readFile("stations.x"), "the old register");
            EXPECT_EQ(folderContents(), std::vector<std::string>{"stations.x"});
        }
    }
    EXPECT_GE(tried, 10);
}

TEST_F(Files, ReadOnlyFilesCannotBeOpenedNorReplaced) {
    writeFile("7.emp", "scheme");
    chmod((folder / "7.emp").c_str(), 0444);
    char buffer[16];
    size_t length = 0;
    EXPECT_EQ(readDataFile("7.emp", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(replaceDataFile("7.emp", "other", 5), 0);
    EXPECT_EQ(readFile("7.emp"), "scheme");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"7.emp"});
}

TEST_F(Files, NamesAreFoundWhateverTheirCaseAndKeepIt) {
    writeFile("STATIONS.X", "abc");
    EXPECT_TRUE(dataFileExists("stations.x"));
    char buffer[8] = {};
    size_t length = 0;
    ASSERT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(std::string(buffer, length), "abc");
    EXPECT_EQ(replaceDataFile("stations.x", "xyz", 3), 1);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"STATIONS.X"});
    EXPECT_EQ(deleteDataFile("Stations.X"), 1);
    EXPECT_FALSE(dataFileExists("stations.x"));
}

TEST_F(Files, StaleTemporariesAreRemovedAndNothingElse) {
    writeFile(".substations-save-123-1.tmp", "half");
    writeFile("notes.tmp", "keep");
    removeStaleTemporaries();
    EXPECT_EQ(folderContents(), std::vector<std::string>{"notes.tmp"});
}
