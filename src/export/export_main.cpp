// substations-export: pictures and card tables of scheme files, for paper,
// documents and spreadsheets, without opening the program.
#include <string>
#include <vector>

#include "export/export_command.h"
#include "platform/start_folder.h"

int main(int argc, char** argv) {
    // The arguments in UTF-8 on every system (read as UTF-16 on Windows), as
    // the file code takes them; the messages, UTF-8, shown as such.
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    showUtf8OnConsole();
    return runExport(int(arguments.size()), pointers.data(), stderr);
}
