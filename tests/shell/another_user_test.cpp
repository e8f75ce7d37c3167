// The data folder as an ordinary user meets it (support/another_user.h): a
// register or a scheme of another account that only its owner may write, a
// register the user may not read, a folder the user may not write with files
// in it that the user may, the same folder without a register, a folder the
// user may write but not list, and the lock of a copy that another account
// runs on this PC. As root every one of them would be read and written as
// any other, and the program's answers to EACCES and EPERM never tried.
#ifndef _WIN32
#include "support/another_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/folder_between_keys.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string drawing() {
    Scheme s{};
    s.elementCount = 1;
    s.elements[0] = {9, 1, 12, 4, 4};
    return schemeBytes(s);
}

// The start time of process 1 as its /proc entry gives it (the 22nd field),
// or -1 where it cannot be read.
long long startOfProcessOne() {
    std::ifstream in("/proc/1/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    for (int k = 3; k <= 22 && fields >> field; ++k)
        if (k == 22) return std::atoll(field.c_str());
    return -1;
}

// A folder in which the user may change nothing that the keys change: the
// screen says so, nothing in the folder changes, and the exit status says
// that changes were not written.
struct Unchangeable {
    const char* what;
    std::function<void()> prepare;
    const char* keys;
    std::vector<const char*> shown, notShown;
    const char8_t* title = nullptr;   // a part of some window title
    bool registerUnreadable = false;  // stations.x may not be read (mode 0200)
};

class AsAnotherUser : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        giveToOrdinaryUser(folder);
    }
    void TearDown() override {
        forgetUnreadableDataFiles();
        SystemTest::TearDown();
    }
    // A file of the folder that belongs to the user.
    void ownFile(const std::string& name, const std::string& bytes) {
        writeFile(name, bytes);
        giveToOrdinaryUser(folder / name);
    }
    // Runs the case as the ordinary user and judges the folder after it.
    void expectNothingWritten(const Unchangeable& c);
    // Runs the program on the keys; everything the text screen showed
    // meanwhile, and the exit status.
    std::string run(const char* script, int& status) {
        std::string seen;
        backend.onKeyRead([&](KeyCode) {
            for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
        });
        keys(script);
        stationTable = StationTable{};
        status = runProgram();
        backend.onKeyRead(nullptr);
        return seen;
    }
    static bool shows(const std::string& seen, const char* text) {
        return seen.find(text) != std::string::npos;
    }
    static bool titled(const std::vector<std::string>& titles, const char8_t* text) {
        for (const std::string& t : titles)
            if (t.find(u8s(text)) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

void AsAnotherUser::expectNothingWritten(const Unchangeable& c) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
    c.prepare();
    const FolderFiles before = folderFiles(folder);
    if (c.registerUnreadable) ::chmod("stations.x", 0200);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run(c.keys, status);
        for (const char* text : c.shown) EXPECT_TRUE(shows(seen, text)) << cp866ToUtf8(text);
        for (const char* text : c.notShown) EXPECT_FALSE(shows(seen, text)) << cp866ToUtf8(text);
        if (c.title) {
            EXPECT_TRUE(titled(backend.titles, c.title));
        }
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
    });
    if (c.registerUnreadable) ::chmod("stations.x", 0600);
    EXPECT_EQ(folderFiles(folder), before);
}

// Files of another account, which only their owner may write: opening them
// for writing is refused (EACCES) though their modes let someone write.
TEST_F(AsAnotherUser, FilesOfAnotherAccountAreShownAndNeverWritten) {
    if (!runningAsRoot()) GTEST_SKIP() << "files of another account take root to make";
    const Unchangeable cases[] = {
        {"a register only its owner may write",
         [this] {
             writeFile("stations.x", registerBytes({{1, "Северная"_cp}}));
             ::chmod("stations.x", 0644);
         },
         "<Esc><Ins>Новая<Enter><Esc><Esc>"_cp,
         {"Список подстанций только для чтения"_cp, "Северная"_cp},
         {"не читается"_cp}},
        {"a scheme only its owner may write",
         [this] {
             ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
             writeFile("1.emp", drawing());
             ::chmod("1.emp", 0644);
         },
         // The editor's box says the scheme is read-only; an element is
         // placed; Esc, and the box that says it was not written.
         "<Enter><Esc><F1><Enter><Esc><Esc><Esc>",
         {"Схема не записана"_cp},
         {},
         u8"Северная, только просмотр"},
        {"a lock file the user may not open: another copy's, not a failing share",
         [this] {
             ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
             writeFile(".substations-lock-stations.x",
                       "substations-lock\nuser=ivanov\nhost=pc-2\n");
             ::chmod(".substations-lock-stations.x", 0600);
         },
         "<Esc><Ins>Новая<Enter><Esc><Esc>"_cp,
         {"Список подстанций открыт другой копией"_cp},
         {"сбой диска или сети"_cp}},
    };
    for (const Unchangeable& c : cases) expectNothingWritten(c);
}

// A register the user may not read is shown empty, never written over, and
// named at the exit. The lock file names a copy on this PC whose process
// runs under another account, which the user may not signal (EPERM): it
// runs, and the register stays its own.
TEST_F(AsAnotherUser, WhatTheUserMayNotReadOrTakeIsNeverWritten) {
    expectNothingWritten(
        {"a register the user may not read",
         [this] {
             ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
         },
         "<Esc><Ins>Новая<Enter><Esc><Esc>"_cp,
         {"Список подстанций не читается"_cp, "Не прочитаны и потому не записаны:"_cp},
         {"Создавать новый"_cp},
         nullptr,
         true});

    const long long start = startOfProcessOne();
    if (start < 0) GTEST_SKIP() << "/proc/1/stat cannot be read: no process to hold the lock";
    if (!runningAsRoot() && ::kill(1, 0) == 0) GTEST_SKIP() << "process 1 is the user's own";
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string lock = "substations-lock\nuser=root\nhost=" + std::string(host) +
                             "\nsince=" + std::to_string(std::time(nullptr) - 60) +
                             "\npid=1\nstart=" + std::to_string(start) + "\n";
    expectNothingWritten({"the lock of a copy that another account runs here",
                          [&] {
                              ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
                              ownFile(".substations-lock-stations.x", lock);
                          },
                          "<Esc><Ins>Новая<Enter><Esc><Esc>"_cp,
                          {"Список подстанций открыт другой копией"_cp},
                          {"Взять список подстанций?"_cp}});
}

// A folder that takes no new name, and one that may be written but not
// listed (a drop folder, which a save cannot flush), with files the user
// may write: the register and the scheme are saved, at once and at the
// exit, and nothing fails. Where no lock file can be made, the user is
// asked first and says to work without one ("д"), and the editor warns of
// it (its box's Esc).
TEST_F(AsAnotherUser, FoldersTheUserMayNotWriteOrListKeepTheirFilesSaved) {
    for (const mode_t mode : {0555, 0300}) {
        SCOPED_TRACE(mode == 0555 ? "a folder the user may not write"
                                  : "a folder the user may not list");
        ::chmod(folder.c_str(), 0700);
        for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
        ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
        ownFile("1.emp", drawing());
        ::chmod(folder.c_str(), mode);
        asOrdinaryUser([&] {
            int status = -1;
            const std::string seen =
                run(mode == 0555 ? "д<Ins>Новая<Enter><Down><Enter><Esc><F1><Enter><Esc><Esc>"_cp
                                 : "<Ins>Новая<Enter><Down><Enter><F1><Enter><Esc><Esc>"_cp,
                    status);
            EXPECT_FALSE(shows(seen, "Ошибка записи"_cp)) << seen;
            EXPECT_FALSE(shows(seen, "только просмотр"_cp)) << seen;
            EXPECT_EQ(status, 0);
        });
        ::chmod(folder.c_str(), 0700);
        EXPECT_EQ(firstDifference(readFile("stations.x"),
                                  registerBytes({{2, "Новая"_cp}, {1, "Северная"_cp}}, {0, 1})),
                  "");
        Scheme s{};
        s.elementCount = 2;
        s.elements[0] = {9, 1, 12, 4, 4};
        s.elements[1] = {0, 0, 14, 1, 1};
        EXPECT_EQ(firstDifference(readFile("1.emp"), schemeBytes(s)), "");
        EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
    }
}

// Without a register, nothing can be made there: the exit says so.
TEST_F(AsAnotherUser, AFolderTheUserMayNotWriteTakesNoNewRegister) {
    ::chmod(folder.c_str(), 0555);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Esc><Esc>", status);
        EXPECT_TRUE(shows(seen, "Ошибка записи списка подстанций"_cp)) << seen;
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_TRUE(dataFolderNames(folder).empty());
    });
}
#endif  // _WIN32
