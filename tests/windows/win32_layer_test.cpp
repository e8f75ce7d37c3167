// The Windows layer itself: names through the wide-character calls and the
// names Windows cannot hold, programs started or told apart, the lock of a
// data file against a second process, and the local clock's offset from UTC.
#include <windows.h>
// The console's mouse flag, a name the input events use too.
#undef DOUBLE_CLICK

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/process.h"
#include "platform/utf8_literal.h"
#include "shell/text_viewer.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class Win32Layer : public SystemTest {
  protected:
    // The folder as Windows lists it, UTF-16 names.
    std::vector<std::wstring> listing() const {
        std::vector<std::wstring> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }
    void copyHelper(const char* as) { fs::copy_file(HELPER, folder / as); }
};

}  // namespace

TEST_F(Win32Layer, NamesWindowsCannotHoldAreNeverOpenedOrWritten) {
    const char* names[] = {"CON",  "con.txt", "AUX",  "nul", "PRN.x", "COM1", "lpt9.doc", "CONIN$",
                           "a.",   "a ",      "a:b",  "a<b", "a>b",   "a|b",  "a?b",      "a*b",
                           "a\"b", "a/b",     "a\\b", "..",  "x:",    "\x01"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dataFileExists(name));
        char buffer[16];
        size_t length = 0;
        EXPECT_EQ(readDataFile(name, buffer, sizeof buffer, &length), 0);
        std::string text;
        EXPECT_EQ(readTextFile(name, text), 0);
        EXPECT_EQ(replaceDataFile(name, "data", 4), 0);
        EXPECT_EQ(deleteDataFile(name), 0);
        EXPECT_EQ(lockDataFile(name), LockResult::UNAVAILABLE);
    }
    EXPECT_TRUE(listing().empty());
    // Names that only look alike are files.
    for (const char* name : {"CONSOLE", "com10", "aux_"})
        EXPECT_EQ(replaceDataFile(name, "x", 1), 1) << name;
    EXPECT_EQ(listing().size(), 3u);
}

TEST_F(Win32Layer, CyrillicNamesAreUtf16OnDiskAndFoundInAnyCase) {
    // "ИНСТР.TXT" and "инстр.txt" in code page 866.
    const char upper[] = "\x88\x8D\x91\x92\x90.TXT";
    const char lower[] = "\xA8\xAD\xE1\xE2\xE0.txt";
    ASSERT_EQ(replaceDataFile(upper, "old", 3), 1);
    EXPECT_EQ(listing(), std::vector<std::wstring>{L"ИНСТР.TXT"});
    EXPECT_TRUE(dataFileExists(lower));
    EXPECT_EQ(resolveDataFile(lower), u8s(u8"ИНСТР.TXT"));
    std::string text;
    ASSERT_EQ(readTextFile(lower, text), 1);
    EXPECT_EQ(text, "old");
    // Rewritten under the other case, it keeps the name the disk has.
    ASSERT_EQ(replaceDataFile(lower, "new", 3), 1);
    EXPECT_EQ(listing(), std::vector<std::wstring>{L"ИНСТР.TXT"});
    ASSERT_EQ(readTextFile(upper, text), 1);
    EXPECT_EQ(text, "new");
    // A DOS folder's 7.EMP, rewritten as 7.emp.
    writeFile("7.EMP", "12345678");
    ASSERT_EQ(replaceDataFile("7.emp", "87654321", 8), 1);
    EXPECT_EQ(listing(), (std::vector<std::wstring>{L"7.EMP", L"ИНСТР.TXT"}));
    EXPECT_EQ(readFile("7.EMP"), "87654321");
}

TEST_F(Win32Layer, AReadOnlyFileStaysAsItIs) {
    writeFile("stations.x", "old");
    SetFileAttributesW((folder / "stations.x").wstring().c_str(), FILE_ATTRIBUTE_READONLY);
    char buffer[8];
    size_t length = 0;
    EXPECT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(replaceDataFile("stations.x", "new", 3), 0);
    SetFileAttributesW((folder / "stations.x").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readFile("stations.x"), "old");
    EXPECT_EQ(listing(), std::vector<std::wstring>{L"stations.x"});
}

TEST_F(Win32Layer, ADosViewerIsReplacedByTheWindowsProgramBesideIt) {
    writeFile("readme.com", std::string("\xB4\x09\xCD\x21", 4));  // a DOS program
    EXPECT_EQ(runProgramAndWait("./readme.com", {"ins1.txt"}), PROGRAM_NOT_RUNNABLE_HERE);
    writeFile("notes.exe", "#!/bin/sh\n");
    EXPECT_EQ(runProgramAndWait("./notes.exe", {"ins1.txt"}), PROGRAM_NOT_RUNNABLE_HERE);
    EXPECT_EQ(runProgramAndWait("./missing.exe", {"ins1.txt"}), PROGRAM_NOT_STARTED);

    copyHelper("readme.exe");
    for (const std::string& name :
         std::vector<std::string>{"ins1.txt", "a b.txt", "x;touch y", "$(touch z)", "./-rf", "it's",
                                  "%PATH%", u8s(u8"Осмотр ТП.txt")}) {
        fs::remove(folder / "viewer.log");
        EXPECT_EQ(runProgramAndWait("./readme.com", {name}), PROGRAM_RAN) << name;
        std::string expected = name.substr(0, 2) == "./" ? ".\\" + name.substr(2) : name;
        EXPECT_EQ(readFile("viewer.log"), "1\n" + expected + "\n") << name;
    }
    // A viewer that showed nothing is told from one that did.
    EXPECT_EQ(runProgramAndWait("./readme.com", {"nowhere.txt"}), PROGRAM_SHOWED_NOTHING);
    // A device name is never handed to the viewer.
    fs::remove(folder / "viewer.log");
    EXPECT_EQ(runProgramAndWait("./readme.com", {"CON"}), PROGRAM_NOT_RUNNABLE_HERE);
    EXPECT_FALSE(fileExists("viewer.log"));
}

TEST_F(Win32Layer, ALockHeldByAnotherProcessIsBusyUntilItEnds) {
    writeFile("stations.x", "x");
    copyHelper("holder.exe");
    std::wstring command = L"holder.exe lock stations.x";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &info));
    for (int i = 0; i < 500 && !fileExists("locked"); ++i) Sleep(10);
    ASSERT_TRUE(fileExists("locked"));
    EXPECT_EQ(lockDataFile("STATIONS.X"), LockResult::BUSY);
    // The holder's lock does not stop anyone reading the file.
    char buffer[4];
    size_t length = 0;
    EXPECT_EQ(readDataFile("stations.x", buffer, sizeof buffer, &length), 1);
    writeFile("release", "");
    WaitForSingleObject(info.hProcess, 10000);
    DWORD status = 1;
    GetExitCodeProcess(info.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    unlockDataFile("stations.x");
    fs::remove(folder / "locked");
    fs::remove(folder / "release");
    fs::remove(folder / "holder.exe");
    EXPECT_EQ(listing(), std::vector<std::wstring>{L"stations.x"});
}

TEST_F(Win32Layer, TheProgramsOwnViewerShowsAnInstructionWithACyrillicName) {
    std::ofstream(folder / L"Осмотр.txt", std::ios::binary) << "Текст осмотра\r\n"_cp;
    bool shown = false;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 1; row <= SCREEN_ROWS && !shown; ++row)
            shown = screenText(row).find("Текст осмотра"_cp) != std::string::npos;
    });
    keys("<Esc><Esc>");
    showInstructionText("ОСМОТР.TXT"_cp, "Осмотр"_cp);
    backend.onKeyRead(nullptr);
    EXPECT_TRUE(shown);
}

TEST_F(Win32Layer, OwnFilesAreHiddenAndDataFilesShown) {
    ASSERT_EQ(replaceDataFile("stations.x", "old", 3), 1);
    ASSERT_EQ(replaceDataFile("stations.x", "new", 3), 1);
    ASSERT_EQ(lockDataFile("stations.x"), LockResult::TAKEN);
    bool sawLock = false;
    for (const auto& e : fs::directory_iterator(folder)) {
        const DWORD a = GetFileAttributesW(e.path().wstring().c_str());
        const bool own = e.path().filename().wstring().rfind(L".substations-", 0) == 0;
        sawLock = sawLock || own;
        EXPECT_EQ((a & FILE_ATTRIBUTE_HIDDEN) != 0, own) << e.path().filename().string();
    }
    EXPECT_TRUE(sawLock);
    unlockDataFile("stations.x");
}

// Windows' local time carries no offset from UTC: it is worked out from the
// clock, east and west of Greenwich and in parts of an hour.
TEST(Win32LocalTime, TheLocalClockKnowsItsOffsetFromUtc) {
    struct Case {
        const char* zone;  // TZ as the C library reads it: the offset is west of Greenwich
        int hour, minute;
        long minutesAhead;
    };
    const std::time_t noon = 1710504000;  // 2024-03-15 12:00 UTC
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    for (const Case& c : {Case{"UTC0", 12, 0, 0}, Case{"MSK-3", 15, 0, 180},
                          Case{"NST3:30", 8, 30, -210}, Case{"XXX-5:45", 17, 45, 345}}) {
        SCOPED_TRACE(c.zone);
        _putenv_s("TZ", c.zone);
        _tzset();
        LocalTime local;
        ASSERT_TRUE(localTimeOf(noon, local));
        EXPECT_EQ(local.clock.tm_hour, c.hour);
        EXPECT_EQ(local.clock.tm_min, c.minute);
        EXPECT_EQ(local.minutesAheadOfUtc, c.minutesAhead);
    }
    _putenv_s("TZ", saved.c_str());
    _tzset();
}
