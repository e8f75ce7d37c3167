// Files outside the data folder on Windows. Some libraries (fontconfig,
// FreeType, libxlsxwriter) open files only by names in the ANSI code page; a
// path that the code page cannot spell is given to them by its short name,
// which every code page can.
#include "platform/system_files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <shlobj.h>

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

std::wstring programFolder() {
    const std::wstring exe = win32::programPath();
    const size_t slash = exe.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : exe.substr(0, slash);
}

// fontconfig's cache, in the user's local application data beside the
// program's own settings, made where it is missing. Empty where there is
// none.
std::string fontCacheFolder() {
    wchar_t* local = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local) != S_OK) {
        CoTaskMemFree(local);
        return "";
    }
    std::wstring folder = std::wstring(local) + L"\\substations";
    CoTaskMemFree(local);
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\fontconfig";
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY) == 0) return "";
    bool lost = false;
    return ansiPath(folder, lost);
}

HANDLE openForIdentity(const std::string& path) {
    return CreateFileW(win32::widen(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

bool sameExistingFile(const std::string& a, const std::string& b) {
    // The file's identity on its volume.
    const HANDLE first = openForIdentity(a);
    if (first == INVALID_HANDLE_VALUE) return false;
    const HANDLE second = openForIdentity(b);
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    const bool same = second != INVALID_HANDLE_VALUE && GetFileInformationByHandle(first, &x) &&
                      GetFileInformationByHandle(second, &y) &&
                      x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
                      x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
    CloseHandle(first);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    return same;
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

BundledFonts bundledFonts() {
    bool lost = false;
    return {ansiPath(programFolder() + L"\\fonts", lost), fontCacheFolder()};
}
