// A program is started the way a shell with job control starts one: fork,
// a process group of its own, the terminal handed over in the child before
// exec, and a pipe closed on exec through which the child tells why exec
// failed. Only what is safe after fork in a program with threads runs in the
// child.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/backend.h"

extern char** environ;

namespace {

// Only scripts that name their interpreter and ELF programs are started: a
// file without either is a program of another system (a DOS .com file has no
// header at all), which exec would refuse or hand to an emulator.
bool looksRunnable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;  // exec answers for a file that can't be read
    unsigned char head[4] = {};
    ssize_t n = 0;
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
    return n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// The terminal this program runs in the foreground of, or -1.
int foregroundTerminal() {
    if (!::isatty(STDIN_FILENO)) return -1;
    return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp() ? STDIN_FILENO : -1;
}

// Makes `group` the terminal's foreground group. A process outside the
// foreground that does so is sent SIGTTOU, which would stop it.
void giveTerminal(int terminal, pid_t group) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTTOU, &ignore, &previous);
    ::tcsetpgrp(terminal, group);
    ::sigaction(SIGTTOU, &previous, nullptr);
}

[[noreturn]] void runChild(const char* path, char* const argv[], int terminal, int report) {
    ::setpgid(0, 0);
    if (terminal >= 0) giveTerminal(terminal, ::getpid());
    // The program's own signal handlers are gone with exec; a signal mask
    // or an ignored SIGPIPE would stay, so they are put back to the default.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(path, argv, environ);
    const int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Whether the child has ended; never waits. Its exit status goes to
// `exitStatus` when it ended by itself.
bool hasEnded(pid_t child, int terminal, int* exitStatus = nullptr) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG | WUNTRACED);
    if (done == child && WIFSTOPPED(status)) {
        const int signal = WSTOPSIG(status);
        if (terminal < 0 && (signal == SIGTTIN || signal == SIGTTOU)) {
            // It wants a terminal this program can't give it (started in
            // the background): it could only wait for ever, so it is ended.
            ::kill(-child, SIGTERM);
        } else if (terminal >= 0) {
            // Stopped from the terminal (Ctrl-Z in a pager): nobody else
            // would ever resume it, so it goes on where it was.
            giveTerminal(terminal, child);
        }
        ::kill(-child, SIGCONT);
        return false;
    }
    if (done == child && exitStatus != nullptr && WIFEXITED(status))
        *exitStatus = WEXITSTATUS(status);
    return done == child || (done < 0 && errno != EINTR);
}

long long nowMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// About 20 ms with the window kept drawn. The back-end may come back early
// (an event, or no window at all); the rest is slept.
void pauseAWhile() {
    const long long start = nowMs();
    backend().idle(20);
    const long long left = 20 - (nowMs() - start);
    if (left > 0) ::usleep(useconds_t(left * 1000));
}

// Waits for the child for up to `ms` milliseconds. True when it has ended.
bool waitFor(pid_t child, int ms) {
    const long long deadline = nowMs() + ms;
    while (nowMs() < deadline) {
        if (hasEnded(child, -1)) return true;
        pauseAWhile();
    }
    return hasEnded(child, -1);
}

}  // namespace

ProgramRun runProgramAndWait(const std::string& program,
                             const std::vector<std::string>& arguments) {
    if (::access(program.c_str(), F_OK) != 0) return PROGRAM_NOT_STARTED;
    if (!looksRunnable(program)) return PROGRAM_NOT_RUNNABLE_HERE;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return PROGRAM_NOT_STARTED;
    const int terminal = foregroundTerminal();
    termios settings{};
    const bool haveSettings = terminal >= 0 && ::tcgetattr(terminal, &settings) == 0;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return PROGRAM_NOT_STARTED;
    }
    if (child == 0) runChild(program.c_str(), argv.data(), terminal, report[1]);

    // Both sides set the group and the terminal, so that neither depends on
    // which of them runs first.
    ::setpgid(child, child);
    if (terminal >= 0) giveTerminal(terminal, child);
    ::close(report[1]);
    int error = 0;
    ssize_t n = 0;
    do n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);

    ProgramRun result = PROGRAM_RAN;
    if (n == sizeof error) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result = error == ENOEXEC || error == EACCES || error == EPERM ? PROGRAM_NOT_RUNNABLE_HERE
                                                                       : PROGRAM_NOT_STARTED;
    } else {
        // Waits until the child has ended or the user asks to quit.
        bool ended = false;
        int exitStatus = -1;
        for (;;) {
            ended = hasEnded(child, terminal, &exitStatus);
            if (ended || backend().quitRequested()) break;
            pauseAWhile();
        }
        if (ended && exitStatus == PROGRAM_SHOWED_NOTHING_STATUS) result = PROGRAM_SHOWED_NOTHING;
        if (!ended) {
            ::kill(-child, SIGTERM);
            ::kill(-child, SIGCONT);  // a stopped group must run to see it
            if (!waitFor(child, QUIT_GRACE_MS)) {
                ::kill(-child, SIGKILL);
                int status = 0;
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
            }
        }
    }

    if (terminal >= 0) {
        giveTerminal(terminal, ::getpgrp());
        // A program ended by force leaves the terminal as it had set it.
        if (haveSettings) ::tcsetattr(terminal, TCSADRAIN, &settings);
    }
    return result;
}
