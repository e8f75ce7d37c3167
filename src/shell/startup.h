#pragma once
// The program's start: what its command line asks for, and which data folder
// it works on. A folder named on the command line (a folder dropped on the
// program, a shortcut with a folder) is taken as it is; a start in a folder
// the user went to (a terminal on Linux) keeps that folder, as the program
// always did; so does a start in a folder that holds data. Any other start
// (the home folder, the program's own folder, the desktop menu, and every
// start on Windows, where the program cannot tell who chose its folder)
// opens the folder of the last run, or asks for one. Nothing is made in a
// folder the user did not name or confirm.
#include <string>
#include <vector>

#include "platform/start_folder.h"

struct CommandLine {
    enum Action { RUN, HELP, VERSION, WRONG } action = RUN;
    std::string folder;   // UTF-8; empty when none was named
    std::string problem;  // for WRONG: what is wrong, a line in Russian
};
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The --help text, in Russian, UTF-8.
std::string usageText();

// Why the folder cannot be the data folder, a sentence in Russian (UTF-8);
// empty for a usable one.
std::string folderProblem(FolderState state, const std::string& path);

enum class StartFolder {
    ENTERED,        // the data folder is the current directory now
    ASK_IN_WINDOW,  // no dialog of the desktop: ask on the program's own screen
    LEAVE,          // the program ends with `status`
};
// Settles the data folder before the window opens. For ASK_IN_WINDOW,
// `notice` holds what the user must be told first (a remembered folder that
// is gone), or is empty.
StartFolder settleDataFolder(const CommandLine& line, int& status, std::string& notice);

// The choice on the program's text screen: the path typed in a prompt, a
// folder without a register confirmed first. False when the user gave up.
bool chooseFolderOnTextScreen(const std::string& notice);
