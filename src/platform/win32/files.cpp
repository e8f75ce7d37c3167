// The data folder's files on Windows. Names go to the file system through the
// wide-character calls, code page 866 turned into UTF-16; the names the file
// layer hands around (resolveDataFile, FileOps) are UTF-8. Every call below
// the data files goes through one FileOps object, as on the other systems, so
// that tests can make any of them fail; its descriptors are the C library's,
// each owning one Windows handle.
#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "platform/win32/win32_names.h"

namespace {

// The C library's error number closest to a Windows error, so that callers
// see the same errors on every system.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED: return ENOSYS;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_INVALID_HANDLE: return EBADF;
        default: return EIO;
    }
}

int failWithLastError() {
    errno = errnoOf(GetLastError());
    return -1;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int FileOps::open(const char* path, int flags, int /*mode*/) {
    const std::wstring name = win32::widen(path);
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD desired = GENERIC_READ;
    if (access == O_WRONLY) desired = GENERIC_WRITE;
    if (access == O_RDWR) desired = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (flags & O_CREAT) disposition = (flags & O_EXCL) ? CREATE_NEW : ((flags & O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS);
    else if (flags & O_TRUNC) disposition = TRUNCATE_EXISTING;
    // Another program may read, write, rename or delete the file while it is
    // open here, as on the other systems; the saves rely on renaming over a
    // file that a second copy of the program has open for reading.
    const HANDLE h = CreateFileW(name.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failWithLastError();
    // Only files on disk: a name that reaches a device (a console, a port, a
    // pipe) is refused.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        errno = EACCES;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), (access == O_RDONLY ? _O_RDONLY : 0) | _O_BINARY);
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

int FileOps::fsync(int fd) { return FlushFileBuffers(handleOf(fd)) ? 0 : failWithLastError(); }

int FileOps::rename(const char* from, const char* to) {
    return MoveFileExW(win32::widen(from).c_str(), win32::widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : failWithLastError();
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
    return CreateHardLinkW(win32::widen(to).c_str(), win32::widen(from).c_str(), nullptr) ? 0 : failWithLastError();
}

namespace {

FileOps systemOps;
FileOps* ops = &systemOps;

constexpr std::string_view TEMP_PREFIX = ".substations-save-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

// What the file system says of a name: whether it is there, a plain file,
// read-only (the attribute that DOS had too).
struct Found {
    bool exists = false;
    bool regular = false;
    bool readOnly = false;
};

Found look(const std::string& utf8) {
    Found f;
    const DWORD a = GetFileAttributesW(win32::widen(utf8).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return f;
    f.exists = true;
    f.regular = (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    f.readOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
    return f;
}

long readFully(int fd, void* buffer, size_t capacity) {
    size_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < capacity) {
        const long n = ops->read(fd, out + total, capacity - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        total += size_t(n);
    }
    return long(total);
}

bool writeFully(int fd, const void* data, size_t length) {
    size_t total = 0;
    const auto* in = static_cast<const char*>(data);
    while (total < length) {
        const long n = ops->write(fd, in + total, length - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        total += size_t(n);
    }
    return true;
}

// Flushes the file under its final name: on file systems that keep a file's
// size and place in its folder entry (FAT) and on network shares, this is
// what puts the renamed entry on the disk.
bool flushUnderName(const std::string& path) {
    const int fd = ops->open(path.c_str(), O_RDWR, 0);
    if (fd < 0) return false;
    const bool ok = ops->fsync(fd) == 0;
    return ops->close(fd) == 0 && ok;
}

std::string temporaryName() {
    static unsigned counter = 0;
    return std::string(TEMP_PREFIX) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) +
           std::string(TEMP_SUFFIX);
}

// A name the file layer may hand to the file system: one that Windows can
// hold as a file of the data folder.
bool usable(const char* name) { return win32::isPlainFileName(cp866ToUtf8(name)); }

}  // namespace

FileOps& fileOps() { return *ops; }
void setFileOps(FileOps* o) { ops = o ? o : &systemOps; }

std::string resolveDataFile(const char* name) {
    const std::string wanted = cp866ToUtf8(name);
    if (!win32::isPlainFileName(wanted)) return wanted;
    // Windows finds a name in any case by itself, Cyrillic included; the
    // folder's listing gives it as the disk spells it, which a rewrite keeps.
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(win32::widen(wanted).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return wanted;
    FindClose(h);
    const std::string onDisk = win32::narrow(data.cFileName);
    return onDisk.empty() ? wanted : onDisk;
}

bool dataFileExists(const char* name) { return usable(name) && look(resolveDataFile(name)).exists; }

int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length) {
    if (!usable(name)) return 0;
    const std::string path = resolveDataFile(name);
    const Found f = look(path);
    if (!f.exists || !f.regular || f.readOnly) return 0;
    const int fd = ops->open(path.c_str(), O_RDWR, 0);
    if (fd < 0) return 0;
    const long n = readFully(fd, buffer, capacity);
    ops->close(fd);
    if (n < 0) return 0;
    if (length) *length = size_t(n);
    return 1;
}

int readTextFile(const char* name, std::string& contents) {
    if (!usable(name)) return 0;
    const std::string path = resolveDataFile(name);
    const int fd = ops->open(path.c_str(), O_RDONLY, 0);
    if (fd < 0) return 0;
    contents.clear();
    char chunk[8192];
    for (;;) {
        const long n = readFully(fd, chunk, sizeof chunk);
        if (n < 0) {
            ops->close(fd);
            return 0;
        }
        contents.append(chunk, size_t(n));
        if (size_t(n) < sizeof chunk) break;
    }
    ops->close(fd);
    return 1;
}

int replaceDataFile(const char* name, const void* data, size_t length) {
    if (!usable(name)) return 0;
    const std::string path = resolveDataFile(name);
    const Found f = look(path);
    if (f.exists && (!f.regular || f.readOnly)) return 0;
    const std::string temp = temporaryName();
    const int fd = ops->open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0);
    if (fd < 0) return 0;
    bool ok = writeFully(fd, data, length) && ops->fsync(fd) == 0;
    ok = ops->close(fd) == 0 && ok;
    // The old file stays reachable under a second name until the new one is
    // safely in place, so that a failure up to the end can put it back. File
    // systems without hard links (FAT) go without: there the rename is the
    // last step that can keep the old file.
    const std::string backup = f.exists ? temporaryName() : std::string();
    bool haveBackup = false;
    if (ok && f.exists) {
        if (ops->link(path.c_str(), backup.c_str()) == 0) {
            haveBackup = true;
        } else if (errno != ENOSYS && errno != EACCES) {
            ok = false;
        }
    }
    if (!ok) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (ops->rename(temp.c_str(), path.c_str()) != 0) {
        ops->unlink(temp.c_str());
        if (haveBackup) ops->unlink(backup.c_str());
        return 0;
    }
    if (!flushUnderName(path)) {
        // The new file may not survive a power loss: the save has failed,
        // and the old content goes back under its name.
        if (haveBackup) {
            ops->rename(backup.c_str(), path.c_str());
        } else if (!f.exists) {
            ops->unlink(path.c_str());
        }
        return 0;
    }
    if (haveBackup) ops->unlink(backup.c_str());
    return 1;
}

int deleteDataFile(const char* name) {
    if (!usable(name)) return 0;
    return ops->unlink(resolveDataFile(name).c_str()) == 0 ? 1 : 0;
}

bool isTemporaryFileName(const char* name) {
    const std::string_view n(name);
    return n.size() > TEMP_PREFIX.size() + TEMP_SUFFIX.size() && n.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX &&
           n.substr(n.size() - TEMP_SUFFIX.size()) == TEMP_SUFFIX;
}

void removeStaleTemporaries() {
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(L".substations-save-*.tmp", &data);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = win32::narrow(data.cFileName);
        if (isTemporaryFileName(name.c_str())) DeleteFileW(data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
}
