// A small Windows program for the tests of the Windows layer. Run as
// readme.exe it writes down its arguments, one a line after their count
// (viewer.log); run as "lock_holder NAME" it takes the data file's lock, says
// so with the file "locked" and holds it until the file "release" appears.
// Given "nowhere.txt" to show, it ends as a viewer that found nowhere to show
// it does.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

bool exists(const char* name) {
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

std::string narrow(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::string self = narrow(argv[0]);
    if (argc == 3 && narrow(argv[1]) == "lock") {
        if (lockDataFile(narrow(argv[2]).c_str()) != LockResult::TAKEN) return 2;
        std::fclose(std::fopen("locked", "w"));
        for (int i = 0; i < 1000 && !exists("release"); ++i) Sleep(10);
        return 0;
    }
    std::FILE* log = std::fopen("viewer.log", "wb");
    std::fprintf(log, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fprintf(log, "%s\n", narrow(argv[i]).c_str());
    std::fclose(log);
    // A viewer that found nowhere to show the text says so by its status.
    return argc == 2 && narrow(argv[1]) == "nowhere.txt" ? 3 : 0;
}
