// The data folder's files on a POSIX file system. Every system call below
// the data files goes through one FileOps object, so that tests can make any
// of them fail and see that nothing is lost.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/codepage.h"

int FileOps::open(const char* path, int flags, int mode) { return ::open(path, flags | O_CLOEXEC, mode); }
long FileOps::read(int fd, void* buffer, size_t length) { return ::read(fd, buffer, length); }
long FileOps::write(int fd, const void* buffer, size_t length) { return ::write(fd, buffer, length); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::unlink(const char* path) { return ::unlink(path); }
int FileOps::link(const char* from, const char* to) { return ::link(from, to); }

namespace {

FileOps systemOps;
FileOps* ops = &systemOps;

constexpr std::string_view TEMP_PREFIX = ".substations-save-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

// A file counts as read-only when nobody may write it, as the DOS read-only
// attribute did; the check also holds for root, whom permissions do not stop.
bool isReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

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

bool fsyncFolder() {
    const int fd = ops->open(".", O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return false;
    const bool ok = ops->fsync(fd) == 0;
    return ops->close(fd) == 0 && ok;
}

std::string temporaryName() {
    static unsigned counter = 0;
    return std::string(TEMP_PREFIX) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           std::string(TEMP_SUFFIX);
}

}  // namespace

FileOps& fileOps() { return *ops; }
void setFileOps(FileOps* o) { ops = o ? o : &systemOps; }

std::string resolveDataFile(const char* name) {
    const std::string wanted = cp866ToUtf8(name);
    struct stat st;
    if (::lstat(wanted.c_str(), &st) == 0) return wanted;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return wanted;
    std::string found = wanted;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool dataFileExists(const char* name) {
    struct stat st;
    return ::stat(resolveDataFile(name).c_str(), &st) == 0;
}

int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length) {
    const std::string path = resolveDataFile(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || isReadOnly(st)) return 0;
    const int fd = ops->open(path.c_str(), O_RDWR, 0);
    if (fd < 0) return 0;
    const long n = readFully(fd, buffer, capacity);
    ops->close(fd);
    if (n < 0) return 0;
    if (length) *length = size_t(n);
    return 1;
}

int readTextFile(const char* name, std::string& contents) {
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
    const std::string path = resolveDataFile(name);
    mode_t mode = 0644;
    bool existed = false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || isReadOnly(st)) return 0;
        mode = st.st_mode & 07777;
        existed = true;
    }
    const std::string temp = temporaryName();
    const int fd = ops->open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return 0;
    bool ok = writeFully(fd, data, length) && ::fchmod(fd, mode) == 0 && ops->fsync(fd) == 0;
    ok = ops->close(fd) == 0 && ok;
    // The old file stays reachable under a second name until the new one is
    // safely in place, so that a failure up to the end can put it back.
    const std::string backup = existed ? temporaryName() : std::string();
    if (ok && existed) ok = ops->link(path.c_str(), backup.c_str()) == 0;
    if (!ok) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (ops->rename(temp.c_str(), path.c_str()) != 0) {
        ops->unlink(temp.c_str());
        if (existed) ops->unlink(backup.c_str());
        return 0;
    }
    if (!fsyncFolder()) {
        // The rename may not survive a power loss: the save has failed, and
        // the old content goes back under its name.
        if (existed) {
            ops->rename(backup.c_str(), path.c_str());
        } else {
            ops->unlink(path.c_str());
        }
        return 0;
    }
    if (existed) ops->unlink(backup.c_str());
    return 1;
}

int deleteDataFile(const char* name) { return ops->unlink(resolveDataFile(name).c_str()) == 0 ? 1 : 0; }

bool isTemporaryFileName(const char* name) {
    const std::string_view n(name);
    return n.size() > TEMP_PREFIX.size() + TEMP_SUFFIX.size() && n.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX &&
           n.substr(n.size() - TEMP_SUFFIX.size()) == TEMP_SUFFIX;
}

void removeStaleTemporaries() {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryFileName(entry->d_name)) ::unlink(entry->d_name);
    }
    ::closedir(dir);
}
