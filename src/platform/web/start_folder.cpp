// A page is started by the browser, not from a command line or a console,
// and its data folder is the one the page loaded before the program starts
// (web/data.js), in the page's memory: there is no start folder to settle,
// nothing is remembered from one visit to the next here, and the page's own
// buttons are its folder chooser. What the start of the desktop program asks
// is answered as a page has it.
#include "platform/start_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

std::vector<std::string> commandLineArguments(int, char**) {
    return {};
}

bool writeToConsole(const std::string&, bool) {
    return false;
}

void showUtf8OnConsole() {}

// Into the browser's console, for whoever looks there.
void showStartupMessage(const std::string& utf8) {
    std::fprintf(stderr, "substations: %s\n", utf8.c_str());
}

void showWindowFailure(const std::string&) {}

std::string currentFolder() {
    std::error_code error;
    const std::u8string folder = std::filesystem::current_path(error).u8string();
    return std::string(folder.begin(), folder.end());
}

// The page's one folder is there while the page lives; no other is.
FolderState folderState(const std::string& path) {
    return path == currentFolder() ? FolderState::USABLE : FolderState::MISSING;
}

bool enterFolder(const std::string& path) {
    return path == currentFolder();
}

bool sameFolder(const std::string& a, const std::string& b) {
    return a == b;
}

bool folderHasRegister(const std::string& path) {
    return path == currentFolder() && dataFileExists("stations.x");
}

bool folderHasData(const std::string& path) {
    if (folderHasRegister(path)) return true;
    if (path != currentFolder()) return false;
    for (const std::string& name : file_system::namesIn(""))
        if (isSchemeFileName(name)) return true;
    return false;
}

bool startFolderChosenByUser(const std::string&) {
    return true;
}

std::string rememberedFolder() {
    return {};
}

bool rememberFolder(const std::string&) {
    return false;
}

ChooserAnswer chooseFolderNatively(const std::string&, const std::string&, std::string&) {
    return ChooserAnswer::NO_CHOOSER;
}

ChooserAnswer askNatively(const std::string&) {
    return ChooserAnswer::NO_CHOOSER;
}

ChooserAnswer tellNatively(const std::string&) {
    return ChooserAnswer::NO_CHOOSER;
}
