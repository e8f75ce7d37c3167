// The data folder's files on a POSIX file system. Every system call of a save
// goes through one FileOps object, so that tests can make any of them fail and
// see that nothing is lost.
//
// A save picks its way by what the file system answers. It always starts the
// same: a temporary file beside the target, written, flushed and closed. Then
// the old file is kept under a second name by a hard link and the temporary
// file renamed over it. A file system without hard links (link answers EPERM,
// ENOTSUP, ENOSYS...) gets the rename over the old file with the old bytes
// kept in memory, so that a failed folder flush can still put them back; one
// whose rename cannot replace a file gets the old file renamed aside first,
// which the next start puts back if a kill came between the two renames. A
// folder that refuses the temporary file while the file itself is writable
// gets the file rewritten in place. Flushes and permission changes that the
// file system does not offer (EINVAL, ENOSYS...) are left out; every other
// error fails the save.
//
// Temporary names carry the host and the process id of their maker, so that a
// start removes only what copies that no longer run have left behind.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_common.h"

using namespace file_common;

int FileOps::open(const char* path, int flags, int mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}
long FileOps::read(int fd, void* buffer, size_t length) {
    return ::read(fd, buffer, length);
}
long FileOps::write(int fd, const void* buffer, size_t length) {
    return ::write(fd, buffer, length);
}
int FileOps::fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileOps::close(int fd) {
    return ::close(fd);
}
int FileOps::unlink(const char* path) {
    return ::unlink(path);
}
int FileOps::link(const char* from, const char* to) {
    return ::link(from, to);
}
int FileOps::fchmod(int fd, int mode) {
    return ::fchmod(fd, mode_t(mode));
}
int FileOps::fchown(int fd, int owner, int group) {
    return ::fchown(fd, uid_t(owner), gid_t(group));
}
int FileOps::ftruncate(int fd, long long length) {
    return ::ftruncate(fd, off_t(length));
}
long FileOps::writeAt(int fd, const void* buffer, size_t length, long long offset) {
    return ::pwrite(fd, buffer, length, off_t(offset));
}
int FileOps::lockFile(int fd) {
    // Locks of the open file description: they belong to this descriptor,
    // not to the process, so two opens in one process exclude each other too,
    // and closing some other descriptor of the same file does not drop them.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

namespace {

FileOps systemOps;
FileOps* ops = &systemOps;

// An old file moved aside by a save without hard links is
// TEMP_PREFIX HOST-PID-N KEPT_MARK NAME TEMP_SUFFIX.
constexpr char KEPT_MARK = '=';

// What a file system answers for an operation it does not offer at all, as
// opposed to one that failed.
bool notOffered(int error) {
    return isOneOf(error, {EINVAL, ENOTSUP, EOPNOTSUPP, ENOSYS, EBADF});
}
bool noHardLinks(int error) {
    return isOneOf(error, {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS, EXDEV, EMLINK, EINVAL, EACCES});
}
bool noPermissions(int error) {
    return isOneOf(error, {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS, EINVAL, EACCES});
}
bool noReplacingRename(int error) {
    return isOneOf(error, {EEXIST, ENOTEMPTY, EPERM, EACCES, ENOTSUP, EOPNOTSUPP});
}
bool lockHeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// A file counts as read-only when nobody may write it, as the DOS read-only
// attribute did; the check also holds for root, whom permissions do not stop.
bool isReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

namespace file_common {

bool flushFile(int fd) {
    return ops->fsync(fd) == 0 || notOffered(errno);
}

}  // namespace file_common

namespace {

bool flushFolder(const std::string& folder) {
    const int fd = ops->open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
    // A folder that may not be opened for reading cannot be flushed either.
    if (fd < 0) return folderRefusesFiles(errno);
    const bool ok = flushFile(fd);
    return ops->close(fd) == 0 && ok;
}

std::string hostName() {
    static std::string host;
    if (host.empty()) {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == 0)
            std::strcpy(buffer, "host");
        for (char* p = buffer; *p && host.size() < 40; ++p) {
            const char c = *p;
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.';
            host += plain ? c : '_';
        }
    }
    return host;
}

std::string temporaryName(const std::string& keptName = {}) {
    static unsigned counter = 0;
    std::string name = std::string(TEMP_PREFIX) + hostName() + "-" + std::to_string(::getpid()) +
                       "-" + std::to_string(++counter);
    if (!keptName.empty()) name += KEPT_MARK + keptName;
    return name + std::string(TEMP_SUFFIX);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// Where a data file's bytes really are: the name itself, or for a link the
// file it points to. False for a link that points nowhere.
struct Place {
    std::string folder;  // "." for the data folder
    std::string name;
    std::string path;
};

bool locate(const std::string& path, Place& place) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return false;
        place.path = real;
        std::free(real);
        const size_t slash = place.path.rfind('/');
        place.folder = slash == 0 ? "/" : place.path.substr(0, slash);
        place.name = place.path.substr(slash + 1);
        return true;
    }
    place = {".", path, path};
    return true;
}

// Case folding of file names: ASCII and the Cyrillic letters of code page
// 866. A name that is not UTF-8 is taken as code page 866, as a FAT short name
// written by DOS shows through a mount without a character set.
std::u32string foldName(std::string_view name) {
    std::u32string folded = decodeUtf8(name);
    if (folded.find(U'\uFFFD') != std::u32string::npos) {
        folded.clear();
        for (char c : name) folded += cp866ToUnicode(uint8_t(c));
    }
    for (char32_t& c : folded) {
        if (c >= U'A' && c <= U'Z')
            c += 0x20;
        else if (c >= 0x410 && c <= 0x42F)
            c += 0x20;
        else if (c == 0x401)
            c = 0x451;
    }
    return folded;
}

}  // namespace

namespace file_common {

// Opens a file that must be a regular one without waiting on a FIFO or a
// device, and checks what was opened. -1 with errno otherwise.
int openRegular(const std::string& path, int flags) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ops->open(path.c_str(), flags | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ops->close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Reads the whole of a regular file into `bytes`. False when it cannot.
bool readWhole(const std::string& path, std::string& bytes) {
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        const long n = readFully(fd, bytes.data(), bytes.size());
        ok = n == long(bytes.size());
    }
    return ops->close(fd) == 0 && ok;
}

}  // namespace file_common

namespace {

// What a rewritten file keeps of the old one: its permission bits and, where
// this process may give them, its owner and group (-1: the process's own).
struct Keep {
    int mode = 0644;
    int owner = -1;
    int group = -1;
};

// Writes a new temporary file in `folder` with the bytes, the mode and the
// owner, flushed and closed; its name, or an empty one when that failed
// (nothing is left). `refused` tells whether the folder refused the new file
// itself.
std::string writeTemporary(const std::string& folder, const void* data, size_t length,
                           const Keep& keep, bool* refused = nullptr) {
    const std::string temp = inFolder(folder, temporaryName());
    const int fd = ops->open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (refused) *refused = fd < 0 && folderRefusesFiles(errno);
    if (fd < 0) return {};
    // Held while the file lives, so that a copy on another machine sharing
    // the folder sees that its maker still runs.
    ops->lockFile(fd);
    bool ok = writeFully(fd, data, length);
    // The owner first: giving a file away clears its set-id bits, which the
    // mode then puts back. Only root may give a file to another user, and a
    // user only to a group of their own; elsewhere the file becomes theirs.
    if (ok && (keep.owner >= 0 || keep.group >= 0))
        ok = ops->fchown(fd, keep.owner, keep.group) == 0 || noPermissions(errno);
    ok = ok && (ops->fchmod(fd, keep.mode) == 0 || noPermissions(errno));
    ok = ok && flushFile(fd);
    int error = errno;
    if (ops->close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ops->unlink(temp.c_str());
        errno = error;
        return {};
    }
    return temp;
}

// Puts `old` back under `path` after a failed save whose new content is
// already there; best effort, the save has failed either way.
void putBack(const Place& place, const std::string& old, const Keep& keep) {
    const std::string temp = writeTemporary(place.folder, old.data(), old.size(), keep);
    if (temp.empty()) return;
    if (ops->rename(temp.c_str(), place.path.c_str()) != 0) ops->unlink(temp.c_str());
    flushFolder(place.folder);
}

// The save when the old file cannot be kept under a second name by a link.
int replaceWithoutLink(const Place& place, const std::string& temp, const Keep& keep) {
    std::string old;
    if (!readWhole(place.path, old)) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (ops->rename(temp.c_str(), place.path.c_str()) == 0) {
        if (flushFolder(place.folder)) return 1;
        putBack(place, old, keep);
        return 0;
    }
    if (!noReplacingRename(errno)) {
        ops->unlink(temp.c_str());
        return 0;
    }
    // The rename cannot replace a file: the old one goes aside first, under
    // a name that says where it belongs.
    const std::string kept = inFolder(place.folder, temporaryName(place.name));
    if (ops->rename(place.path.c_str(), kept.c_str()) != 0) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (ops->rename(temp.c_str(), place.path.c_str()) != 0 || !flushFolder(place.folder)) {
        ops->unlink(place.path.c_str());
        ops->rename(kept.c_str(), place.path.c_str());
        ops->unlink(temp.c_str());
        return 0;
    }
    ops->unlink(kept.c_str());
    return 1;
}

bool processRuns(long pid) {
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Whether what a maker left may go: its copy no longer runs. A copy of this
// machine is asked by its process id; one of another machine by the lock it
// holds on the file while it lives (`path`); where the file system has no
// locks, another machine's files stay.
bool makerGone(const Maker& maker, const std::string& path) {
    if (maker.host.empty()) return true;  // made by a version without locks
    if (maker.host == hostName()) return !processRuns(maker.pid);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ops->lockFile(fd) == 0;
    ::close(fd);
    return free;
}

// Locks held by this process, by the absolute path of the lock file.
struct HeldLock {
    std::string key;
    std::string lockPath;  // empty when the lock is on the data file itself
    int fd;
};
std::vector<HeldLock> heldLocks;

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + path;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void writeMaker(int fd) {
    const std::string text = hostName() + "-" + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) < 0) return;
}

bool readMaker(int fd, Maker& maker) {
    char buffer[80] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return false;
    std::string_view text(buffer, size_t(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return parseMaker(text, maker, false) && !maker.host.empty();
}

// The lock file of a data file: beside the file a link points to, or in the
// data folder.
std::string lockFileOf(const char* name, Place& place) {
    const std::string path = resolveDataFile(name);
    if (!locate(path, place)) place = {".", path, path};
    return inFolder(place.folder, std::string(LOCK_PREFIX) + place.name);
}

bool holds(const std::string& key) {
    for (const HeldLock& held : heldLocks) {
        if (held.key == key) return true;
    }
    return false;
}

// The lock taken on the data file itself, where no lock file can be made.
int lockTheFileItself(const std::string& key, const std::string& path) {
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0) return LOCK_UNAVAILABLE;
    if (ops->lockFile(fd) == 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        heldLocks.push_back({key, {}, fd});
        return LOCK_TAKEN;
    }
    const int error = errno;
    ::close(fd);
    return lockHeldElsewhere(error) ? LOCK_BUSY : LOCK_UNAVAILABLE;
}

}  // namespace

FileOps& fileOps() {
    return *ops;
}
void setFileOps(FileOps* o) {
    ops = o ? o : &systemOps;
}

std::string resolveDataFile(const char* name) {
    // The folder is always listed: on a file system that ignores case itself
    // (exFAT, VFAT) the name as asked for opens too, but a rename to it would
    // change the spelling the file has.
    const std::string wanted = cp866ToUtf8(name);
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return wanted;
    const std::u32string key = foldName(wanted);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = wanted;
            break;
        }
        if (found.empty() && foldName(entry->d_name) == key) found = entry->d_name;
    }
    ::closedir(dir);
    return found.empty() ? wanted : found;
}

bool dataFileExists(const char* name) {
    struct stat st;
    return ::lstat(resolveDataFile(name).c_str(), &st) == 0;
}

int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length) {
    const std::string path = resolveDataFile(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || isReadOnly(st)) return 0;
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0) return 0;
    const long n = readFully(fd, buffer, capacity);
    ops->close(fd);
    if (n < 0) return 0;
    if (length) *length = size_t(n);
    return 1;
}

int readTextFile(const char* name, std::string& contents, size_t maxBytes) {
    const std::string path = resolveDataFile(name);
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0) return 0;
    contents.clear();
    char chunk[8192];
    while (contents.size() < maxBytes) {
        const size_t want = std::min(sizeof chunk, maxBytes - contents.size());
        const long n = readFully(fd, chunk, want);
        if (n < 0) {
            ops->close(fd);
            return 0;
        }
        contents.append(chunk, size_t(n));
        if (size_t(n) < want) break;
    }
    ops->close(fd);
    return 1;
}

int replaceDataFile(const char* name, const void* data, size_t length) {
    const std::string path = resolveDataFile(name);
    Place place;
    if (!locate(path, place)) return 0;
    Keep keep;
    bool existed = false;
    struct stat st;
    if (::stat(place.path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || isReadOnly(st)) return 0;
        keep.mode = int(st.st_mode & 07777);
        if (st.st_uid != ::geteuid()) keep.owner = int(st.st_uid);
        if (st.st_gid != ::getegid()) keep.group = int(st.st_gid);
        existed = true;
    }
    bool refused = false;
    const std::string temp = writeTemporary(place.folder, data, length, keep, &refused);
    if (temp.empty()) return existed && refused ? rewriteInPlace(place.path, data, length) : 0;
    if (!existed) {
        if (ops->rename(temp.c_str(), place.path.c_str()) != 0) {
            ops->unlink(temp.c_str());
            return 0;
        }
        if (!flushFolder(place.folder)) {
            ops->unlink(place.path.c_str());
            return 0;
        }
        return 1;
    }
    // The old file stays reachable under a second name until the new one is
    // safely in place, so that a failure up to the end can put it back.
    const std::string backup = inFolder(place.folder, temporaryName());
    if (ops->link(place.path.c_str(), backup.c_str()) != 0) {
        if (noHardLinks(errno)) return replaceWithoutLink(place, temp, keep);
        ops->unlink(temp.c_str());
        return 0;
    }
    if (ops->rename(temp.c_str(), place.path.c_str()) != 0) {
        ops->unlink(temp.c_str());
        ops->unlink(backup.c_str());
        return 0;
    }
    if (!flushFolder(place.folder)) {
        // The rename may not survive a power loss: the save has failed, and
        // the old content goes back under its name.
        ops->rename(backup.c_str(), place.path.c_str());
        return 0;
    }
    ops->unlink(backup.c_str());
    return 1;
}

int deleteDataFile(const char* name) {
    const std::string path = resolveDataFile(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return 0;
    // A file that another running copy has open for editing stays.
    Place place;
    const bool held = holds(absolute(lockFileOf(name, place)));
    const int lock = lockDataFile(name);
    if (lock == LOCK_BUSY) return 0;
    const int result = ops->unlink(path.c_str()) == 0 ? 1 : 0;
    if (lock == LOCK_TAKEN && !held) unlockDataFile(name);
    return result;
}

void removeStaleTemporaries() {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);

    for (const std::string& name : names) {
        const std::string_view n(name);
        if (isTemporaryFileName(name.c_str())) {
            std::string_view middle =
                n.substr(TEMP_PREFIX.size(), n.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
            std::string keptFor;
            const size_t mark = middle.find(KEPT_MARK);
            if (mark != std::string_view::npos) {
                keptFor = std::string(middle.substr(mark + 1));
                middle = middle.substr(0, mark);
            }
            Maker maker;
            if (parseMaker(middle, maker, true) && !makerGone(maker, name)) continue;
            // An old file moved aside goes back when the kill came before the
            // new one was in place; otherwise the new one holds.
            struct stat st;
            if (!keptFor.empty() && keptFor.find('/') == std::string::npos &&
                ::lstat(keptFor.c_str(), &st) != 0 && errno == ENOENT) {
                ::rename(name.c_str(), keptFor.c_str());
            } else {
                ::unlink(name.c_str());
            }
        } else if (n.size() > LOCK_PREFIX.size() &&
                   n.substr(0, LOCK_PREFIX.size()) == LOCK_PREFIX) {
            const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
            bool stale = false;
            if (ops->lockFile(fd) == 0) {
                stale = sameFile(fd, name);
            } else if (!lockHeldElsewhere(errno)) {
                Maker maker;
                stale = readMaker(fd, maker) && maker.host == hostName() && !processRuns(maker.pid);
            }
            if (stale) ::unlink(name.c_str());
            ::close(fd);
        }
    }
}

int lockDataFile(const char* name) {
    Place place;
    const std::string lockPath = lockFileOf(name, place);
    const std::string key = absolute(lockPath);
    if (holds(key)) return LOCK_TAKEN;
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool created = true;
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0 && errno == ENOENT) continue;  // its holder has just let it go
        }
        // No lock file can be made (a folder that is not writable, a full
        // disk): the lock goes on the data file itself, where there is one.
        if (fd < 0) return lockTheFileItself(key, place.path);
        if (ops->lockFile(fd) == 0) {
            // The holder before may have removed the file between our open and
            // our lock: then the lock is on a file nobody else will see.
            if (!sameFile(fd, lockPath)) {
                ::close(fd);
                continue;
            }
        } else if (lockHeldElsewhere(errno)) {
            ::close(fd);
            return LOCK_BUSY;
        } else if (!created) {
            // No system locks here: the lock file itself is the lock, and one
            // left by a copy of this machine that has ended is taken over.
            Maker maker;
            const bool stale =
                readMaker(fd, maker) && maker.host == hostName() && !processRuns(maker.pid);
            ::close(fd);
            if (!stale) return LOCK_BUSY;
            ::unlink(lockPath.c_str());
            continue;
        }
        writeMaker(fd);
        heldLocks.push_back({key, lockPath, fd});
        return LOCK_TAKEN;
    }
    return LOCK_UNAVAILABLE;
}

void unlockDataFile(const char* name) {
    Place place;
    const std::string key = absolute(lockFileOf(name, place));
    for (auto it = heldLocks.begin(); it != heldLocks.end(); ++it) {
        if (it->key != key) continue;
        // Removed while still locked, so that nobody takes the lock of a file
        // that is about to go.
        if (!it->lockPath.empty()) ::unlink(it->lockPath.c_str());
        ::close(it->fd);
        heldLocks.erase(it);
        return;
    }
}
