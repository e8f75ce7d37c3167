// Two copies of the program on one data folder, as two real processes: a
// child takes the locks a running copy holds (the register, a scheme being
// edited) and waits; the program started meanwhile is told so, shows, and
// writes nothing over the other's work. Where the file system has no system
// locks the lock file alone keeps the second copy out, and one left by a copy
// killed with SIGKILL is taken over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

class TwoCopies : public SystemTest {
  protected:
    void TearDown() override {
        setFileOps(nullptr);
        if (graphicsActive()) closegraph();
        stopOther();
        SystemTest::TearDown();
    }

    // Starts the other copy, which takes the locks of the files and waits to
    // be killed.
    void startOther(std::vector<std::string> files, FileOps* ops = nullptr) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        other_ = fork();
        ASSERT_GE(other_, 0);
        if (other_ == 0) {
            setFileOps(ops);
            char taken = 1;
            for (const std::string& f : files)
                taken &= lockDataFile(f.c_str()) == LockResult::TAKEN ? 1 : 0;
            if (write(ready[1], &taken, 1) != 1) _exit(2);
            for (;;) pause();
        }
        close(ready[1]);
        char taken = 0;
        ASSERT_EQ(read(ready[0], &taken, 1), 1);
        close(ready[0]);
        ASSERT_EQ(taken, 1) << "the other copy could not take its locks";
    }
    void stopOther() {
        if (other_ <= 0) return;
        kill(other_, SIGKILL);
        waitpid(other_, nullptr, 0);
        other_ = 0;
    }

    // Runs the program with the keys; the texts of the screen at every key.
    std::string run(const char* script) {
        std::string seen;
        backend.onKeyRead([&](KeyCode) {
            for (int row = 1; row <= SCREEN_ROWS; ++row) seen += screenText(row) + "\n";
        });
        stationTable = StationTable{};
        keys(script);
        {
            QuietStdout quiet;
            runProgram();
        }
        backend.onKeyRead(nullptr);
        EXPECT_EQ(backend.keysLeft(), 0u);
        return seen;
    }

    pid_t other_ = 0;
};

}  // namespace

TEST_F(TwoCopies, TheSecondCopyIsToldAndWritesNothingOverTheFirstOnesWork) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}, {2, "Южная"_cp}});
    Scheme old{};
    old.elementCount = 1;
    old.elements[0] = {3, 1, 9, 5, 5};
    const std::string theirScheme = schemeBytes(old);
    writeFile("stations.x", theirs);
    writeFile("1.emp", theirScheme);
    startOther({"stations.x", "1.emp"});

    // The box at the start, a new substation, Esc and the box that it was not
    // written.
    std::string seen = run("<Esc><Ins>Новая<Enter><Esc><Esc>"_cp);
    EXPECT_NE(seen.find("Список подстанций открыт другой копией"_cp), std::string::npos);
    EXPECT_NE(seen.find("Изменения списка подстанций не записаны"_cp), std::string::npos);
    EXPECT_EQ(readFile("stations.x"), theirs);

    // Substation 1's scheme is being edited there: shown here, an element
    // added, and on Esc the box that it was not written.
    keys("<Esc><F1><Enter><Esc><Esc>");
    EXPECT_EQ(editScheme("Северная"_cp, "1.emp"), 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(readFile("1.emp"), theirScheme);
    // Nor can it be deleted from under the other copy.
    EXPECT_EQ(deleteDataFile("1.emp"), 0);
    EXPECT_TRUE(fileExists("1.emp"));

    // Once the other copy has gone, its locks go with it, and the start
    // clears its lock files.
    stopOther();
    seen = run("<Ins>Новая<Enter><Esc>"_cp);
    EXPECT_EQ(seen.find("другой копией"_cp), std::string::npos);
    EXPECT_NE(readFile("stations.x"), theirs);
    EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{"1.emp", "stations.x"}));
    figure(
        "two copies (system locks): the second copy was told, its register and scheme writes "
        "refused, "
        "the first one's files " +
        std::string(::testing::Test::HasFailure() ? "changed" : "intact"));
}

// The other copy has added substation 2 and drawn its scheme, but not yet
// written its register: the copy that only shows the register must neither
// move that scheme aside as unowned, nor delete or overwrite a scheme, nor
// complain of failed writes that it never tried.
TEST_F(TwoCopies, AViewOnlyCopyTouchesNoSchemeFileOfTheOtherCopy) {
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    Scheme drawn{};
    drawn.elementCount = 1;
    drawn.elements[0] = {3, 1, 9, 5, 5};
    const std::string theirScheme = schemeBytes(drawn);
    writeFile("stations.x", theirs);
    writeFile("1.emp", theirScheme);
    writeFile("2.emp", theirScheme);
    startOther({"stations.x"});

    // The start's box; a new substation (number 2 here too) opened, drawn on
    // and left, with the editor's two boxes; the old one deleted; Esc and
    // the exit's box.
    const std::string seen =
        run("<Esc><Ins>Новая<Enter><Enter><Esc><F1><Enter><Esc><Esc><Down><Del>д<Esc><Esc>"_cp);
    EXPECT_EQ(seen.find("Ошибка записи списка подстанций"_cp), std::string::npos);
    EXPECT_NE(seen.find("Схема не записана"_cp), std::string::npos);
    EXPECT_EQ(readFile("stations.x"), theirs);
    EXPECT_EQ(readFile("1.emp"), theirScheme);
    EXPECT_EQ(readFile("2.emp"), theirScheme);
    EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{".substations-lock-stations.x",
                                                                 "1.emp", "2.emp", "stations.x"}));
}

TEST_F(TwoCopies, WithoutSystemLocksTheLockFileKeepsTheSecondCopyOutUntilTheFirstIsGone) {
    // A file system without system locks.
    FaultyFileOps noLocks = FaultyFileOps::failingEvery(FaultyFileOps::LOCK, ENOLCK);
    const std::string theirs = registerBytes({{1, "Северная"_cp}});
    writeFile("stations.x", theirs);
    startOther({"stations.x"}, &noLocks);
    setFileOps(&noLocks);
    EXPECT_EQ(lockDataFile("stations.x"), LockResult::BUSY);
    std::string seen = run("<Esc><Del>д<Esc><Esc>"_cp);
    EXPECT_NE(seen.find("Список подстанций открыт другой копией"_cp), std::string::npos);
    EXPECT_EQ(readFile("stations.x"), theirs);

    // Killed: its lock file stays behind, and is taken over since the copy
    // that made it no longer runs.
    stopOther();
    EXPECT_EQ(temporaryFiles(folder), 0);
    seen = run("<Del>д<Esc>"_cp);
    EXPECT_EQ(seen.find("другой копией"_cp), std::string::npos);
    EXPECT_NE(readFile("stations.x"), theirs);
    EXPECT_EQ(dataFolderNames(folder), (std::vector<std::string>{"stations.x"}));
}
