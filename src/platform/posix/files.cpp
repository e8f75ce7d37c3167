// The data folder's files on a POSIX file system (system_files.h): the system
// calls below the data files (FileOps), how the folder spells a name, and
// the small primitives that the portable reads, save and lock protocol stand
// on; every look at a data file's name goes through FileOps, so that a name
// that cannot be looked at is never taken for a missing one. Links are
// followed: a save through a link writes the file it points to, beside it.
// The page runs this file too, over its in-memory folder.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_common.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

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
    look.modified = (long long)st.st_mtime;
    return 0;
}

namespace {

// A file counts as read-only when nobody may write it, as the DOS read-only
// attribute did; the check also holds for root, whom permissions do not stop.
bool isReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

namespace file_system {

bool lockHeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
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

namespace {

bool identityIn(const struct stat& st, FileIdentity& identity) {
    identity = {(unsigned long long)st.st_dev, (unsigned long long)st.st_ino};
    return true;
}

}  // namespace

bool identityOf(const std::string& path, FileIdentity& identity) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && identityIn(st, identity);
}

bool identityOf(int fd, FileIdentity& identity) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && identityIn(st, identity);
}

bool removeName(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool usableName(const char*) {
    return true;
}

}  // namespace file_system

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

std::string prefixOf(const std::string& folder) {
    return folder == "." ? std::string() : folder == "/" ? folder : folder + "/";
}

// A file name without case, as the code page folds it. A name that is not UTF-8 is taken as code
// page 866, as a FAT short name written by DOS shows through a mount without a character set.
std::u32string foldName(std::string_view name) {
    std::u32string folded = decodeUtf8(name);
    if (folded.find(U'\uFFFD') != std::u32string::npos) {
        folded.clear();
        for (char c : name) folded += cp866ToUnicode(uint8_t(c));
    }
    for (char32_t& c : folded) c = foldCodePoint(c);
    return folded;
}

}  // namespace

namespace file_system {

// Where a data file's bytes really are: the name itself, or for a link the
// file it points to.
bool placeOf(const std::string& path, Place& place) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return false;
        place.path = real;
        std::free(real);
        const size_t slash = place.path.rfind('/');
        place.folder = slash == 0 ? "/" : place.path.substr(0, slash);
        place.name = place.path.substr(slash + 1);
    } else {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            place = {".", "", path, path};
        else
            place = {slash == 0 ? "/" : path.substr(0, slash), "", path.substr(slash + 1), path};
    }
    place.prefix = prefixOf(place.folder);
    return true;
}

int lookAtTarget(const Place& place, int newMode, Target& target) {
    target = {};
    target.mode = newMode;
    struct stat st;
    if (::stat(place.path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    target.exists = true;
    target.regular = S_ISREG(st.st_mode);
    target.readOnly = isReadOnly(st);
    target.mode = int(st.st_mode & 07777);
    if (st.st_uid != ::geteuid()) target.owner = int(st.st_uid);
    if (st.st_gid != ::getegid()) target.group = int(st.st_gid);
    return 0;
}

// The folder flushed, so that the rename survives a power loss.
bool flushAfterRename(const Place& place) {
    const int fd = fileOps().open(place.folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
    // A folder that may not be opened for reading cannot be flushed either.
    if (fd < 0) return folderRefusesFiles(errno);
    const bool ok = flushFile(fd);
    return fileOps().close(fd) == 0 && ok;
}

// Opens a file that must be a regular one without waiting on a FIFO or a
// device, and checks what was opened. -1 with errno otherwise.
int openRegular(const std::string& path, int flags) {
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) != 0) return -1;
    if (!look.regular) {
        errno = EINVAL;
        return -1;
    }
    const int fd = fileOps().open(path.c_str(), flags | O_NONBLOCK, 0);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fileOps().close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

#ifndef __EMSCRIPTEN__  // the page reads its folder's file again instead (platform/web)
void freshenLength(const std::string& path) {
#ifdef O_DIRECT
    // A read that passes the cache (O_DIRECT) is answered by the file system
    // itself, and the length it finds becomes the file's; the buffer, its
    // length and the offset are aligned as such reads want them. Where the
    // file system takes none (tmpfs), nothing is done.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_DIRECT);
    if (fd < 0) return;
    struct stat st;
    constexpr size_t BLOCK = 4096;
    void* block = nullptr;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ::posix_memalign(&block, BLOCK, BLOCK) == 0) {
        const off_t at = off_t(st.st_size) / off_t(BLOCK) * off_t(BLOCK);
        while (::pread(fd, block, BLOCK, at) < 0 && errno == EINTR) {
        }
        std::free(block);
    }
    ::close(fd);
#else
    (void)path;
#endif
}
#endif

long long sizeOfOpen(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? (long long)st.st_size : -1;
}

std::vector<std::string> namesIn(const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

std::vector<std::string> folderPrefixesOfLinks() {
    std::vector<std::string> prefixes;
    for (const std::string& name : namesIn("")) {
        struct stat st;
        if (name[0] == '.' || ::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        Place place;
        if (!placeOf(name, place) || ::stat(place.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (place.folder != "." &&
            std::find(prefixes.begin(), prefixes.end(), place.prefix) == prefixes.end())
            prefixes.push_back(place.prefix);
    }
    return prefixes;
}

}  // namespace file_system

namespace {

// The lock file of a data file: beside the file a link points to, or in the
// data folder.
// A name that cannot be looked at has none: it is not missing.
std::string lockFileOfPath(const std::string& path, std::string& dataPath) {
    Place place = {".", "", path, path};
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) == 0) {
        if (!look.regular || (look.link && !placeOf(path, place))) {
            errno = EINVAL;
            return {};
        }
    } else if (errno != ENOENT) {
        return {};
    }
    dataPath = place.path;
    return inFolder(place.folder, std::string(LOCK_PREFIX) + place.name);
}

}  // namespace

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

std::vector<std::string> dataFileSpellings(const char* name) {
    std::vector<std::string> all;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return all;
    const std::u32string key = foldName(cp866ToUtf8(name));
    while (const dirent* entry = ::readdir(dir)) {
        if (foldName(entry->d_name) == key) all.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(all.begin(), all.end());
    return all;
}

std::string findFileInFolder(const std::string& folder, const std::string& name) {
    const std::string found = spellingIn(folder.empty() ? "." : folder, name);
    if (found.empty()) return {};
    if (folder.empty() || folder == ".") return found;
    return folder.back() == '/' ? folder + found : folder + "/" + found;
}

namespace file_system {

std::string lockFileOf(const char* name, std::string& dataPath) {
    return lockFileOfPath(resolveDataFile(name), dataPath);
}

}  // namespace file_system
