// The program entry: the command line and the data folder, the SDL back-end
// below the system, then the main screen.
#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/start_folder.h"
#include "platform/utf8_literal.h"
#include "shell/main_screen.h"
#include "shell/startup.h"

namespace {

// The console when there is one; a message box for a start from the desktop.
void tell(const std::string& utf8, bool isError) {
    if (!writeToConsole(utf8, isError)) showStartupMessage(utf8);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parseCommandLine(commandLineArguments(argc, argv));
    switch (line.action) {
        case CommandLine::HELP:
            tell(usageText(), false);
            return 0;
        case CommandLine::VERSION:
            tell(std::string("substations ") + SUBSTATIONS_VERSION + "\n", false);
            return 0;
        case CommandLine::WRONG:
            tell("substations: " + line.problem + "\n" + usageText(), true);
            return 2;
        case CommandLine::RUN:
            break;
    }
    int status = 0;
    std::string notice;
    const StartFolder folder = settleDataFolder(line, status, notice);
    if (folder == StartFolder::LEAVE) return status;

    SdlBackend sdl;
    if (!sdl.open()) {
        showWindowFailure(
            u8s(u8"Окно программы не открывается. Запустите программу на рабочем столе."));
        return 1;
    }
    setBackend(&sdl);
    if (folder == StartFolder::ASK_IN_WINDOW && !chooseFolderOnTextScreen(notice)) {
        setBackend(nullptr);
        return 0;
    }
    rememberFolder(currentFolder());
    status = runProgram();
    setBackend(nullptr);
    return status;
}
