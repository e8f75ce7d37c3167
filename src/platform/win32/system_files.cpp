// Files outside the data folder on Windows. libxlsxwriter opens files only
// by names in the ANSI code page; a path that the code page cannot spell is
// given to it by its short name, which every code page can.
#include "platform/system_files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cctype>
#include <cerrno>

#include "platform/files.h"
#include "platform/win32/win32_names.h"

namespace {

// The path in the ANSI code page; `lost` when the code page cannot spell it.
std::string ansiName(const std::wstring& wide, bool& lost) {
    BOOL missing = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0,
                                      nullptr, &missing);
    std::string out(size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), n, nullptr,
                        &missing);
    out.resize(out.find('\0'));
    lost = missing != FALSE;
    return out;
}

// The path as an ANSI-only library opens it: by its own name where the code
// page spells it, else by its short name. `lost` when neither can be spelt.
std::string ansiPath(const std::wstring& path, bool& lost) {
    std::string ansi = ansiName(path, lost);
    if (!lost) return ansi;
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), shortName.data(), DWORD(shortName.size()));
    if (n == 0 || n >= shortName.size()) return ansi;
    shortName.resize(n);
    return ansiName(shortName, lost);
}

}  // namespace

const char* pathSeparators() {
    return "/\\";
}

std::string fileNameAsOpened(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    name = name.substr(0, name.find(':'));
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    return name;
}

int newFileMode() {
    return 0644;
}

int makeTemporaryFile(const char* prefix, std::string& path) {
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(DWORD(folder.size()), folder.data());
    std::wstring name(MAX_PATH + 1, L'\0');
    if (n == 0 || n > folder.size() ||
        GetTempFileNameW(folder.c_str(), win32::widen(prefix).c_str(), 0, name.data()) == 0) {
        errno = EACCES;
        return 0;
    }
    name.resize(name.find(L'\0'));
    path = win32::narrow(name);
    return 1;
}

int makeTemporaryFileForLibrary(std::string& path, std::string& forLibrary) {
    if (!makeTemporaryFile("ssx", path)) return 0;
    bool lost = false;
    forLibrary = ansiPath(win32::widen(path), lost);
    if (lost) {
        fileOps().unlink(path.c_str());
        errno = ENAMETOOLONG;
        return 0;
    }
    return 1;
}

std::string_view carriedFont(const char* fileName) {
    // The fonts are resources of the program's own file (RCDATA, named by
    // the font file's name in capitals with "_" for "." and "-"), mapped with
    // it: nothing is copied or opened.
    std::wstring name;
    for (const char* c = fileName; *c != 0; ++c)
        name +=
            *c == '.' || *c == '-' ? L'_' : wchar_t(std::toupper(static_cast<unsigned char>(*c)));
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(self, name.c_str(), MAKEINTRESOURCEW(10));
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(self, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {static_cast<const char*>(bytes), SizeofResource(self, found)};
}
