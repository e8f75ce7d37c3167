// Running another program: what is started and what is refused as not a
// program of this system, leaving within the grace period when the program
// ignores SIGTERM, and the terminal handed to the program and taken back.
// Processes, signals and terminals of POSIX systems.
#ifndef _WIN32
#include "platform/process.h"

#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A back-end on which the user asks to quit once the file "ready" exists.
class QuitWhenReady : public ScriptedBackend {
  public:
    bool quitRequested() override { return quit || fs::exists("ready"); }
};

class ProcessTest : public SystemTest {
  protected:
    void program(const std::string& name, const std::string& bytes,
                 fs::perms perms = fs::perms::owner_all) {
        writeFile(name, bytes);
        fs::permissions(folder / name, perms);
    }
};

// A process that no longer runs: gone, or a zombie nobody has reaped yet.
bool gone(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t close = text.rfind(')');
        if (text.empty() ||
            (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z'))
            return true;
        ::usleep(20000);
    }
    return false;
}

double now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

TEST_F(ProcessTest, TellsProgramsOfThisSystemFromFilesItCannotStart) {
    struct Case {
        const char* what;
        std::string bytes;
        fs::perms perms;
        ProgramRun expected;
    } cases[] = {
        {"a shell script", "#!/bin/sh\n: >ran\n", fs::perms::owner_all, PROGRAM_RAN},
        // mov ah,9 / mov dx,108 / int 21 / int 20 / "Hi$": a DOS .com file.
        {"a DOS .com program", std::string("\xB4\x09\xBA\x08\x01\xCD\x21\xCD\x20Hi$", 12),
         fs::perms::owner_all, PROGRAM_NOT_RUNNABLE_HERE},
        {"a DOS .exe image", std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(56, '\0'),
         fs::perms::owner_all, PROGRAM_NOT_RUNNABLE_HERE},
        {"a script that may not be executed", "#!/bin/sh\n: >ran\n",
         fs::perms::owner_read | fs::perms::owner_write, PROGRAM_NOT_RUNNABLE_HERE},
        {"a script whose interpreter is missing", "#!/nonexistent/sh\n: >ran\n",
         fs::perms::owner_all, PROGRAM_NOT_STARTED},
        {"an empty file", "", fs::perms::owner_all, PROGRAM_NOT_RUNNABLE_HERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "ran");
        program("readme.com", c.bytes, c.perms);
        EXPECT_EQ(runProgramAndWait("./readme.com", {"x.txt"}), c.expected);
        EXPECT_EQ(fileExists("ran"), c.expected == PROGRAM_RAN);
    }
    EXPECT_EQ(runProgramAndWait("./nosuch.com", {}), PROGRAM_NOT_STARTED);
}

// A viewer that ignores SIGTERM, with a helper of its own that ignores it
// too: the user's quit ends both within the grace period.
TEST_F(ProcessTest, QuittingEndsAViewerThatIgnoresSigtermAndEverythingItStarted) {
    QuitWhenReady quitting;
    setBackend(&quitting);
    program("readme.com",
            "#!/bin/sh\n"
            "trap '' TERM\n"
            "sleep 1000 &\n"
            "echo $$ $! >pids\n"
            ": >ready\n"
            "while :; do sleep 1; done\n");
    const double start = now();
    EXPECT_EQ(runProgramAndWait("./readme.com", {"x.txt"}), PROGRAM_RAN);
    const double seconds = now() - start;
    setBackend(&backend);
    std::cout << "[ figure   ] leaving while a viewer ignores SIGTERM: " << seconds << " s"
              << std::endl;
    // Not a speed target: without the forced end the call would never return.
    EXPECT_LT(seconds, 20.0);
    std::ifstream in(folder / "pids");
    pid_t viewer = 0, helper = 0;
    in >> viewer >> helper;
    ASSERT_GT(viewer, 0);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(gone(viewer));
    EXPECT_TRUE(gone(helper));
}

TEST_F(ProcessTest, AViewerThatEndsOnSigtermIsNotKilled) {
    QuitWhenReady quitting;
    setBackend(&quitting);
    program("readme.com",
            "#!/bin/sh\n"
            "trap ': >termed; exit 0' TERM\n"
            ": >ready\n"
            "while :; do sleep 0.1; done\n");
    EXPECT_EQ(runProgramAndWait("./readme.com", {"x.txt"}), PROGRAM_RAN);
    setBackend(&backend);
    EXPECT_TRUE(fileExists("termed"));
}

// Started in the foreground of a terminal, the program hands the terminal
// to the viewer, so that a pager reading the keyboard is not stopped, and
// takes it back with its settings afterwards.
TEST_F(ProcessTest, TheViewerGetsTheTerminalAndGivesItBack) {
    program("readme.com",
            "#!/bin/sh\n"
            "stty -echo\n"
            "set -- $(cat /proc/$$/stat); echo $5 $8 >groups\n"
            "read -r line\n"
            "printf '%s\\n' \"$line\" >typed\n");
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        termios before{};
        ::tcgetattr(STDIN_FILENO, &before);
        const ProgramRun run = runProgramAndWait("./readme.com", {"x.txt"});
        termios after{};
        ::tcgetattr(STDIN_FILENO, &after);
        const bool back = ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
        const bool same = after.c_lflag == before.c_lflag;
        ::_exit(run == PROGRAM_RAN && back && same ? 0 : 1);
    }
    // Type the line only once the viewer waits for it.
    for (int i = 0; i < 500 && !fileExists("groups"); ++i) ::usleep(10000);
    ::usleep(200000);
    const char line[] = "hello\r";
    ASSERT_EQ(::write(master, line, sizeof line - 1), ssize_t(sizeof line - 1));
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && (done = ::waitpid(child, &status, WNOHANG)) == 0; ++i)
        ::usleep(10000);
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the viewer did not end";
    }
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::istringstream groups(readFile("groups"));
    long pgid = 0, tpgid = 0;
    groups >> pgid >> tpgid;
    EXPECT_EQ(pgid, tpgid) << "the viewer is not the terminal's foreground group";
    EXPECT_EQ(readFile("typed"), "hello\n");
}

// Started in the background of a terminal, the program can't give it away: a
// viewer that wants to read it is ended instead of waiting for ever.
TEST_F(ProcessTest, AViewerStoppedForATerminalItCantHaveIsEnded) {
    program("readme.com",
            "#!/bin/sh\n"
            "read -r line </dev/tty\n"
            ": >read\n");
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The session's leader holds the foreground; a process of a group
        // of its own is in the background.
        const pid_t background = ::fork();
        if (background == 0) {
            ::setpgid(0, 0);
            ::_exit(runProgramAndWait("./readme.com", {"x.txt"}) == PROGRAM_RAN ? 0 : 1);
        }
        int status = 0;
        ::waitpid(background, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && (done = ::waitpid(child, &status, WNOHANG)) == 0; ++i)
        ::usleep(10000);
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the viewer was left waiting for the terminal";
    }
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fileExists("read"));
}

#endif  // _WIN32
