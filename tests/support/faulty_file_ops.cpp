#include "support/faulty_file_ops.h"

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

const char* FaultyFileOps::nameOf(Call c) {
    static const char* const names[] = {"open",      "read",    "write",    "fsync",  "rename",
                                        "close",     "unlink",  "link",     "fchmod", "fchown",
                                        "ftruncate", "writeAt", "lockFile", "lookAt"};
    return names[c];
}

FaultyFileOps FaultyFileOps::failingEvery(Call kind, int error) {
    FaultyFileOps ops(0, error, 0);
    ops.everyKind_ = kind;
    return ops;
}

FaultyFileOps FaultyFileOps::droppingOutAt(int failAt, int error, unsigned counted, int outFor) {
    FaultyFileOps ops(failAt, error, counted);
    ops.outFor_ = outFor;
    return ops;
}

void FaultyFileOps::beforeNext(Call kind, std::function<void()> action, std::string pathPart) {
    hooks_.push_back({kind, std::move(pathPart), std::move(action)});
}

std::vector<std::string> FaultyFileOps::logOf(Call kind) const {
    const std::string prefix = std::string(nameOf(kind)) + " ";
    std::vector<std::string> entries;
    for (const std::string& e : log)
        if (e.compare(0, prefix.size(), prefix) == 0) entries.push_back(e.substr(prefix.size()));
    return entries;
}

bool FaultyFileOps::fail(Call kind, const std::string& path, const std::string& detail) {
    if (!armed) return false;
    log.push_back(std::string(nameOf(kind)) + " " + path + detail);
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
        if (it->kind == kind && path.find(it->pathPart) != std::string::npos) {
            const std::function<void()> action = std::move(it->action);
            hooks_.erase(it);
            action();
            break;
        }
    }
    bool failing = out();
    if (failing) {
        if (outLeft_ > 0) --outLeft_;
    } else if (!only || only(path)) {
        failing = kind == everyKind_;
        if (counted_ & bit(kind)) {
            ++calls;
            if (failAt_ > 0 && calls >= failAt_ && calls < failAt_ + times_) {
                failing = true;
                // The failing call is the first of the share's outage.
                if (outFor_ == 0) outLeft_ = -1;
                if (outFor_ > 1) outLeft_ = outFor_ - 1;
            }
        }
    }
    if (!failing) return false;
    if (failedCall.empty()) failedCall = nameOf(kind);
    errno = error_;
    return true;
}

std::string FaultyFileOps::pathOf(int fd) const {
    const auto it = paths_.find(fd);
    return it == paths_.end() ? "fd " + std::to_string(fd) : it->second;
}

int FaultyFileOps::open(const char* path, int flags, int mode) {
    if (fail(OPEN, path)) return -1;
    const int fd = FileOps::open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    if (fd >= 0) made_[fd] = (flags & O_CREAT) != 0;
    return fd;
}
long FaultyFileOps::read(int fd, void* buffer, size_t length) {
    return fail(READ, pathOf(fd)) ? -1 : FileOps::read(fd, buffer, length);
}
long FaultyFileOps::write(int fd, const void* buffer, size_t length) {
    if (fail(WRITE, pathOf(fd))) return -1;
    return FileOps::write(fd, buffer, shortWrites && length > 1 ? length / 2 : length);
}
int FaultyFileOps::fsync(int fd) {
    return fail(FSYNC, pathOf(fd)) ? -1 : FileOps::fsync(fd);
}
int FaultyFileOps::rename(const char* from, const char* to) {
    return fail(RENAME, from, std::string(" ") + to) ? -1 : FileOps::rename(from, to);
}
int FaultyFileOps::close(int fd) {
    // A failed close still releases the descriptor, as the system's does.
    const bool failing = fail(CLOSE, pathOf(fd));
    const int saved = errno;
    const std::string path = pathOf(fd);
    const bool made = made_[fd];
    paths_.erase(fd);
    made_.erase(fd);
    const int result = FileOps::close(fd);
    if (made && serverClockBehindS != 0) {
        std::error_code ignored;
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::seconds(serverClockBehindS),
                                         ignored);
    }
    if (!failing) return result;
    errno = saved;
    return -1;
}
int FaultyFileOps::unlink(const char* path) {
    return fail(UNLINK, path) ? -1 : FileOps::unlink(path);
}
int FaultyFileOps::link(const char* from, const char* to) {
    return fail(LINK, from, std::string(" ") + to) ? -1 : FileOps::link(from, to);
}
int FaultyFileOps::fchmod(int fd, int mode) {
    char octal[16];
    std::snprintf(octal, sizeof octal, " %o", unsigned(mode));
    return fail(FCHMOD, pathOf(fd), octal) ? -1 : FileOps::fchmod(fd, mode);
}
int FaultyFileOps::fchown(int fd, int owner, int group) {
    return fail(FCHOWN, pathOf(fd), " " + std::to_string(owner) + " " + std::to_string(group))
               ? -1
               : FileOps::fchown(fd, owner, group);
}
int FaultyFileOps::ftruncate(int fd, long long length) {
    return fail(FTRUNCATE, pathOf(fd), " " + std::to_string(length))
               ? -1
               : FileOps::ftruncate(fd, length);
}
long FaultyFileOps::writeAt(int fd, const void* buffer, size_t length, long long offset) {
    if (fail(WRITE_AT, pathOf(fd), " " + std::to_string(offset))) return -1;
    return FileOps::writeAt(fd, buffer, shortWrites && length > 1 ? length / 2 : length, offset);
}
int FaultyFileOps::lockFile(int fd) {
    if (fail(LOCK, pathOf(fd))) return -1;
    return locksNeverConflict ? 0 : FileOps::lockFile(fd);
}
int FaultyFileOps::lookAt(const char* path, FileLook& look) {
    if (fail(LOOK, path)) {
        look = {};
        return -1;
    }
    return FileOps::lookAt(path, look);
}
