// The save where the file system makes no hard links and its rename replaces
// no file, so that the old file is set aside for a moment, and the next
// start's tidying of what a killed save set aside, the same on every system;
// on Windows, a save that waits for a program holding its new file.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/machine_identity.h"
#include "support/faulty_file_ops.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

// After the program's own headers, whose names some of its macros would take.
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The system's calls, but without hard links and with a rename that fails
// when its target exists. `beforeRenameOnto` runs before each rename of a
// temporary file onto the data file until it answers true.
class NoLinksNoReplace : public FileOps {
  public:
    std::function<bool()> beforeRenameOnto;
    std::vector<std::string> renames;

    int link(const char*, const char*) override {
        errno = EPERM;
        return -1;
    }
    int rename(const char* from, const char* to) override {
        renames.push_back(std::string(from) + " " + to);
        if (beforeRenameOnto && isTemporaryFileName(from) && !isTemporaryFileName(to)) {
            if (beforeRenameOnto()) beforeRenameOnto = nullptr;
        }
        FileLook look;
        if (FileOps::lookAt(to, look) == 0) {
            errno = EEXIST;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

class SavePolicy : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        SystemTest::TearDown();
    }
    // The old file set aside for `name` by a save, if there is one.
    std::string keptFor(const std::string& name) const {
        for (const std::string& n : folderNames(folder)) {
            if (isTemporaryFileName(n.c_str()) &&
                n.find(file_names::KEPT_MARK + name) != std::string::npos)
                return n;
        }
        return {};
    }
};

}  // namespace

TEST_F(SavePolicy, WithoutLinksOrAReplacingRenameTheOldFileGoesAsideForAMoment) {
    writeFile("stations.x", "old");
    NoLinksNoReplace ops;
    setFileOps(&ops);
    ASSERT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    setFileOps(nullptr);
    EXPECT_EQ(readFile("stations.x"), "new");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"stations.x"});
    bool setAside = false;
    for (const std::string& r : ops.renames)
        setAside |= r.rfind("stations.x ", 0) == 0 && r.find("=stations.x") != std::string::npos;
    EXPECT_TRUE(setAside) << testing::PrintToString(ops.renames);
}

// Another copy's start took the old file, set aside, for one a killed save
// had left, and put it back under its name, so that the rename of the new
// one fails: the save fails, and the file that was put back stays.
TEST_F(SavePolicy, AFailedSaveNeverRemovesAFileAnotherCopyHasPutBack) {
    writeFile("stations.x", "the old register");
    NoLinksNoReplace ops;
    ops.beforeRenameOnto = [&] {
        const std::string kept = keptFor("stations.x");
        if (kept.empty()) return false;
        std::filesystem::rename(folder / kept, folder / "stations.x");
        return true;
    };
    setFileOps(&ops);
    EXPECT_EQ(replaceDataFile("stations.x", "the new register", 16), 0);
    setFileOps(nullptr);
    EXPECT_FALSE(ops.beforeRenameOnto) << "the old file was never set aside";
    EXPECT_EQ(readFile("stations.x"), "the old register");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"stations.x"});
}

// What a killed save set aside goes back under its name when the kill came
// before the new file was in place, and goes when the new one holds; a live
// copy's stays.
TEST_F(SavePolicy, TheNextStartPutsBackAnOldFileSetAsideByAKilledSave) {
    const std::string host = machine_system::hostName() + file_names::MACHINE_MARK + machineTag();
    const std::string gone = ".substations-save-" + host + "-999999999-1";
    const std::string live = ".substations-save-" + host + "-" +
                             std::to_string(machine_system::currentProcessId()) + "-7";
    struct Case {
        std::string kept;
        const char* name;
        bool newOneThere;
        std::string expected;  // under the name afterwards ("" missing)
        bool keptStays;
    } cases[] = {
        {gone + "=3.emp.tmp", "3.emp", false, "old", false},
        {gone + "=4.emp.tmp", "4.emp", true, "new", false},
        {".substations-save-123-1=5.emp.tmp", "5.emp", false, "old", false},  // older form
        {live + "=6.emp.tmp", "6.emp", false, "", true},
    };
    for (const Case& c : cases) {
        writeFile(c.kept, "old");
        if (c.newOneThere) writeFile(c.name, "new");
    }
    removeStaleTemporaries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(fileExists(c.name) ? readFile(c.name) : std::string(), c.expected);
        EXPECT_EQ(fileExists(c.kept), c.keptStays);
    }
}

// From its creation to its rename, a temporary file is locked, and so is the
// old file set aside: another copy's start, on a machine that the locks
// reach, never takes them for a killed save's.
TEST_F(SavePolicy, ASavesFilesAreLockedWhileTheyLive) {
    writeFile("stations.x", "old");
    NoLinksNoReplace ops;
    std::vector<std::string> seen;
    ops.beforeRenameOnto = [&] {
        for (const std::string& name : folderNames(folder)) {
            if (!isTemporaryFileName(name.c_str())) continue;
            const int fd = file_system::openLockFile(name, false);
            EXPECT_GE(fd, 0) << name;
            if (fd < 0) continue;
            FileOps system;
            EXPECT_NE(system.lockFile(fd), 0) << name << " is not locked";
            file_system::closeLockFile(fd);
            seen.push_back(name.find(file_names::KEPT_MARK) == std::string::npos ? "temporary"
                                                                                 : "set aside");
        }
        return !keptFor("stations.x").empty();
    };
    setFileOps(&ops);
    ASSERT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    setFileOps(nullptr);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"set aside", "temporary", "temporary"}));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"stations.x"});
}

#ifdef _WIN32
// Another program holds a file of the save for a moment: a virus scanner
// looking at the new file without letting it be renamed, or another copy
// reading the data file, which Windows lets nobody replace meanwhile. The save
// waits for it.
TEST_F(SavePolicy, ASaveWaitsForAProgramThatHoldsOneOfItsFilesForAMoment) {
    struct Holder {
        const char* who;
        bool theNewFile;
        DWORD sharing;
    };
    const Holder holders[] = {
        {"a scanner on the new file", true, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"a copy reading the data file", false,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.who);
        writeFile("stations.x", "old");
        class Held : public FileOps {
          public:
            const Holder* holder = nullptr;
            std::thread letGo;
            int rename(const char* from, const char* to) override {
                if (!letGo.joinable() && isTemporaryFileName(from) && !isTemporaryFileName(to)) {
                    const HANDLE h =
                        CreateFileA(holder->theNewFile ? from : to, GENERIC_READ, holder->sharing,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                    EXPECT_NE(h, INVALID_HANDLE_VALUE);
                    letGo = std::thread([h] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                        CloseHandle(h);
                    });
                }
                return FileOps::rename(from, to);
            }
        } ops;
        ops.holder = &holder;
        setFileOps(&ops);
        EXPECT_EQ(replaceDataFile("stations.x", "new", 3), 1);
        setFileOps(nullptr);
        if (ops.letGo.joinable()) ops.letGo.join();
        EXPECT_EQ(readFile("stations.x"), "new");
        EXPECT_EQ(folderNames(folder), std::vector<std::string>{"stations.x"});
    }
}
#endif

// Another machine's temporary file is judged by the time it has stood
// unchanged on the file system's own clock, never against this PC's: a PC
// whose clock is ten minutes ahead of the server's must not take a live
// save's file there for one left behind.
TEST_F(SavePolicy, AnotherMachinesFileIsJudgedByTheServersClock) {
    const std::string live = ".substations-save-otherhost@0123456789ab-5-6.tmp";
    const std::string left = ".substations-save-otherhost@0123456789ab-7-8.tmp";
    writeFile(live, "being written there");
    writeFile(left, "left there an hour ago");
    const auto now = std::filesystem::file_time_type::clock::now();
    // Stamped by the server, whose clock is eleven minutes behind ours: the
    // live one just now, the other an hour before.
    std::filesystem::last_write_time(folder / live, now - std::chrono::minutes(11));
    std::filesystem::last_write_time(folder / left, now - std::chrono::minutes(71));
    FaultyFileOps server;
    server.serverClockBehindS = 11 * 60;
    setFileOps(&server);
    removeStaleTemporaries();
    setFileOps(nullptr);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{live});
}
