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
// start removes only what copies that no longer run have left behind: a copy
// of this machine is asked by its process, another machine's file must be
// unlocked and unchanged for ten minutes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

int FileOps::lookAt(const char* path, FileLook& look) {
    look = {};
    struct stat st;
    if (::lstat(path, &st) != 0) return -1;
    look.link = S_ISLNK(st.st_mode);
    if (look.link && ::stat(path, &st) != 0) return 0;  // a link that points nowhere
    look.regular = S_ISREG(st.st_mode);
    look.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    look.size = (long long)st.st_size;
    return 0;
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

bool lockHeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// The PC as it is called, so that a user told of another PC's copy knows it.
std::string hostName() {
    static std::string host;
    if (host.empty()) {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == 0)
            std::strcpy(buffer, "host");
        host = plainName(buffer);
    }
    return host;
}

std::string accountName() {
    const struct passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_name ? plainName(account->pw_name) : std::string();
}

void waitMs(int milliseconds) {
    ::usleep(useconds_t(milliseconds) * 1000);
}

long currentProcessId() {
    return long(::getpid());
}

bool processRuns(long pid) {
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

long long processStartTime(long pid) {
    // The 22nd field of /proc/PID/stat, in clock ticks since the boot; the
    // command name before it may hold spaces and parentheses.
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const std::string_view text(buffer, size_t(n));
    const size_t paren = text.rfind(')');
    if (paren == std::string_view::npos) return 0;
    size_t at = paren + 2;  // the state, the 3rd field
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at);
        if (at == std::string_view::npos) return 0;
        ++at;
    }
    return std::atoll(std::string(text.substr(at, text.find(' ', at) - at)).c_str());
}

int openLockFile(const std::string& path, bool create) {
    const int fd = ::open(
        path.c_str(),
        O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT | O_EXCL : 0), 0644);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

void closeLockFile(int fd) {
    ::close(fd);
}

long readLockFile(int fd, char* buffer, size_t length) {
    return long(::pread(fd, buffer, length, 0));
}

bool writeLockFile(int fd, const std::string& text) {
    const bool ok = ::ftruncate(fd, 0) == 0 &&
                    ::pwrite(fd, text.data(), text.size(), 0) == ssize_t(text.size());
    // Flushed, so that a copy on another machine reads the whole text.
    ::fsync(fd);
    return ok;
}

bool sameFile(int fd, const std::string& path) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool removeName(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool usableName(const char*) {
    return true;
}

}  // namespace file_common

namespace {

// A rename in a save. A share that keeps Windows' rules refuses to rename
// over a file that another client has open for a moment (EBUSY): the rename
// is tried again for about a second before the save gives up.
int renameOver(const char* from, const char* to) {
    for (int attempt = 0;; ++attempt) {
        const int r = ops->rename(from, to);
        if (r == 0 || errno != EBUSY || attempt == 25) return r;
        ::usleep(40000);
    }
}

bool flushFolder(const std::string& folder) {
    const int fd = ops->open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
    // A folder that may not be opened for reading cannot be flushed either.
    if (fd < 0) return folderRefusesFiles(errno);
    const bool ok = flushFile(fd);
    return ops->close(fd) == 0 && ok;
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
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        place = {".", path, path};
    else
        place = {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1), path};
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
    // Held while the file is written, so that a copy on another machine
    // sharing the folder sees that its maker still runs; from its close to
    // its rename the file's age tells the same (OTHER_MACHINE_GRACE_S).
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
    if (renameOver(temp.c_str(), place.path.c_str()) != 0) ops->unlink(temp.c_str());
    flushFolder(place.folder);
}

// The save when the old file cannot be kept under a second name by a link.
int replaceWithoutLink(const Place& place, const std::string& temp, const Keep& keep) {
    std::string old;
    if (!readWhole(place.path, old)) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (renameOver(temp.c_str(), place.path.c_str()) == 0) {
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
    if (renameOver(place.path.c_str(), kept.c_str()) != 0) {
        ops->unlink(temp.c_str());
        return 0;
    }
    if (renameOver(temp.c_str(), place.path.c_str()) != 0 || !flushFolder(place.folder)) {
        ops->unlink(place.path.c_str());
        renameOver(kept.c_str(), place.path.c_str());
        ops->unlink(temp.c_str());
        return 0;
    }
    ops->unlink(kept.c_str());
    return 1;
}

// Whether what a maker left may go: its copy no longer runs. A copy of this
// machine is asked by its process id; one of another machine by the lock it
// holds on the file while it lives (`path`); where the file system has no
// locks, another machine's files stay.
bool makerGone(const Maker& maker, const std::string& path) {
    if (maker.host.empty()) return true;  // made by a version without locks
    if (maker.host == hostName()) return !processRuns(maker.pid);
    // Another machine's: its system lock may not reach here, and a save
    // takes seconds, so only a file that has not changed for a while and
    // whose lock is free is taken for left behind.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime < OTHER_MACHINE_GRACE_S)
        return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ops->lockFile(fd) == 0;
    ::close(fd);
    return free;
}

// The lock file of a data file: beside the file a link points to, or in the
// data folder.
std::string lockFileOfPath(const std::string& path, std::string& dataPath) {
    Place place;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            if (!locate(path, place) || ::stat(place.path.c_str(), &st) != 0 ||
                !S_ISREG(st.st_mode))
                return {};
        } else if (!S_ISREG(st.st_mode)) {
            return {};
        } else {
            place = {".", path, path};
        }
    } else if (errno == ENOENT) {
        place = {".", path, path};
    } else {
        return {};
    }
    dataPath = place.path;
    return inFolder(place.folder, std::string(LOCK_PREFIX) + place.name);
}

}  // namespace

FileOps& fileOps() {
    return *ops;
}
void setFileOps(FileOps* o) {
    ops = o ? o : &systemOps;
}

namespace {

// The name under which `wanted` (UTF-8) exists in the folder, or empty.
std::string spellingIn(const std::string& folder, const std::string& wanted) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return {};
    const std::u32string key = foldName(wanted);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = wanted;
            break;
        }
        // Of several spellings, the first in byte order, whatever order the
        // folder lists them in, so that every open, save and move takes the
        // same file.
        if (foldName(entry->d_name) == key &&
            (found.empty() || std::string_view(entry->d_name) < found))
            found = entry->d_name;
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string resolveDataFile(const char* name) {
    // The folder is always listed: on a file system that ignores case itself
    // (exFAT, VFAT) the name as asked for opens too, but a rename to it would
    // change the spelling the file has.
    const std::string wanted = cp866ToUtf8(name);
    const std::string found = spellingIn(".", wanted);
    return found.empty() ? wanted : found;
}

std::string findFileInFolder(const std::string& folder, const std::string& name) {
    const std::string found = spellingIn(folder.empty() ? "." : folder, name);
    if (found.empty()) return {};
    if (folder.empty() || folder == ".") return found;
    return folder.back() == '/' ? folder + found : folder + "/" + found;
}

int replaceDataFile(const char* name, const void* data, size_t length) {
    // Never written over: a file that did not read, or one whose lock another
    // copy has taken over.
    if (dataFileUnreadable(name) || dataFileLockLost(name)) return 0;
    return replaceFileAtPath(resolveDataFile(name), data, length, 0644);
}

int replaceFileAtPath(const std::string& path, const void* data, size_t length, int newMode) {
    Place place;
    if (!locate(path, place)) return 0;
    Keep keep;
    keep.mode = newMode;
    bool existed = false;
    struct stat st;
    if (::stat(place.path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || isReadOnly(st)) {
            errno = S_ISREG(st.st_mode) ? EACCES : EINVAL;
            return 0;
        }
        keep.mode = int(st.st_mode & 07777);
        if (st.st_uid != ::geteuid()) keep.owner = int(st.st_uid);
        if (st.st_gid != ::getegid()) keep.group = int(st.st_gid);
        existed = true;
    }
    bool refused = false;
    const std::string temp = writeTemporary(place.folder, data, length, keep, &refused);
    if (temp.empty()) return existed && refused ? rewriteInPlace(place.path, data, length) : 0;
    if (!existed) {
        if (renameOver(temp.c_str(), place.path.c_str()) != 0) {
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
    if (renameOver(temp.c_str(), place.path.c_str()) != 0) {
        ops->unlink(temp.c_str());
        ops->unlink(backup.c_str());
        return 0;
    }
    if (!flushFolder(place.folder)) {
        // The rename may not survive a power loss: the save has failed, and
        // the old content goes back under its name.
        renameOver(backup.c_str(), place.path.c_str());
        return 0;
    }
    ops->unlink(backup.c_str());
    return 1;
}

namespace file_common {

std::string lockFileOf(const char* name, std::string& dataPath) {
    return lockFileOfPath(resolveDataFile(name), dataPath);
}

}  // namespace file_common

namespace {

// Removes what copies that no longer run have left in one folder: the data
// folder ("."), or a folder that a data file's link points into.
void removeStaleIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);

    for (const std::string& name : names) {
        const std::string_view n(name);
        const std::string path = inFolder(folder, name);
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
            if (parseMaker(middle, maker, true) && !makerGone(maker, path)) continue;
            // An old file moved aside goes back when the kill came before the
            // new one was in place; otherwise the new one holds.
            struct stat st;
            const std::string keptPath = inFolder(folder, keptFor);
            if (!keptFor.empty() && keptFor.find('/') == std::string::npos &&
                ::lstat(keptPath.c_str(), &st) != 0 && errno == ENOENT) {
                ::rename(path.c_str(), keptPath.c_str());
            } else {
                ::unlink(path.c_str());
            }
        } else if (n.size() > LOCK_PREFIX.size() &&
                   n.substr(0, LOCK_PREFIX.size()) == LOCK_PREFIX) {
            if (staleLockFile(path)) ::unlink(path.c_str());
        }
    }
}

}  // namespace

void removeStaleTemporaries() {
    removeStaleIn(".");
    // The folders that the data folder's links point into hold the
    // temporary and lock files of saves through those links.
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return;
    std::vector<std::string> links;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        if (entry->d_name[0] != '.' && ::lstat(entry->d_name, &st) == 0 && S_ISLNK(st.st_mode))
            links.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::vector<std::string> folders;
    for (const std::string& link : links) {
        Place place;
        struct stat st;
        if (!locate(link, place) || ::stat(place.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (std::find(folders.begin(), folders.end(), place.folder) == folders.end())
            folders.push_back(place.folder);
    }
    for (const std::string& folder : folders) {
        if (folder != ".") removeStaleIn(folder);
    }
}
