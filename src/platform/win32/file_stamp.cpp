// The stamp of a name on Windows: one attribute query, which a share answers
// from the redirector's cache while that is young. The file index is not
// asked: it would take opening the file, which a share counts as more than
// a look; the time (to 100 ns on NTFS and on SMB) and the size tell a save.
#include "platform/file_stamp.h"

#include <windows.h>

#include "platform/win32/win32_names.h"

namespace file_stamp {

FileStamp lookAtStamp(const std::string& path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::widen(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        stamp.found = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                          ? Found::MISSING
                          : Found::UNREACHABLE;
        return stamp;
    }
    const bool regular =
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    stamp.found = regular ? Found::FILE : Found::NOT_FILE;
    stamp.size = (long long)((unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow);
    // 100-nanosecond ticks since 1601.
    const unsigned long long ticks = (unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32 |
                                     data.ftLastWriteTime.dwLowDateTime;
    stamp.modifiedNs = (long long)(ticks - 116444736000000000ULL) * 100LL;
    return stamp;
}

}  // namespace file_stamp
