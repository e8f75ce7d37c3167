// The terminal viewer for Linux data folders, tools/viewer/readme-terminal.sh
// put in as readme.com, run the way
// the program runs it, with a stand-in for the desktop's terminal that
// records its arguments and runs the command it was given with its output
// to a file, as a terminal window would show it.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/process.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = fs::path(__FILE__).parent_path().parent_path().parent_path();
const fs::path DEMO = SOURCE / "demo";
// The viewer for Linux data folders that page their texts in a terminal.
const fs::path TERMINAL_VIEWER = SOURCE / "tools" / "viewer" / "readme-terminal.sh";

// A terminal that runs its command at once and returns when it has ended,
// and one that hands the window on and returns before the command starts.
const char* const WAITING_TERMINAL =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >terminal.log\n"
    "while [ \"$1\" != -e ]; do shift; done; shift\n"
    "\"$@\" >pager.out 2>&1\n";
const char* const DETACHED_TERMINAL =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >terminal.log\n"
    "while [ \"$1\" != -e ]; do shift; done; shift\n"
    "(sleep 1; \"$@\" >pager.out.part 2>&1; mv pager.out.part pager.out) </dev/null >/dev/null "
    "2>&1 &\n";

class ReadmeViewerTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        fs::copy_file(TERMINAL_VIEWER, folder / "readme.com");
        fs::copy_file(DEMO / "trans.txt", folder / "trans.txt");
        fs::create_directory(folder / "tmp");
        setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        unsetenv("WAYLAND_DISPLAY");
        useTerminal(WAITING_TERMINAL);
    }
    void TearDown() override {
        unsetenv("SUBSTATIONS_TERMINAL");
        unsetenv("TMPDIR");
        unsetenv("DISPLAY");
        SystemTest::TearDown();
    }

    void useTerminal(const char* script) {
        writeFile("terminal", script);
        fs::permissions(folder / "terminal", fs::perms::owner_all);
        setenv("SUBSTATIONS_TERMINAL", (folder / "terminal").c_str(), 1);
    }

    // The terminal's arguments, one a line.
    std::vector<std::string> terminalArguments() const {
        std::vector<std::string> lines;
        std::ifstream in(folder / "terminal.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // What the pager shows of a code page 866 DOS text.
    static std::string shown(const std::string& cp866) {
        std::string utf8 = cp866ToUtf8(cp866);
        std::erase(utf8, '\r');
        return utf8;
    }
};

}  // namespace

TEST_F(ReadmeViewerTest, ShowsTheTextAsUtf8InATerminalWindowTitledWithTheFileName) {
    ASSERT_EQ(runProgramAndWait("./readme.com", {"trans.txt"}), 1);
    const std::vector<std::string> args = terminalArguments();
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[0], "-T");
    EXPECT_EQ(args[1], "trans.txt");
    EXPECT_EQ(args[2], "-e");
    EXPECT_EQ(readFile("pager.out"), shown(readFile("trans.txt")));
    EXPECT_NE(readFile("pager.out").find(u8s(u8"ВЫВОД В РЕМОНТ")), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the converted copy is left behind";
}

// Names are passed on, never interpreted: quotes, blanks, a command
// substitution and a leading "-" (which the program turns into "./-...").
TEST_F(ReadmeViewerTest, TakesAnyFileNameLiterally) {
    const std::string names[] = {"a b.txt", "q'\"x.txt", "$(touch pwned).txt", "./-n.txt", "*.txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        writeFile(name, "\x8f\xe0\xa8\xa2\xa5\xe2\r\n");  // "Привет" in code page 866
        fs::remove(folder / "pager.out");
        ASSERT_EQ(runProgramAndWait("./readme.com", {name}), 1);
        EXPECT_EQ(readFile("pager.out"), u8s(u8"Привет\n"));
        const std::vector<std::string> args = terminalArguments();
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[1], name);
        EXPECT_FALSE(fileExists("pwned"));
    }
}

TEST_F(ReadmeViewerTest, WaitsForATerminalThatReturnsBeforeItsWindowCloses) {
    useTerminal(DETACHED_TERMINAL);
    ASSERT_EQ(runProgramAndWait("./readme.com", {"trans.txt"}), 1);
    EXPECT_EQ(readFile("pager.out"), shown(readFile("trans.txt")));
}

TEST_F(ReadmeViewerTest, SaysSoWhenTheFileIsMissing) {
    ASSERT_EQ(runProgramAndWait("./readme.com", {"nosuch.txt"}), 1);
    EXPECT_NE(readFile("pager.out").find(u8s(u8"Файл не найден: nosuch.txt")), std::string::npos);
}

// Without a desktop and without a terminal there is nowhere to show the
// text: the viewer returns at once and calls no terminal.
TEST_F(ReadmeViewerTest, ReturnsAtOnceWithoutDesktopOrTerminal) {
    unsetenv("DISPLAY");
    const int status = std::system("./readme.com trans.txt </dev/null >viewer.out 2>&1");
    // Status 3: nothing could be shown, which the program takes as its cue
    // to show the text itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(fileExists("terminal.log"));
    EXPECT_EQ(readFile("viewer.out"), "");
}

// The whole road: Enter on the first instruction of the sample list runs the
// viewer from the data folder on that instruction's file, and the window is
// titled with the instruction's title from the list.
TEST_F(ReadmeViewerTest, TheProgramShowsAnInstructionOfTheSampleFolder) {
    fs::copy_file(DEMO / "instruct.mnu", folder / "instruct.mnu");
    keys("<Tab><Enter><Esc>");
    runProgram();
    const std::vector<std::string> args = terminalArguments();
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[1], u8s(u8"Вывод в ремонт трансформатора"));
    EXPECT_EQ(readFile("pager.out"), shown(readFile("trans.txt")));
}

// Without a desktop the sample viewer pages the text with less in the
// terminal the program was started from: less gets the terminal and reads
// the keyboard there, "q" leaves it, and the terminal comes back to the
// program as it was.
TEST_F(ReadmeViewerTest, PagesWithLessInTheProgramsTerminal) {
    unsetenv("DISPLAY");
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        termios before{};
        ::tcgetattr(STDIN_FILENO, &before);
        const int run = runProgramAndWait("./readme.com", {"trans.txt"});
        termios after{};
        ::tcgetattr(STDIN_FILENO, &after);
        const bool back =
            ::tcgetpgrp(STDIN_FILENO) == ::getpgrp() && after.c_lflag == before.c_lflag;
        ::_exit(run == 1 && back ? 0 : 1);
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::string shown;
    bool asked = false;
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && (done = ::waitpid(child, &status, WNOHANG)) == 0; ++i) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, size_t(n));
        if (!asked && shown.find(u8s(u8"ВЫВОД В РЕМОНТ")) != std::string::npos) {
            ASSERT_EQ(::write(master, "q", 1), 1);
            asked = true;
        }
        ::usleep(10000);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "less did not end; it showed: " << shown.substr(0, 300);
    }
    ::close(master);
    EXPECT_TRUE(asked) << "less never showed the text";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A terminal named by the user that does not exist, and no other terminal
// that opens: the viewer says why on standard error and ends with status 3,
// and the program shows the instruction in its own viewer under its title.
TEST_F(ReadmeViewerTest, NoTerminalAtAllLeavesTheTextToTheProgramsOwnViewer) {
    fs::copy_file(DEMO / "instruct.mnu", folder / "instruct.mnu");
    // Terminals that cannot open a window, in place of the desktop's.
    fs::create_directory(folder / "bin");
    for (const char* name : {"x-terminal-emulator", "xterm"}) {
        std::ofstream(folder / "bin" / name) << "#!/bin/sh\nexit 1\n";
        fs::permissions(folder / "bin" / name, fs::perms::owner_all);
    }
    const std::string path = getenv("PATH");
    setenv("PATH", ((folder / "bin").string() + ":" + path).c_str(), 1);
    setenv("SUBSTATIONS_TERMINAL", "no-such-terminal", 1);
    const int saved = ::dup(2);
    const int err = ::open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    std::string frame;
    int read = 0;
    backend.onKeyRead([&](KeyCode) {
        if (++read == 3) frame = screenText(1);  // the first key the viewer reads
    });
    keys("<Tab><Enter><Esc><Esc>");
    runProgram();
    ::dup2(saved, 2);
    ::close(saved);
    ::close(err);
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(readFile("err.txt").find(
                  u8s(u8"терминал no-such-terminal (SUBSTATIONS_TERMINAL) не найден")),
              std::string::npos);
    EXPECT_NE(frame.find(" Вывод в ремонт трансформатора "_cp), std::string::npos) << frame;
}
