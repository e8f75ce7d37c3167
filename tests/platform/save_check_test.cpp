// The check under the locks: a save replaces a data file only while it is
// still the one this copy read, and keeps its own version beside it as a
// conflict copy when another version came in: before the save, between its
// check and its replacement (a save that stalled while another copy took
// the lock and saved), or as a file that appeared or went. Another copy's
// writes are made at the exact call through the fault layer.
#include "platform/save_check.h"

#include <cerrno>
#include <filesystem>

#include "platform/conflict_copy.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "support/faulty_file_ops.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using save_check::FileStamp;
using save_check::Target;

namespace {

TEST(SaveCheck, WhatIsUnderTheNameAgainstWhatWasRead) {
    const FileStamp a = save_check::stampOf("abc", 3);
    const FileStamp b = save_check::stampOf("abd", 3);
    const FileStamp longer = save_check::stampOf("abcd", 4);
    const FileStamp none = save_check::missingFile();
    const struct {
        const char* what;
        FileStamp read, now;
        Target target;
    } cases[] = {
        {"the same bytes", a, a, Target::AS_READ},
        {"one byte other", a, b, Target::CHANGED},
        {"a byte more", a, longer, Target::CHANGED},
        {"missing then and now", none, none, Target::AS_READ},
        {"made since it was found missing", none, a, Target::APPEARED},
        {"gone since it was read", a, none, Target::GONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(save_check::judgeTarget(c.read, c.now), c.target) << c.what;
}

TEST(ConflictCopies, NamesOfTheDosRuleThatNoLookUpTakes) {
    const struct {
        const char* data;
        int number;
        const char* copy;
    } names[] = {{"7.emp", 1, "7.c01"},
                 {"stations.x", 12, "stations.c12"},
                 {"STATIONS.X", 99, "STATIONS.c99"},
                 {"longer-than-8.emp", 3, "longer-t.c03"},
                 {"noext", 1, "noext.c01"}};
    for (const auto& n : names) {
        EXPECT_EQ(conflict_copy::nameFor(n.data, n.number), n.copy) << n.data;
        EXPECT_TRUE(conflict_copy::isConflictCopy(n.copy)) << n.copy;
    }
    for (const char* other : {"7.emp", "7.bak", "7.b01", "7.c00", "7.cx1", "7.c1", ".c01", "7"})
        EXPECT_FALSE(conflict_copy::isConflictCopy(other)) << other;
}

// The system's calls, but without hard links and with a rename that fails
// when its target exists (a share): the old file is set aside by a rename
// for a moment, and what was set aside is what the save checks afterwards.
class NoLinksNoReplace : public FaultyFileOps {
  public:
    int link(const char*, const char*) override {
        errno = EPERM;
        return -1;
    }
    int rename(const char* from, const char* to) override {
        FileLook look;
        if (FileOps::lookAt(to, look) == 0) {
            FaultyFileOps::rename(from, to);  // logged and hooked, not done
            errno = EEXIST;
            return -1;
        }
        return FaultyFileOps::rename(from, to);
    }
};

class GuardedSave : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        unlockDataFile("7.emp");
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    // What this copy does when it opens the scheme: lock, then read.
    void openAsThisCopy() {
        ASSERT_EQ(lockDataFile("7.emp"), LockResult::TAKEN);
        char buffer[64];
        size_t length = 0;
        const DataRead read = readDataFileAs("7.emp", buffer, sizeof buffer, &length);
        ASSERT_TRUE(read == DataRead::READ || read == DataRead::MISSING);
    }
    static std::string otherPc() {
        return lock_file::lockFileText(
            {"petrov", "pc-2", 1766609025, 4242, 99, "0123456789abcdef", "linux"});
    }
};

TEST_F(GuardedSave, AnotherVersionIsNeverWrittenOverAndOursGoesBeside) {
    enum When { BEFORE, IN_THE_MIDDLE, WHILE_AWAY, APPEARED, GONE };
    const struct {
        const char* what;
        When when;
        bool links;
    } cases[] = {
        {"another copy saved before this one", BEFORE, true},
        {"the same, where the share makes no links", BEFORE, false},
        // This copy's save stalled after its lock check; meanwhile another
        // copy took the lock and saved.
        {"another copy's save landed in the stalled save's middle", IN_THE_MIDDLE, true},
        {"the same, where the share makes no links", IN_THE_MIDDLE, false},
        // Another copy made the file while the old one was set aside.
        {"another copy's file came while the name was free", WHILE_AWAY, true},
        {"the same, where the share makes no links", WHILE_AWAY, false},
        {"missing when read, made by another copy since", APPEARED, true},
        {"there when read, gone under this copy's lock", GONE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& n : folderNames(folder)) fs::remove(folder / n);
        if (c.when != APPEARED) writeFile("7.emp", "as read");
        openAsThisCopy();
        const std::string theirs = c.when == GONE ? "" : "theirs, longer";
        NoLinksNoReplace share;
        FaultyFileOps local;
        FaultyFileOps& ops = c.links ? local : share;
        const auto theyWrite = [&] {
            if (c.when == GONE) {
                fs::remove(folder / "7.emp");
                return;
            }
            writeFile("7.emp", theirs);
            if (c.when == IN_THE_MIDDLE || c.when == WHILE_AWAY)
                writeFile(".substations-lock-7.emp", otherPc());
        };
        if (c.when == IN_THE_MIDDLE)
            ops.beforeNext(FaultyFileOps::RENAME, theyWrite, "7.emp");
        else if (c.when == WHILE_AWAY && c.links)
            ops.beforeNext(FaultyFileOps::LINK, theyWrite, ".substations-save-");
        else if (c.when == WHILE_AWAY)
            ops.beforeNext(FaultyFileOps::LOOK, theyWrite, "7.emp");
        else
            theyWrite();
        setFileOps(&ops);
        EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 0);
        setFileOps(nullptr);
        EXPECT_EQ(ops.actionsLeft(), 0u);
        if (c.when == GONE)
            EXPECT_FALSE(fileExists("7.emp"));
        else
            EXPECT_EQ(readFile("7.emp"), theirs);
        EXPECT_EQ(readFile("7.c01"), "ours");
        SaveConflict conflict;
        ASSERT_TRUE(dataFileConflict("7.emp", &conflict));
        EXPECT_EQ(conflict.keptAs, "7.c01");
        const bool tookTheLock = c.when == IN_THE_MIDDLE || c.when == WHILE_AWAY;
        EXPECT_EQ(conflict.writerKnown, tookTheLock);
        if (conflict.writerKnown) {
            EXPECT_EQ(conflict.writer.user, "petrov");
            EXPECT_EQ(conflict.writer.host, "pc-2");
        }
        std::vector<std::string> left = folderNames(folder);
        std::erase_if(left,
                      [](const std::string& n) { return n.rfind(".substations-lock-", 0) == 0; });
        EXPECT_EQ(left, c.when == GONE ? std::vector<std::string>{"7.c01"}
                                       : (std::vector<std::string>{"7.c01", "7.emp"}));
        unlockDataFile("7.emp");
        forgetUnreadableDataFiles();
    }
}

// After a conflict the name is written no more until it is read again; a
// new read starts afresh.
TEST_F(GuardedSave, AfterAConflictOnlyANewReadLetsTheNameBeWritten) {
    writeFile("7.emp", "as read");
    openAsThisCopy();
    writeFile("7.emp", "theirs");
    EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 0);
    EXPECT_EQ(replaceDataFile("7.emp", "ours, again", 11), 0);
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{".substations-lock-7.emp", "7.c01", "7.emp"}));
    char buffer[16];
    size_t length = 0;
    ASSERT_EQ(readDataFileAs("7.emp", buffer, sizeof buffer, &length), DataRead::READ);
    EXPECT_FALSE(dataFileConflict("7.emp"));
    EXPECT_EQ(replaceDataFile("7.emp", "ours, on theirs", 15), 1);
    EXPECT_EQ(readFile("7.emp"), "ours, on theirs");
    // What a save wrote is what the next save compares with.
    EXPECT_EQ(replaceDataFile("7.emp", "and again", 9), 1);
}

TEST_F(GuardedSave, ATakenConflictCopyNameGivesTheNextOneAndAllTakenKeepNone) {
    writeFile("7.emp", "as read");
    writeFile("7.c01", "an earlier conflict");
    writeFile("7.C02", "another, in capitals");
    openAsThisCopy();
    writeFile("7.emp", "theirs");
    EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 0);
    EXPECT_EQ(readFile("7.c03"), "ours");
    EXPECT_EQ(readFile("7.c01"), "an earlier conflict");
    EXPECT_EQ(readFile("7.C02"), "another, in capitals");

    unlockDataFile("7.emp");
    forgetUnreadableDataFiles();
    for (int k = 1; k <= conflict_copy::MAX_COPIES; ++k)
        writeFile(conflict_copy::nameFor("7.emp", k), "taken");
    writeFile("7.emp", "as read");
    openAsThisCopy();
    writeFile("7.emp", "theirs");
    EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 0);
    SaveConflict conflict;
    ASSERT_TRUE(dataFileConflict("7.emp", &conflict));
    EXPECT_EQ(conflict.keptAs, "");
    EXPECT_EQ(readFile("7.emp"), "theirs");
    for (const std::string& n : folderNames(folder))
        EXPECT_FALSE(isTemporaryFileName(n.c_str())) << n;
}

// Every call of a checked save failed in turn, the share dropping out there
// (the file set aside cannot be read, the name cannot be had...): the old
// file stays as it was, nothing is left beside it, and it is a failed save,
// not a conflict; once the share answers, the save goes through.
TEST_F(GuardedSave, AFailureAtAnyStepLeavesTheOldFile) {
    for (const bool links : {true, false}) {
        int tried = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE((links ? "links, call " : "no links, call ") + std::to_string(k));
            writeFile("7.emp", "as read");
            openAsThisCopy();
            NoLinksNoReplace share;
            FaultyFileOps local;
            FaultyFileOps& ops = links ? local : share;
            ops =
                FaultyFileOps(k, EIO,
                              FaultyFileOps::SAVE_CALLS | FaultyFileOps::bit(FaultyFileOps::READ) |
                                  FaultyFileOps::bit(FaultyFileOps::LOOK));
            setFileOps(&ops);
            const int result = replaceDataFile("7.emp", "ours", 4);
            setFileOps(nullptr);
            const bool done = k > ops.calls;
            if (!done) {
                ++tried;
                EXPECT_EQ(result, 0);
                EXPECT_EQ(readFile("7.emp"), "as read");
                EXPECT_FALSE(dataFileConflict("7.emp"));
                EXPECT_EQ(folderNames(folder),
                          (std::vector<std::string>{".substations-lock-7.emp", "7.emp"}));
            }
            EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 1);
            EXPECT_EQ(readFile("7.emp"), "ours");
            unlockDataFile("7.emp");
            forgetUnreadableDataFiles();
            if (done) break;
        }
        EXPECT_GE(tried, 5);
    }
}

// A folder that takes no new file while the file is writable rewrites it in
// place: another version there is not written over either, and no copy of
// ours can be made beside it.
TEST_F(GuardedSave, InAFolderThatTakesNoNewFileAnotherVersionStays) {
    writeFile("7.emp", "as read");
    openAsThisCopy();
    writeFile("7.emp", "theirs");
    FaultyFileOps folderTakesNoFile = FaultyFileOps::failingEvery(FaultyFileOps::OPEN, EACCES);
    folderTakesNoFile.only = [](const std::string& path) {
        return isTemporaryFileName(path.c_str());
    };
    setFileOps(&folderTakesNoFile);
    EXPECT_EQ(replaceDataFile("7.emp", "ours", 4), 0);
    setFileOps(nullptr);
    EXPECT_EQ(readFile("7.emp"), "theirs");
    SaveConflict conflict;
    ASSERT_TRUE(dataFileConflict("7.emp", &conflict));
    EXPECT_EQ(conflict.keptAs, "");
}

}  // namespace
