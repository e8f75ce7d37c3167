// Another copy of the program acting at the exact moment the lock protocol
// leaves a window: while this copy holds a lock and writes or deletes what it
// guards (a scheme at the editor's Esc, the register at the exit), between
// its read and its save, while the old file is set aside in its save, while
// it judges or sets aside a lock file left behind, while its own lock file
// is still empty. The other copy is a process of its own (on this PC, or on
// another PC whose system locks reach this one's or not), asked through the
// fault layer's hook just before the call that opens the window; the
// folder's files are judged afterwards: every version a copy was told it
// saved is there, in place or kept beside as a conflict copy, and the lock
// file names the copy that holds the lock.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/file_common.h"
#include "platform/graphics.h"
#include "platform/lock_file.h"
#include "platform/machine_identity.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/faulty_file_ops.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// What the other copy answers besides the lock's answers.
constexpr int SAVED = 100;
constexpr int NOT_SAVED = 101;

// Another copy on the same data folder: a process started before this copy
// takes any lock, so that it holds nothing of this copy's, which does its
// step when asked and answers with what came of it.
class OtherCopy {
  public:
    enum Where {
        THIS_PC,
        // Another PC: another machine's identity and user; its system locks
        // meet this copy's (a share that passes them on) or never do (another
        // mount of the folder).
        OTHER_PC,
        OTHER_PC_UNSEEN_LOCKS,
    };
    // `noLinks`: on a file system that makes no hard links.
    OtherCopy(Where where, std::function<int()> step, bool noLinks) {
        int toOther[2], fromOther[2];
        if (::pipe(toOther) != 0 || ::pipe(fromOther) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toOther[1]);
            ::close(fromOther[0]);
            ::setenv("USER", "petrov", 1);
            if (where != THIS_PC) {
                ::setenv("SUBSTATIONS_MACHINE_ID", "0123456789abcdef0123456789abcdef", 1);
                forgetMachineIdentity();
            }
            FaultyFileOps mount =
                noLinks ? FaultyFileOps::failingEvery(FaultyFileOps::LINK, EPERM) : FaultyFileOps();
            mount.locksNeverConflict = where == OTHER_PC_UNSEEN_LOCKS;
            setFileOps(&mount);
            lock_file::setLockNameOps(&mount);
            char asked = 0;
            while (::read(toOther[0], &asked, 1) == 1) {
                const int answer = step();
                if (::write(fromOther[1], &answer, sizeof answer) != sizeof answer) break;
            }
            ::_exit(0);
        }
        ::close(toOther[0]);
        ::close(fromOther[1]);
        to_ = toOther[1];
        from_ = fromOther[0];
    }
    ~OtherCopy() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Has the other copy do its step now, and waits for its answer.
    int act() {
        const char ask = 1;
        int answer = -1000;
        if (::write(to_, &ask, 1) != 1 || ::read(from_, &answer, sizeof answer) != sizeof answer)
            return -1000;
        return answer;
    }
    long pid() const { return long(pid_); }

  private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

Scheme withElements(int count) {
    Scheme s{};
    s.elementCount = count;
    for (int i = 0; i < count; ++i)
        s.elements[i] = {3, 1, 9, uint8_t(5 + 4 * i), uint8_t(5 + 4 * i)};
    return s;
}

// The other copy's step: the file locked (or the lock taken over), read,
// saved with its bytes and let go.
std::function<int()> lockReadAndSave(const std::string& bytes, bool takeOver,
                                     const char* name = "1.emp") {
    return [bytes, takeOver, name] {
        const LockResult lock = takeOver ? takeOverDataFileLock(name) : lockDataFile(name);
        if (lock != LockResult::TAKEN) return int(lock);
        std::vector<char> read(1 << 20);
        size_t length = 0;
        readDataFileAs(name, read.data(), read.size(), &length);
        const int saved = replaceDataFile(name, bytes.data(), bytes.size());
        unlockDataFile(name);
        return saved ? SAVED : NOT_SAVED;
    };
}

class BetweenCopies : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        lock_file::setLockNameOps(nullptr);
        if (graphicsActive()) closegraph();
        unlockDataFile("1.emp");
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }

    // The folder's data files and conflict copies, each named by the version
    // it holds: "old", "theirs", "ours" (another scheme: this copy's
    // editing), or "damaged".
    std::map<std::string, std::string> versions() const {
        std::map<std::string, std::string> found;
        for (const std::string& name : dataFolderNames(folder)) {
            if (name.rfind(".substations-lock-", 0) == 0 || fs::is_directory(folder / name))
                continue;
            const std::string bytes = readFile(name);
            auto s = std::make_unique<Scheme>();
            if (bytes == old || bytes == oldRegister)
                found[name] = "old";
            else if (bytes == theirs || bytes == theirRegister)
                found[name] = "theirs";
            else if (decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()),
                                  *s))
                found[name] = "ours";
            else
                found[name] = "damaged";
        }
        return found;
    }
    // The process the lock file of 1.emp names; 0 when there is none.
    long lockHolder() const {
        if (!fileExists(".substations-lock-1.emp")) return 0;
        lock_file::LockOwner owner;
        if (!lock_file::parseLockFileText(readFile(".substations-lock-1.emp"), owner)) return -1;
        return owner.pid;
    }
    // This copy's editor on 1.emp with the keys of `script`: `atEsc` runs as
    // the escAt-th key is read (the Esc that leaves the editor and saves),
    // `screens` gets what the screen showed at each key.
    int edit(const char* script, int escAt, const std::function<void()>& atEsc,
             std::string* screens = nullptr) {
        int read = 0;
        backend.onKeyRead([&](KeyCode) {
            if (++read == escAt) atEsc();
            if (screens)
                for (int row = 1; row <= SCREEN_ROWS; ++row) *screens += screenText(row) + "\n";
        });
        keys(script);
        const int result = editScheme("Северная"_cp, "1.emp");
        backend.onKeyRead(nullptr);
        EXPECT_EQ(backend.keysLeft(), 0u);
        return result;
    }

    // The lock file of a copy of this PC that was killed.
    static std::string leftBehind() {
        return lock_file::lockFileText(
            {"u", machine_system::hostName(), 1, 999999999, 5, machineIdentity(), systemName()});
    }

    const std::string old = schemeBytes(withElements(1));
    const std::string theirs = schemeBytes(withElements(2));
    const std::string ours = schemeBytes(withElements(3));
    const std::string oldRegister = registerBytes({{1, "Северная"_cp}});
    const std::string theirRegister = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
};

TEST_F(BetweenCopies, TheOtherCopysActionAtEachMomentLosesNothing) {
    enum Holder { NOBODY, US, THEM };
    struct Moment {
        const char* what;
        OtherCopy::Where where;
        std::function<int()> theirStep;
        // This copy's work, through the fault layer, with the other copy's
        // step to set at its moment: what this copy's work answered.
        std::function<int(FaultyFileOps&, const std::function<void()>&)> ourWork;
        int ourAnswer, theirAnswer;
        std::map<std::string, std::string> after;
        Holder lockAfter;
        const char* shown;     // on the screen, where this copy tells of it
        bool noLinks = false;  // the folder's file system makes no hard links
    };
    const auto ourSave = [this](FaultyFileOps& ops, FaultyFileOps::Call call, const char* part,
                                const std::function<void()>& theyAct) {
        if (lockDataFile("1.emp") != LockResult::TAKEN) return -1;
        std::vector<char> read(1 << 20);
        size_t length = 0;
        if (readDataFileAs("1.emp", read.data(), read.size(), &length) != DataRead::READ) return -2;
        ops.beforeNext(call, theyAct, part);
        return replaceDataFile("1.emp", ours.data(), ours.size());
    };
    // This copy over a lock file that a killed copy left: its start's tidying
    // first or not, then its lock; the other copy acts before the call.
    const auto overALeftLock = [this](FaultyFileOps::Call call, bool tidyFirst) {
        return [=, this](FaultyFileOps& ops, const std::function<void()>& theyAct) {
            writeFile(".substations-lock-1.emp", leftBehind());
            ops.beforeNext(call, theyAct);
            if (tidyFirst) removeStaleTemporaries();
            return int(lockDataFile("1.emp"));
        };
    };
    std::string screens;
    const Moment moments[] = {
        // The editor writes its scheme at Esc and only then lets its lock go:
        // a copy that asks as the save begins is refused, and writes nothing
        // that the save would then go over.
        {"another copy of this PC asks for the scheme as the editor saves it",
         OtherCopy::THIS_PC,
         lockReadAndSave(theirs, false),
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             return edit("<F1><Enter><Esc>", 3, [&] {
                 ops.beforeNext(FaultyFileOps::OPEN, theyAct, ".substations-save-");
             });
         },
         1,
         int(LockResult::BUSY),
         {{"1.emp", "ours"}},
         NOBODY,
         nullptr},
        // The exit writes the register and only then lets its lock go.
        {"another copy of this PC asks for the register as the program's exit writes it",
         OtherCopy::THIS_PC,
         lockReadAndSave(theirRegister, false, "stations.x"),
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             writeFile("stations.x", oldRegister);
             backend.onKeyRead([&](KeyCode) {
                 ops.beforeNext(FaultyFileOps::OPEN, theyAct, ".substations-save-");
             });
             keys("<Esc>");
             stationTable = StationTable{};
             int status;
             {
                 reliability::QuietStdout quiet;
                 status = runProgram();
             }
             backend.onKeyRead(nullptr);
             EXPECT_EQ(backend.keysLeft(), 0u);
             return status;
         },
         0,
         int(LockResult::BUSY),
         {{"1.emp", "old"}, {"stations.x", "old"}},
         NOBODY,
         nullptr},
        // A deletion holds the lock until the file is gone.
        {"another copy asks for the scheme as it is deleted",
         OtherCopy::THIS_PC,
         lockReadAndSave(theirs, false),
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             ops.beforeNext(FaultyFileOps::UNLINK, theyAct, "1.emp");
             return deleteDataFile("1.emp");
         },
         1,
         int(LockResult::BUSY),
         {},
         NOBODY,
         nullptr},
        // The user of another PC takes over a lock that was offered to them;
        // meanwhile this copy holds it, its system lock showing that it runs.
        {"another PC takes the lock over while this copy holds it and saves",
         OtherCopy::OTHER_PC,
         lockReadAndSave(theirs, true),
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             return ourSave(ops, FaultyFileOps::OPEN, ".substations-save-", theyAct);
         },
         1,
         int(LockResult::BUSY),
         {{"1.emp", "ours"}},
         US,
         nullptr},
        // A copy that writes without looking at locks (an older version, a
        // file copied in) while the editor has the scheme open.
        {"another version is written between the editor's read and its save",
         OtherCopy::OTHER_PC_UNSEEN_LOCKS,
         [this] {
             std::ofstream("1.emp", std::ios::binary) << theirs;
             return SAVED;
         },
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             return edit(
                 "<F1><Enter><Esc><Esc>", 3,
                 [&] { ops.beforeNext(FaultyFileOps::OPEN, theyAct, ".substations-save-"); },
                 &screens);
         },
         0,
         SAVED,
         {{"1.emp", "theirs"}, {"1.c01", "ours"}},
         NOBODY,
         "сохранена как 1.c01"_cp},
        // The old file is away under its second name while this copy's save
        // puts its own in place; another PC starts then and tidies what
        // copies that are gone left behind.
        {"another PC starts while this copy's save has the old file set aside",
         OtherCopy::OTHER_PC,
         [] {
             removeStaleTemporaries();
             return 0;
         },
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             return ourSave(ops, FaultyFileOps::LINK, ".substations-save-", theyAct);
         },
         1,
         0,
         {{"1.emp", "ours"}},
         US,
         nullptr},
        // A lock left by a copy that was killed, set aside to be taken
        // over; another copy has taken it over just before: what went aside
        // is that copy's lock, which comes back under its name.
        {"another copy takes over a lock left behind as this copy sets it aside",
         OtherCopy::THIS_PC,
         [] { return int(lockDataFile("1.emp")); },
         overALeftLock(FaultyFileOps::RENAME, false),
         int(LockResult::BUSY),
         int(LockResult::TAKEN),
         {{"1.emp", "old"}},
         THEM,
         nullptr},
        // Where no links can be made, this copy's lock file is made empty and
        // its text written a moment later; another PC that sees it empty
        // for a while takes it for one left behind, sets it aside and makes
        // its own. This copy's text then went into a file under no name.
        {"another PC sets this copy's lock file aside before its text is in",
         OtherCopy::OTHER_PC_UNSEEN_LOCKS,
         [] { return int(lockDataFile("1.emp")); },
         [&](FaultyFileOps& ops, const std::function<void()>& theyAct) {
             ops.beforeNext(FaultyFileOps::LOCK, theyAct);
             return int(lockDataFile("1.emp"));
         },
         int(LockResult::BUSY),
         int(LockResult::TAKEN),
         {{"1.emp", "old"}},
         THEM,
         nullptr,
         true},
        // This copy's start judges a lock file left by a copy that was
        // killed; another copy takes that lock over in the meantime.
        {"another copy takes over a lock left behind as this copy's start judges it",
         OtherCopy::THIS_PC,
         [] { return int(lockDataFile("1.emp")); },
         overALeftLock(FaultyFileOps::LOCK, true),
         int(LockResult::BUSY),
         int(LockResult::TAKEN),
         {{"1.emp", "old"}},
         THEM,
         nullptr},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        emptyFolder(folder);
        writeFile("1.emp", old);
        // Last saved an hour ago, as a scheme usually is.
        fs::last_write_time("1.emp", fs::file_time_type::clock::now() - std::chrono::hours(1));
        screens.clear();
        OtherCopy other(m.where, m.theirStep, m.noLinks);
        int theirAnswer = -1;
        FaultyFileOps ops =
            m.noLinks ? FaultyFileOps::failingEvery(FaultyFileOps::LINK, EPERM) : FaultyFileOps();
        setFileOps(&ops);
        lock_file::setLockNameOps(&ops);
        const int ourAnswer = m.ourWork(ops, [&] { theirAnswer = other.act(); });
        setFileOps(nullptr);
        lock_file::setLockNameOps(nullptr);
        EXPECT_EQ(ops.actionsLeft(), 0u) << "the moment never came";
        EXPECT_EQ(ourAnswer, m.ourAnswer);
        EXPECT_EQ(theirAnswer, m.theirAnswer);
        const std::map<std::string, std::string> found = versions();
        EXPECT_EQ(found, m.after);
        // Nothing a copy was told it saved is lost.
        if (theirAnswer == SAVED) {
            bool kept = false;
            for (const auto& [name, version] : found) kept |= version == "theirs";
            EXPECT_TRUE(kept) << "the other copy's saved version is gone";
        }
        const long holder = lockHolder();
        EXPECT_EQ(holder, m.lockAfter == US     ? long(::getpid())
                          : m.lockAfter == THEM ? other.pid()
                                                : 0);
        if (m.shown) {
            EXPECT_NE(screens.find(m.shown), std::string::npos);
        }
        unlockDataFile("1.emp");
        forgetUnreadableDataFiles();
        if (graphicsActive()) closegraph();
    }
}

}  // namespace
