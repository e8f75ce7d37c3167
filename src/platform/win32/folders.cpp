// Folders on Windows, for the history's folder. Paths are the
// file layer's UTF-8; "/" and "\" both part their names.
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/win32/win32_names.h"

namespace {

int fail() {
    errno = win32::errnoOf(GetLastError());
    return 0;
}

}  // namespace

int makeFolderAtPath(const std::string& path, bool* made) {
    const std::wstring name = win32::widen(path);
    if (made) *made = false;
    if (CreateDirectoryW(name.c_str(), nullptr)) {
        if (made) *made = true;
        return 1;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return fail();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 1;
    errno = ENOTDIR;
    return 0;
}

int removeFolderAtPath(const std::string& path) {
    return RemoveDirectoryW(win32::widen(path).c_str()) ? 1 : fail();
}

int listFolderAtPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    WIN32_FIND_DATAW data;
    const std::wstring pattern = win32::widen((path.empty() ? std::string(".") : path) + "\\*");
    const HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : fail();
    do {
        const std::string name = win32::narrow(data.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(h, &data));
    const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    if (!whole) errno = win32::errnoOf(GetLastError());
    FindClose(h);
    return whole ? 1 : 0;
}

namespace file_system {

bool seekOpenFile(int fd, long long offset) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), to, nullptr,
                            FILE_BEGIN) != 0;
}

}  // namespace file_system
