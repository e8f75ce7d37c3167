// The lock protocol between copies of the program, on one machine and across
// machines that share a folder: the verdict table, the lock file's text, and
// real lock files left in every state another copy can leave them in.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp866_literal.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/machine_identity.h"
#include "support/faulty_file_ops.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lock_file;

namespace {

// A copy of this machine and system as a lock file names it.
LockOwner here(long pid, long long start) {
    return LockOwner{"u",   machine_system::hostName(), 1,           pid,
                     start, machineIdentity(),          systemName()};
}

TEST(LockVerdicts, EveryCombinationOfWhatAFileSaysAndWhatTheSystemAnswers) {
    struct Case {
        const char* what;
        bool readable;
        const char* host;
        const char* machine;
        const char* system;
        SystemLock system_;
        bool runs;
        long long start, startNow;
        LockVerdict verdict;
    };
    const Case cases[] = {
        {"a system lock held proves its holder alive", true, "other", "m2", "linux",
         SystemLock::HELD_ELSEWHERE, false, 0, 0, LockVerdict::HELD_RUNNING},
        {"even when the file says nothing", false, "", "", "", SystemLock::HELD_ELSEWHERE, false, 0,
         0, LockVerdict::HELD_RUNNING},
        {"an empty file whose system lock is free", false, "", "", "", SystemLock::TAKEN, false, 0,
         0, LockVerdict::STALE},
        {"an empty file without system locks", false, "", "", "", SystemLock::NONE, false, 0, 0,
         LockVerdict::HELD_UNKNOWN},
        {"another PC's copy, though its system lock is free", true, "other", "m2", "linux",
         SystemLock::TAKEN, false, 0, 0, LockVerdict::HELD_UNKNOWN},
        {"another PC's copy without system locks", true, "other", "m2", "linux", SystemLock::NONE,
         false, 0, 0, LockVerdict::HELD_UNKNOWN},
        {"a copy here that ended", true, "here", "m1", "linux", SystemLock::NONE, false, 7, 0,
         LockVerdict::STALE},
        {"a copy here that runs", true, "here", "m1", "linux", SystemLock::NONE, true, 7, 7,
         LockVerdict::HELD_RUNNING},
        {"its process id reused by a later process", true, "here", "m1", "linux", SystemLock::NONE,
         true, 7, 9, LockVerdict::STALE},
        {"an older file without a start time", true, "here", "m1", "linux", SystemLock::TAKEN, true,
         0, 9, LockVerdict::HELD_RUNNING},
        // One host name, another machine: a PC cloned from this one's image.
        {"a PC of this one's name whose copy ended", true, "here", "m2", "linux", SystemLock::TAKEN,
         false, 7, 0, LockVerdict::HELD_UNKNOWN},
        // One machine, another system: Wine beside Linux, its ids Windows'.
        {"the other system of this PC", true, "here", "m1", "windows", SystemLock::TAKEN, false, 7,
         0, LockVerdict::HELD_UNKNOWN},
        {"an older version's file of this host name, its process gone", true, "here", "", "",
         SystemLock::TAKEN, false, 7, 0, LockVerdict::HELD_UNKNOWN},
        {"an older version's file of this host name, its process running", true, "here", "", "",
         SystemLock::TAKEN, true, 7, 7, LockVerdict::HELD_RUNNING},
    };
    for (const Case& c : cases) {
        LockFacts f;
        f.readable = c.readable;
        f.owner.host = c.host;
        f.owner.machine = c.machine;
        f.owner.system = c.system;
        f.owner.pid = 42;
        f.owner.processStart = c.start;
        f.system = c.system_;
        f.ourHost = "here";
        f.ourMachine = "m1";
        f.ourSystem = "linux";
        f.ownerRuns = c.runs;
        f.ownerProcessStart = c.startNow;
        EXPECT_EQ(judgeLock(f), c.verdict) << c.what;
    }
}

TEST(LockFileText, RoundTripsAndRefusesWhatIsNotALockFile) {
    LockOwner owner{"ivanov", "pc-2", 1766609025, 4242, 3605121, "3d1219c7", "linux"};
    const std::string text = lockFileText(owner);
    EXPECT_EQ(text,
              "substations-lock\nuser=ivanov\nhost=pc-2\nsince=1766609025\npid=4242\nstart="
              "3605121\nmachine=3d1219c7\nsystem=linux\n");
    LockOwner back;
    ASSERT_TRUE(parseLockFileText(text, back));
    EXPECT_EQ(back.user, "ivanov");
    EXPECT_EQ(back.host, "pc-2");
    EXPECT_EQ(back.since, 1766609025);
    EXPECT_EQ(back.pid, 4242);
    EXPECT_EQ(back.processStart, 3605121);
    EXPECT_EQ(back.machine, "3d1219c7");
    EXPECT_EQ(back.system, "linux");
    // An older version's file, without the machine.
    ASSERT_TRUE(parseLockFileText(
        "substations-lock\nuser=ivanov\nhost=pc-2\nsince=1\npid=4242\nstart=3\n", back));
    EXPECT_EQ(back.pid, 4242);
    EXPECT_EQ(back.machine, "");

    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(parseLockFileText(crlf, back));
    ASSERT_TRUE(parseLockFileText("oldpc-77\n", back));  // the older one-line form
    EXPECT_EQ(back.host, "oldpc");
    EXPECT_EQ(back.pid, 77);

    for (const char* garbage :
         {"", "\n", "substations-lock\n", "substations-lock\nhost=pc\n",
          "substations-lock\nhost=pc\npid=x1\n", "substations-lock\nhost=pc\npid=1\nnoise\n",
          "77\n", "\x01\x02\x03", "pc-1\nmore\n"}) {
        EXPECT_FALSE(parseLockFileText(garbage, back)) << garbage;
    }
}

// Lock files on a real folder; the lock files of "another PC" are written by
// the test as that PC's copy would write them.
class LockFiles : public SystemTest {
  protected:
    void TearDown() override {
        for (const char* name : {"stations.x", "1.emp", "7.emp", "7.EMP", "link.emp"})
            unlockDataFile(name);
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
    static std::string otherPc() {
        return lockFileText(LockOwner{"petrov", "other-pc", 1766609025, 4242, 99, "m2", "linux"});
    }
    std::string lockText(const std::string& name) const {
        return readFile(".substations-lock-" + name);
    }
};

TEST_F(LockFiles, TwoMountsNeverBothTakeOneLock) {
    const std::string lockName = ".substations-lock-stations.x";
    // A second mount of the folder, as another PC has it: our system lock is
    // always had, since it never reaches the other mount's copy, and the
    // hooks do what that copy does meanwhile.
    FaultyFileOps other;
    other.locksNeverConflict = true;
    setFileOps(&other);
    // What another copy sees of ours when it looks: the whole text at once,
    // never a file just made and still empty.
    std::string seen = "(not looked)";
    other.beforeNext(FaultyFileOps::LOCK, [&] { seen = readFile(lockName); });
    ASSERT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    LockOwner owner;
    EXPECT_TRUE(parseLockFileText(seen, owner)) << seen;
    EXPECT_EQ(other.actionsLeft(), 0u);
    unlockDataFile("stations.x");

    // The other copy has just made its lock file and writes its text a moment
    // later: the empty file is not taken for one left behind.
    writeFile(lockName, "");
    other.beforeNext(
        FaultyFileOps::LOOK, [&] { writeFile(lockName, otherPc()); }, ".substations-lock-");
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    EXPECT_EQ(other.actionsLeft(), 0u);
    EXPECT_EQ(lockText("stations.x"), otherPc());
    EXPECT_EQ(lockHolderOf("stations.x").host, "other-pc");

    // The other mount without system locks at all. A lock left by a copy
    // here that ended, which the other copy takes over while we judge it: its
    // new lock stays, and ours is not made.
    FaultyFileOps otherNoLocks = FaultyFileOps::failingEvery(FaultyFileOps::LOCK, ENOLCK);
    setFileOps(&otherNoLocks);
    const auto takenMeanwhile = [&] {
        fs::remove(lockName);
        writeFile(lockName, otherPc());
    };
    writeFile(lockName, lockFileText(here(999999999, 5)));
    otherNoLocks.beforeNext(FaultyFileOps::LOCK, takenMeanwhile);
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    EXPECT_EQ(otherNoLocks.actionsLeft(), 0u);
    EXPECT_EQ(lockText("stations.x"), otherPc());
    // Taking over what the user was shown leaves a lock put there since.
    writeFile(lockName, "");
    otherNoLocks.beforeNext(FaultyFileOps::LOCK, takenMeanwhile);
    EXPECT_EQ(takeOverDataFileLock("stations.x"), LockResult::BUSY);
    EXPECT_EQ(otherNoLocks.actionsLeft(), 0u);
    EXPECT_EQ(lockText("stations.x"), otherPc());
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(LockOwnerNames, ThePcAsTheSystemNamesIt) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    if (std::string_view(host).find_first_of("/\\") == std::string_view::npos) {
        EXPECT_EQ(machine_system::hostName(), std::string(host).substr(0, 64));
    }
    const struct {
        const char *name, *plain;
    } cases[] = {{"pc-a", "pc-a"},
                 {"\xd0\x9f\xd0\xba_2.local", "\xd0\x9f\xd0\xba_2.local"},
                 {"a=b c", "a=b c"},
                 {"two\nlines\r", "two_lines_"},
                 {"a/b\\c", "a_b_c"}};
    for (const auto& c : cases) EXPECT_EQ(file_names::plainName(c.name), c.plain) << c.name;
    EXPECT_EQ(file_names::plainName(std::string(100, 'h')).size(), 64u);
}

TEST_F(LockFiles, WithoutUserTheAccountsNameIsWritten) {
    // A service or a scheduled run sets no USER.
    const struct passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        if (const char* value = std::getenv(variable)) saved.emplace_back(variable, value);
        ::unsetenv(variable);
    }
    const LockResult lock = lockDataFile("stations.x");
    for (const auto& [variable, value] : saved) ::setenv(variable, value.c_str(), 1);
    ASSERT_EQ(lock, LockResult::TAKEN);
    LockOwner owner;
    ASSERT_TRUE(parseLockFileText(lockText("stations.x"), owner));
    EXPECT_EQ(owner.user, account->pw_name);
}

TEST_F(LockFiles, OurLockFileNamesUsHostAndProcess) {
    ASSERT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    LockOwner owner;
    ASSERT_TRUE(parseLockFileText(lockText("stations.x"), owner));
    EXPECT_EQ(owner.host, machine_system::hostName());
    EXPECT_EQ(owner.pid, long(::getpid()));
    EXPECT_EQ(owner.processStart, machine_system::processStartTime(::getpid()));
    EXPECT_NE(owner.processStart, 0);
    EXPECT_GT(owner.since, 0);
    EXPECT_EQ(owner.machine, machineIdentity());
    EXPECT_EQ(owner.system, systemName());
    unlockDataFile("stations.x");
    EXPECT_FALSE(fileExists(".substations-lock-stations.x"));
}

// Locks of this host name that this copy cannot judge by its processes: a
// PC cloned from this one's disk image, Wine beside Linux on this PC, an
// older version that named no machine. Each is asked about, named as not
// this PC, and never taken over unasked; a start here leaves their files.
TEST_F(LockFiles, AnotherMachineOfThisHostNameIsAskedAbout) {
    const std::string host = machine_system::hostName();
    LockOwner clone = here(999999999, 5);
    clone.machine = "0123456789abcdef0123456789abcdef";
    LockOwner wine = here(999999999, 5);
    wine.system = std::string(systemName()) == "windows" ? "linux" : "windows";
    const struct {
        const char* what;
        std::string text;
        const char* shown;  // how the PC is named, after the host
    } cases[] = {
        {"a cloned PC", lockFileText(clone), " (другой ПК)"_cp},
        {"the other system of this PC", lockFileText(wine),
         wine.system == "windows" ? " (Windows)" : " (Linux)"},
        {"an older version's file", host + "-999999999\n", ""},
    };
    for (const auto& c : cases) {
        writeFile(".substations-lock-stations.x", c.text);
        writeFile(".substations-save-" + host + "-999999999-1.tmp", "theirs");
        removeStaleTemporaries();
        EXPECT_EQ(lockText("stations.x"), c.text) << c.what;
        EXPECT_TRUE(fileExists(".substations-save-" + host + "-999999999-1.tmp")) << c.what;
        EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY) << c.what;
        const LockHolder holder = lockHolderOf("stations.x");
        EXPECT_TRUE(holder.mayTakeOver) << c.what;
        EXPECT_FALSE(holder.thisMachine) << c.what;
        EXPECT_EQ(holder.host, host.substr(0, 16) + c.shown) << c.what;
        EXPECT_EQ(lockText("stations.x"), c.text) << c.what;
    }
}

TEST_F(LockFiles, AnotherPcsLockIsBusyUntilTakenOverAndThenItsCopyWritesNothing) {
    writeFile("stations.x", "old");
    writeFile(".substations-lock-stations.x", otherPc());
    // Our system lock on the file is free, as it is through another mount:
    // the file's word stands.
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    const LockHolder holder = lockHolderOf("stations.x");
    EXPECT_EQ(holder.user, "petrov");
    EXPECT_EQ(holder.host, "other-pc");
    EXPECT_EQ(holder.since.size(), 16u) << holder.since;  // 24.12.2026 20:43, local time
    EXPECT_FALSE(holder.thisMachine);
    EXPECT_TRUE(holder.mayTakeOver);
    EXPECT_EQ(lockText("stations.x"), otherPc());  // a busy lock is left as it is

    ASSERT_EQ(takeOverDataFileLock("stations.x"), LockResult::TAKEN);
    EXPECT_FALSE(dataFileLockLost("stations.x"));
    EXPECT_EQ(replaceDataFile("stations.x", "new", 3), 1);

    // The other PC takes it back: this copy has lost it, writes nothing,
    // and leaves the other's lock file when it lets go.
    writeFile(".substations-lock-stations.x", otherPc());
    EXPECT_TRUE(dataFileLockLost("stations.x"));
    EXPECT_EQ(replaceDataFile("stations.x", "mine", 4), 0);
    EXPECT_EQ(readFile("stations.x"), "new");
    unlockDataFile("stations.x");
    EXPECT_EQ(lockText("stations.x"), otherPc());
}

TEST_F(LockFiles, LeftoversOfCopiesThatAreGoneNeverLockAnyoneOut) {
    struct Case {
        const char* what;
        std::string text;
    };
    const long long ourStart = machine_system::processStartTime(::getpid());
    const Case cases[] = {
        {"empty, as a full disk leaves it", ""},
        {"garbage", "\x01\x02 not a lock \xff"},
        {"huge", std::string(1 << 20, 'x')},
        {"a copy of this PC that ended", lockFileText(here(999999999, 5))},
        {"its id now a process that started later",
         lockFileText(here(long(::getppid()), ourStart + 1000000))},
    };
    for (const Case& c : cases) {
        writeFile(".substations-lock-stations.x", c.text);
        EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN) << c.what;
        LockOwner owner;
        EXPECT_TRUE(parseLockFileText(lockText("stations.x"), owner)) << c.what;
        EXPECT_EQ(owner.pid, long(::getpid())) << c.what;
        unlockDataFile("stations.x");
    }

    // Without system locks an empty or garbled file cannot be judged: busy,
    // with the question offered; a copy here that ended is taken at once.
    FaultyFileOps noLocks = FaultyFileOps::failingEvery(FaultyFileOps::LOCK, ENOLCK);
    setFileOps(&noLocks);
    writeFile(".substations-lock-stations.x", "");
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    EXPECT_TRUE(lockHolderOf("stations.x").mayTakeOver);
    EXPECT_EQ(lockHolderOf("stations.x").host, "?");
    EXPECT_EQ(takeOverDataFileLock("stations.x"), LockResult::TAKEN);
    unlockDataFile("stations.x");
    writeFile(".substations-lock-stations.x", lockFileText(here(999999999, 5)));
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    unlockDataFile("stations.x");
    // A copy of this PC that runs is never offered for taking over.
    writeFile(".substations-lock-stations.x",
              lockFileText(here(long(::getppid()), machine_system::processStartTime(::getppid()))));
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    EXPECT_FALSE(lockHolderOf("stations.x").mayTakeOver);
    EXPECT_TRUE(lockHolderOf("stations.x").thisMachine);
}

TEST_F(LockFiles, AFifoOrALinkUnderTheLockNameIsNoLock) {
    fs::create_directory("elsewhere");
    writeFile("elsewhere/target", "keep");
    ASSERT_EQ(::mkfifo(".substations-lock-1.emp", 0644), 0);
    fs::create_symlink("elsewhere/target", ".substations-lock-7.emp");
    EXPECT_EQ(lockDataFile("1.emp"), LockResult::TAKEN);
    EXPECT_EQ(lockDataFile("7.emp"), LockResult::TAKEN);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(".substations-lock-1.emp")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(".substations-lock-7.emp")));
    EXPECT_EQ(readFile("elsewhere/target"), "keep");
}

TEST_F(LockFiles, NothingIsMadeBesideWhatIsNotARegularFile) {
    fs::create_directory("elsewhere");
    ASSERT_EQ(::mkfifo("elsewhere/pipe", 0644), 0);
    fs::create_symlink("elsewhere/pipe", "1.emp");
    fs::create_symlink("elsewhere/nothing", "7.emp");
    ASSERT_EQ(::mkfifo("stations.x", 0644), 0);
    for (const char* name : {"1.emp", "7.emp", "stations.x"})
        EXPECT_EQ(lockDataFile(name), LockResult::UNAVAILABLE) << name;
    EXPECT_FALSE(fs::exists("elsewhere/.substations-lock-pipe"));
    EXPECT_FALSE(fs::exists(".substations-lock-stations.x"));
    EXPECT_FALSE(fs::exists(".substations-lock-7.emp"));
}

TEST_F(LockFiles, DeletingASchemeSpelledInAnotherCaseReleasesItsLock) {
    writeFile("7.EMP", "x");
    ASSERT_EQ(deleteDataFile("7.emp"), 1);
    EXPECT_FALSE(fileExists("7.EMP"));
    EXPECT_FALSE(fileExists(".substations-lock-7.EMP"));
    EXPECT_FALSE(fileExists(".substations-lock-7.emp"));
    // Nothing of it is held any more: a new 7.emp locks and unlocks as ever.
    writeFile("7.emp", "y");
    ASSERT_EQ(lockDataFile("7.emp"), LockResult::TAKEN);
    unlockDataFile("7.emp");
    EXPECT_FALSE(fileExists(".substations-lock-7.emp"));
}

TEST_F(LockFiles, ARenamedFolderKeepsItsLocksAndLeavesNothingBehind) {
    writeFile("stations.x", "x");
    ASSERT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    const fs::path renamed = folder.string() + "-renamed";
    fs::rename(folder, renamed);
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);  // still ours
    EXPECT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    unlockDataFile("stations.x");
    EXPECT_FALSE(fs::exists(renamed / ".substations-lock-stations.x"));
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    unlockDataFile("stations.x");
    fs::rename(renamed, folder);
}

TEST_F(LockFiles, LeftoversBesideALinksTargetAreClearedByTheSameRules) {
    const fs::path target = folder.string() + "-target";
    fs::create_directory(target);
    { std::ofstream(target / "1.emp") << "scheme"; }
    fs::create_symlink(target / "1.emp", "1.emp");
    const std::string host = machine_system::hostName() + file_names::MACHINE_MARK + machineTag();
    const std::string deadTemp = ".substations-save-" + host + "-999999999-1.tmp";
    const std::string liveTemp =
        ".substations-save-" + host + "-" + std::to_string(::getppid()) + "-1.tmp";
    std::ofstream(target / deadTemp) << "x";
    std::ofstream(target / liveTemp) << "x";
    std::ofstream(target / ".substations-lock-1.emp") << lockFileText(here(999999999, 5));
    removeStaleTemporaries();
    EXPECT_FALSE(fs::exists(target / deadTemp));
    EXPECT_TRUE(fs::exists(target / liveTemp));
    EXPECT_FALSE(fs::exists(target / ".substations-lock-1.emp"));
    EXPECT_TRUE(fs::exists(target / "1.emp"));
    fs::remove_all(target);
}

TEST_F(LockFiles, ASaveWaitsForARenameThatIsBusyForAMoment) {
    // A share that keeps Windows' rules: a rename over a file that another
    // client has open is refused for a moment.
    writeFile("stations.x", "old");
    FaultyFileOps share(1, EBUSY, FaultyFileOps::bit(FaultyFileOps::RENAME), 3);
    setFileOps(&share);
    EXPECT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    EXPECT_EQ(share.failedCall, "rename");
    EXPECT_EQ(readFile("stations.x"), "new");
    // Busy for good: the save fails and the old file stays.
    FaultyFileOps busy = FaultyFileOps::failingEvery(FaultyFileOps::RENAME, EBUSY);
    setFileOps(&busy);
    EXPECT_EQ(replaceDataFile("stations.x", "newer", 5), 0);
    setFileOps(nullptr);
    EXPECT_EQ(readFile("stations.x"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
