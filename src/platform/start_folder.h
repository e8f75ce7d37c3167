#pragma once
// What the program needs of the system before its window opens: its command
// line, the console it was started from, messages about a start that cannot
// go on, the data folder it goes into, the folder it used last time (kept per
// user where the system keeps such things) and the desktop's own folder
// chooser. Paths here are UTF-8 whatever the system's own encoding.
#include <string>
#include <vector>

// The command line's arguments after the program's name. On Windows they are
// read from the system as UTF-16, so that names the ANSI code page cannot
// spell arrive whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Writes the text to the console the program was started from: standard
// output or standard error when they go somewhere, else (a Windows program
// of the desktop started from a console) the console of the program that
// started it. Russian text shows as Russian there. False when there is no
// console at all.
bool writeToConsole(const std::string& utf8, bool toError);

// Makes the console the program was started from show the UTF-8 text that
// it writes to standard output and standard error (on Windows a console
// shows its own code page, 866 on a Russian one, until told otherwise; it is
// set back when the program ends).
void showUtf8OnConsole();

// Tells the user why the program cannot start or go on: a message box on
// Windows (or standard error when that goes to a file or a pipe, so that a
// script is not stopped by a box), standard error elsewhere.
void showStartupMessage(const std::string& utf8);

// Tells the user that the window cannot be opened. The window back-end has
// already said why on standard error; where that reaches nobody (a Windows
// program of the desktop) a message box says it once more.
void showWindowFailure(const std::string& utf8);

// What a folder named by the user turned out to be.
enum class FolderState {
    USABLE,        // a folder whose files can be listed
    MISSING,       // nothing of that name (or a drive or share that is not there)
    NOT_A_FOLDER,  // a file or a device
    UNREADABLE,    // a folder this user may not look into
};
FolderState folderState(const std::string& path);

// Makes the folder the current directory, where the data files are found.
bool enterFolder(const std::string& path);
// The current directory as a full path, "" when it cannot be had.
std::string currentFolder();
// Whether two paths name the same folder (the same file system object).
bool sameFolder(const std::string& a, const std::string& b);
// Whether the folder holds a register (stations.x in any case).
bool folderHasRegister(const std::string& path);
// Whether the folder holds data: a register or a scheme (N.emp), in any case.
bool folderHasData(const std::string& path);
// Whether a file's name is a scheme's: a number and ".emp", in any case.
bool isSchemeFileName(const std::string& name);
// Whether the user chose the folder a start without a folder argument began
// in, so that it is the data folder whatever it holds: a terminal's current
// folder on Linux. Not so on Windows, where a console's folder, a shortcut's
// working folder and a file manager's are all one to the program; nor for a
// folder a desktop starts every program in (the home folder, the program's
// own folder, the root), nor where the desktop menu's entry started the
// program (it says so in SUBSTATIONS_FROM_MENU).
bool startFolderChosenByUser(const std::string& path);

// The data folder used last time, "" when none is remembered.
std::string rememberedFolder();
// Keeps the folder for the next start; false when it could not be written.
bool rememberFolder(const std::string& path);

enum class ChooserAnswer {
    CHOSEN,      // the user picked a folder (or answered yes)
    CANCELLED,   // the user closed the dialog (or answered no)
    NO_CHOOSER,  // the desktop has no dialog this program can use
};
// The desktop's own folder chooser with the question as its title. It opens
// where `start` is, when that exists.
ChooserAnswer chooseFolderNatively(const std::string& question, const std::string& start,
                                   std::string& chosen);
// The desktop's own yes/no question.
ChooserAnswer askNatively(const std::string& question);
// The desktop's own message box with the text (a warning).
ChooserAnswer tellNatively(const std::string& text);
