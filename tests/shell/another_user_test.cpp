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
#include <iterator>
#include <sstream>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "scheme/scheme.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "support/file_images.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string drawing() {
    Scheme s{};
    s.elementCount = 1;
    s.elements[0] = {9, 1, 12, 4, 4};
    return schemeBytes(s);
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
            if (t.find(reinterpret_cast<const char*>(text)) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// Opening it for writing is refused (EACCES), though its mode lets its owner
// write: it is shown for viewing, and an addition is not written.
TEST_F(AsAnotherUser, ARegisterOnlyItsOwnerMayWriteIsShownAndNotWritten) {
    if (!runningAsRoot()) GTEST_SKIP() << "a file of another account takes root to make";
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    writeFile("stations.x", theirs);
    ::chmod("stations.x", 0644);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, status);
        EXPECT_TRUE(shows(seen, "Список подстанций только для чтения"_cp)) << seen;
        EXPECT_FALSE(shows(seen, "не читается"_cp));
        EXPECT_TRUE(shows(seen, "Северная"_cp));
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_EQ(readFile("stations.x"), theirs);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"stations.x"});
    });
}

TEST_F(AsAnotherUser, ASchemeOnlyItsOwnerMayWriteIsShownAndNotWritten) {
    if (!runningAsRoot()) GTEST_SKIP() << "a file of another account takes root to make";
    ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    writeFile("1.emp", drawing());
    ::chmod("1.emp", 0644);
    asOrdinaryUser([&] {
        int status = -1;
        // The editor's box says the scheme is read-only; an element is
        // placed; Esc, and the box that says the scheme was not written.
        const std::string seen = run("<Enter><Esc><F1><Enter><Esc><Esc><Esc>", status);
        EXPECT_TRUE(shows(seen, "Схема не записана"_cp)) << seen;
        EXPECT_TRUE(titled(backend.titles, u8"Северная, только просмотр"));
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_EQ(readFile("1.emp"), drawing());
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
    });
}

// A register the user may not read is shown empty, never written over, and
// named at the exit.
TEST_F(AsAnotherUser, ARegisterTheUserMayNotReadIsNeverWrittenOver) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    ownFile("stations.x", theirs);
    ::chmod("stations.x", 0200);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, status);
        EXPECT_TRUE(shows(seen, "Список подстанций не читается"_cp)) << seen;
        EXPECT_FALSE(shows(seen, "Создавать новый"_cp));
        EXPECT_TRUE(shows(seen, "Не прочитаны и потому не записаны:"_cp));
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        ::chmod("stations.x", 0600);
        EXPECT_EQ(readFile("stations.x"), theirs);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"stations.x"});
    });
}

// The folder takes no new name, its files may be written: the register and
// the scheme are rewritten in place, at once and at the exit, and nothing is
// said, since nothing failed.
TEST_F(AsAnotherUser, AFolderTheUserMayNotWriteHasItsFilesRewrittenInPlace) {
    ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    ownFile("1.emp", drawing());
    ::chmod(folder.c_str(), 0555);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen =
            run("<Ins>Новая<Enter><Down><Enter><F1><Enter><Esc><Esc>"_cp, status);
        EXPECT_FALSE(shows(seen, "Ошибка записи"_cp)) << seen;
        EXPECT_FALSE(shows(seen, "только просмотр"_cp)) << seen;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(firstDifference(readFile("stations.x"),
                                  registerBytes({{2, "Новая"_cp}, {1, "Северная"_cp}}, {0, 1})),
                  "");
        Scheme s{};
        s.elementCount = 2;
        s.elements[0] = {9, 1, 12, 4, 4};
        s.elements[1] = {0, 0, 14, 1, 1};
        EXPECT_EQ(firstDifference(readFile("1.emp"), schemeBytes(s)), "");
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
    });
}

// Without a register, nothing can be made there: the exit says so.
TEST_F(AsAnotherUser, AFolderTheUserMayNotWriteTakesNoNewRegister) {
    ::chmod(folder.c_str(), 0555);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Esc><Esc>", status);
        EXPECT_TRUE(shows(seen, "Ошибка записи списка подстанций"_cp)) << seen;
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_TRUE(namesIn(folder).empty());
    });
}

// A folder that may be written but not listed (a drop folder): the save
// cannot flush it, which is no failure.
TEST_F(AsAnotherUser, AFolderTheUserMayNotListIsSavedInAsUsual) {
    ownFile("stations.x", registerBytes({{1, "Северная"_cp}}));
    ::chmod(folder.c_str(), 0300);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Ins>Новая<Enter><Esc>"_cp, status);
        EXPECT_FALSE(shows(seen, "Ошибка записи"_cp)) << seen;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(firstDifference(readFile("stations.x"),
                                  registerBytes({{2, "Новая"_cp}, {1, "Северная"_cp}}, {0, 0})),
                  "");
    });
    ::chmod(folder.c_str(), 0700);
    for (const std::string& name : namesIn(folder)) EXPECT_EQ(name, "stations.x");
}

// The lock file names a copy on this PC whose process runs under another
// account, which the user may not signal (EPERM): it runs, and the register
// stays its own.
TEST_F(AsAnotherUser, TheLockOfACopyAnotherAccountRunsHereIsKept) {
    const long long start = startOfProcessOne();
    if (start < 0) GTEST_SKIP() << "/proc/1/stat cannot be read: no process to hold the lock";
    if (!runningAsRoot() && ::kill(1, 0) == 0) GTEST_SKIP() << "process 1 is the user's own";
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    ownFile("stations.x", theirs);
    const std::string lock = "substations-lock\nuser=root\nhost=" + std::string(host) +
                             "\nsince=" + std::to_string(std::time(nullptr) - 60) +
                             "\npid=1\nstart=" + std::to_string(start) + "\n";
    ownFile(".substations-lock-stations.x", lock);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, status);
        EXPECT_TRUE(shows(seen, "Список подстанций открыт другой копией"_cp)) << seen;
        EXPECT_FALSE(shows(seen, "Взять список подстанций?"_cp)) << seen;
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_EQ(readFile("stations.x"), theirs);
        EXPECT_EQ(readFile(".substations-lock-stations.x"), lock);
    });
}

// A lock file that the user may not open is another account's: the register
// is that copy's, not a share that fails.
TEST_F(AsAnotherUser, ALockFileTheUserMayNotOpenIsAnotherCopysLock) {
    if (!runningAsRoot()) GTEST_SKIP() << "a file of another account takes root to make";
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    ownFile("stations.x", theirs);
    writeFile(".substations-lock-stations.x", "substations-lock\nuser=ivanov\nhost=pc-2\n");
    ::chmod(".substations-lock-stations.x", 0600);
    asOrdinaryUser([&] {
        int status = -1;
        const std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp, status);
        EXPECT_TRUE(shows(seen, "Список подстанций открыт другой копией"_cp)) << seen;
        EXPECT_FALSE(shows(seen, "сбой диска или сети"_cp)) << seen;
        EXPECT_EQ(status, EXIT_SAVE_FAILED);
        EXPECT_EQ(readFile("stations.x"), theirs);
    });
}
#endif  // _WIN32
