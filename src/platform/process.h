#pragma once
// Running another program and waiting for it.
#include <string>
#include <vector>

// What became of a program that was to be run. The values 0 and 1 keep the
// meaning of the old yes/no answer: 1 when it ran.
enum ProgramRun : int {
    // It could not be started: the file is missing, or the system lacked the
    // resources to start it. Nothing ran.
    PROGRAM_NOT_STARTED = 0,
    // It was started and has ended, by itself or because the user asked to
    // quit meanwhile.
    PROGRAM_RAN = 1,
    // The file is there but is not a program this system can start: it may
    // not be executed, or it is made for another system (a 16-bit DOS
    // program; anything the system answers with "exec format error"). It is
    // judged by what the system answers and by the file's first bytes, so a
    // foreign binary is never handed to an emulator the system may have
    // registered for it. Nothing ran; the caller may do the job itself.
    PROGRAM_NOT_RUNNABLE_HERE = 2,
    // It ran and ended with PROGRAM_SHOWED_NOTHING_STATUS: a viewer's way of
    // saying it found nowhere to show the text (no terminal window could be
    // opened). The caller may do the job itself.
    PROGRAM_SHOWED_NOTHING = 3,
};
constexpr int PROGRAM_SHOWED_NOTHING_STATUS = 3;

// How long a program that was asked to end may take before it is ended by
// force.
constexpr int QUIT_GRACE_MS = 2000;

// Starts `program` with the arguments, each passed as exactly one argument
// and never through a shell, in the current directory, and waits until it
// has ended. While it runs the window keeps being drawn and keys typed into it
// are dropped.
//
// The program runs as a group of its own together with whatever it starts
// (a process group on POSIX systems, a job on Windows). When this program
// was started in the foreground of a terminal, the terminal is handed to the
// group while it runs (so that a pager it starts can read the keyboard) and
// taken back, with its settings as they were, when it has ended.
//
// When the user asks to quit meanwhile (the window is closed, SIGTERM), the
// whole group is asked to end (SIGTERM), and what is left of it after
// QUIT_GRACE_MS is ended by force (SIGKILL): the call returns PROGRAM_RAN
// within about QUIT_GRACE_MS of the request, even when the program ignores
// the request. A group left running after its first program ended by itself
// is not touched.
ProgramRun runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);
