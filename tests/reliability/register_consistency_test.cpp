// The register and the scheme files after a crash: a child process runs the
// program and is killed with SIGKILL at the moment that matters, then the
// program starts in the folder as the user would start it next. A register
// row never lacks the scheme the user drew, a row never names a scheme that
// was deleted, and a new substation never inherits a drawing. Also the exit
// status that tells a script whether everything was written.
// Processes, signals and terminals of POSIX systems.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "editor/editor.h"
#include "platform/console.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

// Deleting a scheme file kills the process: the moment between the
// register's write and the scheme's removal.
// Killed as a scheme is moved aside (a save's rename comes from a
// temporary file).
class KilledAtSchemeMove : public FileOps {
  public:
    int rename(const char* from, const char* to) override {
        if (std::strstr(from, ".emp") && !isTemporaryFileName(from)) ::kill(::getpid(), SIGKILL);
        return FileOps::rename(from, to);
    }
};

class RegisterConsistency : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        schemeSaveFailed = false;
        SystemTest::TearDown();
    }

    // Runs the program in a child on the keys; `kill` is asked at every key
    // whether the child is to be killed now. True when it was killed.
    bool runKilled(const char* script, std::function<bool()> kill, FileOps* ops = nullptr) {
        const pid_t child = ::fork();
        if (child == 0) {
            backend.onExhausted = nullptr;
            backend.onKeyRead([&](KeyCode) {
                if (kill()) ::kill(::getpid(), SIGKILL);
            });
            keys(script);
            if (ops) setFileOps(ops);
            QuietStdout quiet;
            runProgram();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The register as the next start reads it.
    StationTable reread() {
        stationTable = StationTable{};
        EXPECT_EQ(loadStationTable(), 1);
        return stationTable;
    }

    static int16_t idOf(const StationTable& t, const char* name) {
        for (int i = 0; i < t.count; ++i)
            if (std::strcmp(t.rows[i].name, name) == 0) return t.rows[i].id;
        return 0;
    }

    // Runs the program to its end on the keys; its exit status.
    int run(const char* script) {
        keys(script);
        QuietStdout quiet;
        return runProgram();
    }
};

std::string drawing() {
    Scheme s{};
    s.elementCount = 1;
    s.elements[0] = {3, 1, 9, 5, 5};
    return schemeImage(s);
}

}  // namespace

// Ins "ПС Авария", an element drawn, the editor left (11.emp is written), and
// the power goes: the register knows number 11, and the next new substation
// gets 12 and an empty drawing.
TEST_F(RegisterConsistency, ASchemeDrawnBeforeACrashKeepsItsSubstation) {
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({i, "ПС " + std::to_string(i)});
    writeFile("stations.x", registerImage(rows));
    ASSERT_TRUE(runKilled("<Ins>ПС Авария<Enter><Enter><F1><Enter><Esc><Esc>",
                          [this] { return fileExists("11.emp"); }));
    const std::string drawn = readFile("11.emp");
    ASSERT_FALSE(drawn.empty());

    StationTable t = reread();
    EXPECT_EQ(t.count, 11);
    EXPECT_EQ(idOf(t, "ПС Авария"), 11);

    stationTable = StationTable{};
    EXPECT_EQ(run("<Ins>Новая<Enter><Enter><Esc><Esc>"), 0);
    t = reread();
    EXPECT_EQ(idOf(t, "ПС Авария"), 11);
    EXPECT_EQ(idOf(t, "Новая"), 12);
    EXPECT_EQ(readFile("11.emp"), drawn);
    EXPECT_NE(readFile("12.emp"), drawn);
}

// Del answered yes, and the process dies between the register's write and
// the scheme's move aside: the register no longer names the substation, and
// the scheme left behind is not given to the next new substation of that
// number but moved aside, the first free of N.bak, N.b01...
TEST_F(RegisterConsistency, ADeletionCutShortLeavesNoRowWithoutItsScheme) {
    writeFile("stations.x", registerImage({{1, "Северная"}, {2, "Южная"}}));
    writeFile("1.emp", drawing());
    writeFile("2.emp", drawing());
    writeFile("1.BAK", "not ours");
    KilledAtSchemeMove killer;
    ASSERT_TRUE(runKilled(
        "<Del>д<Esc>", [] { return false; }, &killer));

    StationTable t = reread();
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(idOf(t, "Южная"), 2);
    EXPECT_TRUE(fileExists("1.emp"));  // left over, owned by no row

    stationTable = StationTable{};
    EXPECT_EQ(run("<Ins>Новая<Enter><Enter><Esc><Esc>"), 0);
    t = reread();
    EXPECT_EQ(idOf(t, "Новая"), 1);
    EXPECT_EQ(readFile("1.emp"), std::string(8, '\0'));  // its own empty scheme
    EXPECT_EQ(readFile("1.b01"), drawing());
    EXPECT_EQ(readFile("1.BAK"), "not ours");
    EXPECT_EQ(readFile("2.emp"), drawing());
}

// A leftover that can't be moved aside: its number is not used.
TEST_F(RegisterConsistency, ALeftoverThatCantBeMovedAsideKeepsItsNumber) {
    writeFile("2.emp", drawing());
    writeFile("2.bak", "");
    for (int k = 1; k < 100; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "2.b%02d", k);
        writeFile(name, "");
    }
    writeFile("stations.x", registerImage({{1, "Северная"}}));
    EXPECT_EQ(run("<End><Ins>Новая<Enter><Esc>"), 0);
    const StationTable t = reread();
    EXPECT_EQ(idOf(t, "Новая"), 3);
    EXPECT_EQ(readFile("2.emp"), drawing());
}

// A register that can't be written when a substation is deleted: the scheme
// stays, since the register on disk still names it; the failure is shown
// once, and the exit, which writes, ends with status 0.
TEST_F(RegisterConsistency, ADeletionTheRegisterCannotRecordKeepsTheScheme) {
    writeFile("stations.x", registerImage({{1, "Северная"}, {2, "Южная"}, {3, "Западная"}}));
    writeFile("1.emp", drawing());
    writeFile("2.emp", drawing());
    FailingOps failing(1, EIO);
    failing.armed = false;
    int boxes = 0;
    int read = 0;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            if (screenText(row).find("Ошибка записи списка подстанций") != std::string::npos) {
                ++boxes;
                failing.calls = 0;  // the next write fails too
                break;
            }
        failing.armed = read < 5;  // until the exit's Esc
        ++read;
    });
    setFileOps(&failing);
    // Del answered yes: the register can't be written, the box; Del again:
    // it fails again, silently; the exit writes it.
    EXPECT_EQ(run("<Del>д<Esc><Del>д<Esc>"), 0);
    backend.onKeyRead(nullptr);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(fileExists("1.emp"));
    EXPECT_TRUE(fileExists("2.emp"));
    const StationTable t = reread();
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(idOf(t, "Западная"), 3);
}

// The exit status: 0 when everything was written, EXIT_SAVE_FAILED when the
// register at exit or a scheme during the session could not be written.
TEST_F(RegisterConsistency, TheExitStatusTellsWhetherASaveFailed) {
    writeFile("stations.x", registerImage({{1, "Северная"}}));
    EXPECT_EQ(run("<Esc>"), 0);

    FailingOps failing(1, ENOSPC);
    failing.armed = false;
    backend.onKeyRead([&](KeyCode) { failing.armed = true; });
    setFileOps(&failing);
    EXPECT_EQ(run("<Esc><Esc>"), EXIT_SAVE_FAILED);  // the register; its box
    setFileOps(nullptr);

    FailingOps failingScheme(1, ENOSPC);
    failingScheme.armed = false;
    backend.onKeyRead(
        [&](KeyCode key) { failingScheme.armed = key == KEY_ESC && !schemeSaveFailed; });
    setFileOps(&failingScheme);
    // The editor's Esc writes the scheme, which fails; its box; the exit.
    EXPECT_EQ(run("<Enter><Esc><Esc><Esc>"), EXIT_SAVE_FAILED);
    backend.onKeyRead(nullptr);
    EXPECT_TRUE(schemeSaveFailed);
}

#endif  // _WIN32
