// The data folder's files on Windows. Names go to the file system through the
// wide-character calls, code page 866 turned into UTF-16; the names the file
// layer hands around (resolveDataFile, FileOps) are UTF-8. Windows finds a
// name in any case by itself, Cyrillic included. Every call below the data
// files goes through one FileOps object, as on the other systems, so that
// tests can make any of them fail; its descriptors are the C library's, each
// owning one Windows handle. A look at a data file's name goes through it
// too, and a failed look keeps its own error: a name that cannot be looked
// at is never missing.
//
// The save itself is the portable one (save_policy.cpp); what Windows gives
// it: FlushFileBuffers as the flush, MoveFileEx (replacing, write-through)
// as the rename, hard links where NTFS has them, and the file flushed once
// more under its own name after a rename, which on FAT and shares is what
// puts the new folder entry on the disk.
//
// Locks are LockFileEx locks on one byte far beyond the end of a lock file
// beside the data file, so that they never stop anyone reading; temporary
// and lock files carry the computer's name and the process id of their maker
// (file_names.h), and are hidden.
// Symbolic links are left to Windows: opening one reads through it, and a
// save replaces the link by a file.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_common.h"
#include "platform/win32/win32_names.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace win32 {

// The C library's error number closest to a Windows error, so that callers
// see the same errors on every system.
int errnoOf(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_LOCK_VIOLATION:
            return EAGAIN;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_FUNCTION:
        case ERROR_INVALID_PARAMETER:
        case ERROR_NOT_SUPPORTED:
            return ENOSYS;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        default:
            return EIO;
    }
}

}  // namespace win32

namespace {

using win32::errnoOf;

int failWithLastError() {
    errno = errnoOf(GetLastError());
    return -1;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The program's own temporary and lock files are hidden, so that Explorer
// shows the data files only. A file renamed from one kind of name to the
// other (a temporary file into the data file's place) takes the look of its
// new name.
bool isOwnFile(const std::wstring& path) {
    const std::string utf8 = win32::narrow(path);
    const size_t slash = utf8.find_last_of("\\/");
    const std::string_view name =
        std::string_view(utf8).substr(slash == std::string::npos ? 0 : slash + 1);
    return name.starts_with(TEMP_PREFIX) || name.starts_with(LOCK_PREFIX);
}

void showAsItsName(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    const DWORD wanted =
        isOwnFile(path) ? (a | FILE_ATTRIBUTE_HIDDEN) : (a & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
    if (wanted != a) SetFileAttributesW(path.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

int FileOps::open(const char* path, int flags, int /*mode*/) {
    const std::wstring name = win32::widen(path);
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD desired = GENERIC_READ;
    if (access == O_WRONLY) desired = GENERIC_WRITE;
    if (access == O_RDWR) desired = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (flags & O_CREAT)
        disposition =
            (flags & O_EXCL) ? CREATE_NEW : ((flags & O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS);
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    // Another program may read, write, rename or delete the file while it is
    // open here, as on the other systems; the saves rely on renaming over a
    // file that a second copy of the program has open for reading.
    const HANDLE h = CreateFileW(
        name.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        disposition,
        (flags & O_CREAT) && isOwnFile(name) ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL,
        nullptr);
    if (h == INVALID_HANDLE_VALUE) return failWithLastError();
    // Only files on disk: a name that reaches a device (a console, a port, a
    // pipe) is refused.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        errno = EACCES;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h),
                                   (access == O_RDONLY ? _O_RDONLY : 0) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

long FileOps::read(int fd, void* buffer, size_t length) {
    DWORD done = 0;
    const DWORD chunk = length > 0x40000000 ? 0x40000000 : DWORD(length);
    if (!ReadFile(handleOf(fd), buffer, chunk, &done, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) return 0;
        return failWithLastError();
    }
    return long(done);
}

long FileOps::write(int fd, const void* buffer, size_t length) {
    DWORD done = 0;
    const DWORD chunk = length > 0x40000000 ? 0x40000000 : DWORD(length);
    if (!WriteFile(handleOf(fd), buffer, chunk, &done, nullptr)) return failWithLastError();
    return long(done);
}

int FileOps::fsync(int fd) {
    return FlushFileBuffers(handleOf(fd)) ? 0 : failWithLastError();
}

int FileOps::rename(const char* from, const char* to) {
    const std::wstring target = win32::widen(to);
    if (!MoveFileExW(win32::widen(from).c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // A file that another program has open without letting it be
        // renamed (a virus scanner looking at a new file, for a moment) is
        // busy, as on a share that keeps these rules: the save waits a
        // little for it. So is a data file that another copy is reading,
        // which Windows refuses to replace as "access denied" although the
        // file itself may be replaced.
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(target.c_str());
        const bool replaceable =
            attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
        if (error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && replaceable)) {
            errno = EBUSY;
            return -1;
        }
        SetLastError(error);
        return failWithLastError();
    }
    showAsItsName(target);
    return 0;
}

int FileOps::close(int fd) {
    if (_close(fd) != 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int FileOps::unlink(const char* path) {
    return DeleteFileW(win32::widen(path).c_str()) ? 0 : failWithLastError();
}

int FileOps::link(const char* from, const char* to) {
    const std::wstring target = win32::widen(to);
    if (!CreateHardLinkW(target.c_str(), win32::widen(from).c_str(), nullptr))
        return failWithLastError();
    // Both names are one file with one set of attributes: a data file made
    // from a hidden temporary file of ours is shown again. A second name of
    // our own given to a data file leaves it as it is.
    if (!isOwnFile(target)) showAsItsName(target);
    return 0;
}

// Windows files have no POSIX owner to keep.
int FileOps::fchown(int, int, int) {
    errno = ENOSYS;
    return -1;
}
int FileOps::fchmod(int fd, int mode) {
    // The one permission Windows keeps: the read-only attribute.
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(handleOf(fd), FileBasicInfo, &info, sizeof info))
        return failWithLastError();
    if (mode & 0222)
        info.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
    else
        info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handleOf(fd), FileBasicInfo, &info, sizeof info)
               ? 0
               : failWithLastError();
}

int FileOps::ftruncate(int fd, long long length) {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &info, sizeof info)
               ? 0
               : failWithLastError();
}

long FileOps::writeAt(int fd, const void* buffer, size_t length, long long offset) {
    const HANDLE h = handleOf(fd);
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(h, zero, &position, FILE_CURRENT)) return failWithLastError();
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    const DWORD chunk = length > 0x40000000 ? 0x40000000 : DWORD(length);
    const bool ok = WriteFile(h, buffer, chunk, &done, &at);
    const DWORD error = GetLastError();
    SetFilePointerEx(h, position, nullptr, FILE_BEGIN);
    if (!ok) {
        errno = errnoOf(error);
        return -1;
    }
    return long(done);
}

int FileOps::lockFile(int fd) {
    // One byte far past any end: held by this handle, seen by every other
    // handle and, through the network redirector, by other machines, and it
    // stops nobody from reading or writing the file.
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(handleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = GetLastError();
    errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : errnoOf(error);
    return -1;
}

int FileOps::lookAt(const char* path, FileLook& look) {
    look = {};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::widen(path).c_str(), GetFileExInfoStandard, &data))
        return failWithLastError();
    look.regular =
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    look.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    look.size = (long long)((unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow);
    // 100-nanosecond ticks since 1601.
    const unsigned long long ticks = (unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32 |
                                     data.ftLastWriteTime.dwLowDateTime;
    look.modified = (long long)(ticks / 10000000ULL) - 11644473600LL;
    return 0;
}

namespace file_system {

bool lockHeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES;
}

}  // namespace file_system

namespace {

// Flushes the file under its final name: on file systems that keep a file's
// size and place in its folder entry (FAT) and on network shares, this is
// what puts the renamed entry on the disk.
bool flushUnderName(const std::string& path) {
    const int fd = fileOps().open(path.c_str(), O_RDWR, 0);
    if (fd < 0) return false;
    const bool ok = flushFile(fd);
    return fileOps().close(fd) == 0 && ok;
}

// The folder part of a path, up to and with its last separator; empty for
// a name of the current folder.
std::string folderPrefixOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name the file layer may hand to the file system: one that Windows can
// hold as a file of the data folder.
bool usable(const char* name) {
    return win32::isPlainFileName(cp866ToUtf8(name));
}

}  // namespace

namespace file_system {

// Opens an existing plain file on disk (FileOps::open refuses devices).
// A name that cannot be looked at keeps the look's own error: it is not
// missing.
int openRegular(const std::string& path, int flags) {
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) != 0) return -1;
    if (!look.regular) {
        errno = EINVAL;
        return -1;
    }
    return fileOps().open(path.c_str(), flags, 0);
}

// Windows' redirector asks the server for a file's length when it is opened.
void freshenLength(const std::string&) {}

long long sizeOfOpen(int fd) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handleOf(fd), &size) ? (long long)size.QuadPart : -1;
}

// Links are left to Windows: the name is the place.
bool placeOf(const std::string& path, Place& place) {
    place.prefix = folderPrefixOf(path);
    place.folder = place.prefix.empty() ? std::string(".") : place.prefix;
    place.name = path.substr(place.prefix.size());
    place.path = path;
    return true;
}

// Windows keeps no POSIX owner and no mode but the read-only attribute, which
// a file that is saved does not have.
int lookAtTarget(const Place& place, int, Target& target) {
    target = {};
    const DWORD a = GetFileAttributesW(win32::widen(place.path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        errno = errnoOf(GetLastError());
        return errno == ENOENT ? 0 : -1;
    }
    target.exists = true;
    target.regular = (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    target.readOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
    return 0;
}

bool flushAfterRename(const Place& place) {
    return flushUnderName(place.path);
}

std::vector<std::string> namesIn(const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(win32::widen(prefix + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(win32::narrow(data.cFileName));
    while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

std::vector<std::string> folderPrefixesOfLinks() {
    return {};
}

}  // namespace file_system

namespace {

// Lock files are opened and closed by the system's calls themselves, outside
// the saves that tests make fail; only the lock goes through FileOps.
int openForLock(const std::string& path, bool create) {
    return systemFileOps().open(path.c_str(), O_RDWR | (create ? O_CREAT | O_EXCL : 0), 0);
}

// The identity of a file on its volume, as two names of one file share it.
bool identityOfHandle(HANDLE h, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return false;
    identity = {info.dwVolumeSerialNumber,
                (unsigned long long)info.nFileIndexHigh << 32 | info.nFileIndexLow};
    return true;
}

}  // namespace

namespace file_system {

int openLockFile(const std::string& path, bool create) {
    int fd = -1;
    // A lock file that its holder is deleting refuses every open for a
    // moment.
    retryWhileBusy([&] { return (fd = openForLock(path, create)) >= 0; },
                   [&](int error) {
                       FileLook look;
                       return error == EACCES && systemFileOps().lookAt(path.c_str(), look) == 0;
                   },
                   10, 20);
    if (fd < 0) return -1;
    FileLook look;
    const bool looked = systemFileOps().lookAt(path.c_str(), look) == 0;
    if (!looked || !look.regular) {
        const int error = looked ? EINVAL : errno;
        systemFileOps().close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void closeLockFile(int fd) {
    systemFileOps().close(fd);
}

long readLockFile(int fd, char* buffer, size_t length) {
    OVERLAPPED at{};
    DWORD n = 0;
    if (!ReadFile(handleOf(fd), buffer, DWORD(length), &n, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return long(n);
}

bool writeLockFile(int fd, const std::string& text) {
    const bool ok = systemFileOps().ftruncate(fd, 0) == 0 &&
                    systemFileOps().writeAt(fd, text.data(), text.size(), 0) == long(text.size());
    FlushFileBuffers(handleOf(fd));
    return ok;
}

bool identityOf(int fd, FileIdentity& identity) {
    return identityOfHandle(handleOf(fd), identity);
}

bool identityOf(const std::string& path, FileIdentity& identity) {
    // Opened for no access, which also opens a folder, and never refused
    // by a program that holds the file open.
    const HANDLE h = CreateFileW(win32::widen(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = identityOfHandle(h, identity);
    CloseHandle(h);
    return ok;
}

bool removeName(const std::string& path) {
    return DeleteFileW(win32::widen(path).c_str()) != 0;
}

bool usableName(const char* name) {
    return usable(name);
}

std::string lockFileOf(const char* name, std::string& dataPath) {
    dataPath = resolveDataFile(name);
    // Nothing is made beside a name that cannot be looked at.
    FileLook look;
    if (fileOps().lookAt(dataPath.c_str(), look) != 0) {
        if (errno != ENOENT) return {};
    } else if (!look.regular) {
        errno = EINVAL;
        return {};
    }
    return std::string(LOCK_PREFIX) + dataPath;
}

}  // namespace file_system

std::string resolveDataFile(const char* name) {
    const std::string wanted = cp866ToUtf8(name);
    if (!win32::isPlainFileName(wanted)) return wanted;
    // The folder's listing gives the name as the disk spells it, which a
    // rewrite keeps.
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(win32::widen(wanted).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return wanted;
    FindClose(h);
    const std::string onDisk = win32::narrow(data.cFileName);
    return onDisk.empty() ? wanted : onDisk;
}

// Windows finds a name in any case; a share of a server that tells case
// apart may still list two spellings of it, which the search then gives one
// after the other.
std::vector<std::string> dataFileSpellings(const char* name) {
    std::vector<std::string> all;
    const std::string wanted = cp866ToUtf8(name);
    if (!win32::isPlainFileName(wanted)) return all;
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(win32::widen(wanted).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return all;
    do all.push_back(win32::narrow(data.cFileName));
    while (FindNextFileW(h, &data));
    FindClose(h);
    std::sort(all.begin(), all.end());
    return all;
}

std::string findFileInFolder(const std::string& folder, const std::string& name) {
    const std::string prefix = folder.empty() || folder == "."                 ? std::string()
                               : folder.back() == '/' || folder.back() == '\\' ? folder
                                                                               : folder + "\\";
    if (!win32::isPlainFileName(name)) return {};
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(win32::widen(prefix + name).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return {};
    FindClose(h);
    return prefix + win32::narrow(data.cFileName);
}
