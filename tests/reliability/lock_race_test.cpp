// Lock races between copies on two PCs, where only the lock file can tell
// one copy from the other. A share that drops out while a copy makes its lock
// file, and is back by the time it reads and writes the data, must never let
// that copy write: another PC's lock file may have stood there unseen.
// The failing share is stood in for by the process's limit of open files,
// which fails every open of the lock protocol with an error that is not the
// folder refusing a file, and is lifted again before the data is written.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/machine_identity.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

namespace {

class LockRaces : public SystemTest {
  protected:
    // A running copy has looked at its machine's identity at its start,
    // before any share failed it.
    void SetUp() override {
        SystemTest::SetUp();
        machineIdentity();
    }
    void TearDown() override {
        for (const char* name : {"stations.x", "1.emp"}) unlockDataFile(name);
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }

    // Runs `during` while no file can be opened (EMFILE), as a share that
    // answers every call with an error.
    template <typename During>
    static void withOpensFailing(During during) {
        struct rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
        const int lowest = ::dup(0);  // the next descriptor an open would get
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        struct rlimit tight = before;
        tight.rlim_cur = rlim_t(lowest);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        during();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    }
};

TEST_F(LockRaces, ALockThatFailedToBeMadeLetsNothingBeWrittenOnceTheShareIsBack) {
    writeFile("stations.x", "register as read");
    writeFile("1.emp", "scheme as read");
    LockResult registerLock = LockResult::TAKEN, schemeLock = LockResult::TAKEN;
    withOpensFailing([&] {
        registerLock = lockDataFile("stations.x");
        schemeLock = lockDataFile("1.emp");
    });
    EXPECT_EQ(registerLock, LockResult::UNAVAILABLE);
    EXPECT_EQ(schemeLock, LockResult::UNAVAILABLE);
    // The share answers again: the files read, and neither is written,
    // deleted or moved aside by this copy.
    const std::string image = "register written without a lock";
    EXPECT_EQ(replaceDataFile("stations.x", image.data(), image.size()), 0);
    EXPECT_EQ(deleteDataFile("1.emp"), 0);
    EXPECT_EQ(setDataFileAside("1.emp", "1.bak"), 0);
    EXPECT_EQ(readFile("stations.x"), "register as read");
    EXPECT_EQ(readFile("1.emp"), "scheme as read");
    EXPECT_FALSE(fileExists("1.bak"));
    // The exit names both as not written.
    EXPECT_EQ(unreadableDataFiles(), "stations.x, 1.emp");
    // Nothing of the protocol's own is left in the folder.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".substations-", 0), std::string::npos)
            << e.path().filename();
}

// A copy whose own lock file the share cannot show for a moment neither
// writes nor takes itself for locked out: once the share answers, its lock is
// its own again and the data is written.
TEST_F(LockRaces, ALockFileTheShareCannotShowForAMomentIsNeitherOursNorLost) {
    writeFile("stations.x", "register as read");
    ASSERT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    LockState during = LockState::HELD;
    bool lostDuring = false;
    withOpensFailing([&] {
        during = dataFileLockState("stations.x");
        lostDuring = dataFileLockLost("stations.x");
    });
    EXPECT_EQ(during, LockState::UNSURE);
    EXPECT_TRUE(lostDuring);
    EXPECT_EQ(dataFileLockState("stations.x"), LockState::HELD);
    const std::string image = "register written under its lock";
    EXPECT_EQ(replaceDataFile("stations.x", image.data(), image.size()), 1);
    EXPECT_EQ(readFile("stations.x"), image);
}

// The share drops out as the editor lets go of its scheme after a save that
// failed, and answers again before the exit: the scheme's lock file goes
// then, at the latest with the register's, so that the next PC is not told
// that this one still has the scheme.
TEST_F(LockRaces, ALockFileTheShareCouldNotLetGoGoesAtANormalExit) {
    writeFile("stations.x", registerBytes({{1, "One"}}));
    writeFile("1.emp", std::string(8, '\0'));
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    int read = 0;
    backend.onKeyRead([&](KeyCode) {
        ++read;
        if (read == 4) {
            // The editor's Esc: from now on every open fails, as the share does.
            const int lowest = ::dup(0);
            ::close(lowest);
            struct rlimit tight = before;
            tight.rlim_cur = rlim_t(lowest);
            ::setrlimit(RLIMIT_NOFILE, &tight);
        }
        if (read == 5) ::setrlimit(RLIMIT_NOFILE, &before);  // back for the box's Esc
    });
    // Enter, an element, Esc (the save fails), its box, Esc.
    keys("<Enter><F1><Enter><Esc><Esc><Esc>");
    stationTable = StationTable{};
    int status = 0;
    {
        reliability::QuietStdout quiet;
        status = runProgram();
    }
    backend.onKeyRead(nullptr);
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(status, EXIT_SAVE_FAILED);
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind(".substations-", 0), std::string::npos)
            << e.path().filename();
}

}  // namespace
