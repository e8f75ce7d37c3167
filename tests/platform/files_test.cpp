#include "platform/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "support/faulty_file_ops.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

namespace {

class Files : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
};

}  // namespace

TEST_F(Files, ReplaceWritesTheNewContent) {
    writeFile("a.bin", "old");
    EXPECT_EQ(replaceDataFile("a.bin", "new!", 4), 1);
    EXPECT_EQ(readFile("a.bin"), "new!");
    EXPECT_EQ(replaceDataFile("fresh.bin", "x", 1), 1);
    EXPECT_EQ(readFile("fresh.bin"), "x");
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"a.bin", "fresh.bin"}));
}

// Every system call of a save, failed in turn: the old file stays as it
// was, the save reports failure, and no temporary file is left.
TEST_F(Files, AFailureAtAnyStepOfASaveLeavesTheOldFile) {
    int tried = 0;
    for (int error : {ENOSPC, EIO}) {
        for (int k = 1;; ++k) {
            writeFile("stations.x", "the old register");
            FaultyFileOps ops(k, error,
                              FaultyFileOps::SAVE_CALLS | FaultyFileOps::bit(FaultyFileOps::READ));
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
            EXPECT_EQ(folderNames(folder), std::vector<std::string>{"stations.x"});
        }
    }
    EXPECT_GE(tried, 10);
}

// What a save does, seen at the file layer: the new content goes to a
// temporary file that is given the old file's mode and flushed before it is
// renamed over the old one, and the folder is flushed after the rename. And
// on the disk: the mode stays, a new file is readable and writable. A file
// system without permission bits (FAT) is asked for the mode it shows.
TEST_F(Files, ASaveFlushesTheNewFileAndTheFolderAndKeepsTheMode) {
    writeFile("stations.x", "old");
    chmod((folder / "stations.x").c_str(), 0640);
    struct stat st {};
    ASSERT_EQ(stat("stations.x", &st), 0);
    const unsigned mode = st.st_mode & 07777;
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", mode);
    FaultyFileOps ops;
    setFileOps(&ops);
    ASSERT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    setFileOps(nullptr);
    std::string temp;
    for (const std::string& opened : ops.logOf(FaultyFileOps::OPEN))
        if (isTemporaryFileName(opened.c_str()) && temp.empty()) temp = opened;
    ASSERT_FALSE(temp.empty()) << testing::PrintToString(ops.log);
    const auto at = [&](const std::string& entry) {
        const auto it = std::find(ops.log.begin(), ops.log.end(), entry);
        EXPECT_NE(it, ops.log.end())
            << entry << " is missing from " << testing::PrintToString(ops.log);
        return it - ops.log.begin();
    };
#ifdef _WIN32
    // Windows has no modes to give and no folder to flush: the file is
    // flushed under its own name once it is there.
    (void)octal;
    const auto flushAt = at("fsync " + temp);
    const auto renameAt = at("rename " + temp + " stations.x");
    const auto afterFlushAt = at("fsync stations.x");
    EXPECT_LT(flushAt, renameAt);
    EXPECT_LT(renameAt, afterFlushAt);
#else
    const auto chmodAt = at("fchmod " + temp + " " + octal);
    const auto flushAt = at("fsync " + temp);
    const auto renameAt = at("rename " + temp + " stations.x");
    const auto folderFlushAt = at("fsync .");
    EXPECT_LT(chmodAt, flushAt);
    EXPECT_LT(flushAt, renameAt);
    EXPECT_LT(renameAt, folderFlushAt);
#endif

    EXPECT_EQ(readFile("stations.x"), "new");
    if (mode != 0640)
        GTEST_SKIP() << "this file system keeps no permission bits: the flushes were checked";
    ASSERT_EQ(stat("stations.x", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    chmod("stations.x", 0604);
    ASSERT_EQ(replaceDataFile("stations.x", "newer", 5), 1);
    ASSERT_EQ(stat("stations.x", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(replaceDataFile("fresh.x", "x", 1), 1);
    ASSERT_EQ(stat("fresh.x", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Root saving a file of another user gives the new file back to its owner
// and group; the file layer is asked for exactly that.
TEST_F(Files, ASaveKeepsTheFilesOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    writeFile("stations.x", "old");
    struct stat st {};
    if (chown("stations.x", 65534, 65533) != 0 || stat("stations.x", &st) != 0 ||
        st.st_uid != 65534)
        GTEST_SKIP() << "this file system keeps no owners";
    FaultyFileOps ops;
    setFileOps(&ops);
    ASSERT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    setFileOps(nullptr);
    const std::vector<std::string> chowns = ops.logOf(FaultyFileOps::FCHOWN);
    ASSERT_EQ(chowns.size(), 1u) << testing::PrintToString(ops.log);
    EXPECT_TRUE(isTemporaryFileName(chowns[0].substr(0, chowns[0].find(' ')).c_str())) << chowns[0];
    EXPECT_NE(chowns[0].find(" 65534 65533"), std::string::npos) << chowns[0];
    ASSERT_EQ(stat("stations.x", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(readFile("stations.x"), "new");
}

TEST_F(Files, ReadOnlyFilesCannotBeOpenedNorReplaced) {
    writeFile("7.emp", "scheme");
    chmod((folder / "7.emp").c_str(), 0444);
    char buffer[16];
    size_t length = 0;
    EXPECT_EQ(readDataFile("7.emp", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(replaceDataFile("7.emp", "other", 5), 0);
    EXPECT_EQ(readFile("7.emp"), "scheme");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"7.emp"});
}

TEST_F(Files, NamesAreFoundWhateverTheirCaseAndKeepIt) {
    writeFile("STATIONS.X", "abc");
    EXPECT_TRUE(dataFileExists("stations.x"));
    char buffer[8] = {};
    size_t length = 0;
    ASSERT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(std::string(buffer, length), "abc");
    EXPECT_EQ(replaceDataFile("stations.x", "xyz", 3), 1);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"STATIONS.X"});
    EXPECT_EQ(deleteDataFile("Stations.X"), 1);
    EXPECT_FALSE(dataFileExists("stations.x"));
}

TEST_F(Files, StaleTemporariesAreRemovedAndNothingElse) {
    writeFile(".substations-save-123-1.tmp", "half");
    writeFile("notes.tmp", "keep");
    removeStaleTemporaries();
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"notes.tmp"});
}
