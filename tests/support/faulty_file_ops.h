#pragma once
// The one file layer of the tests that fails on request: it sits where the
// system's file layer sits (setFileOps), fails one chosen call or every call
// of one kind with a chosen error, can cut writes short, and keeps a log of
// the calls it saw, each with the path of the file it acted on, so that a
// test can see what a save flushed, renamed and which mode it set. Every
// call it does not fail goes to the system, calls it does not know of
// included.
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

class FaultyFileOps : public FileOps {
  public:
    enum Call {
        OPEN,
        READ,
        WRITE,
        FSYNC,
        RENAME,
        CLOSE,
        UNLINK,
        LINK,
        FCHMOD,
        FCHOWN,
        FTRUNCATE,
        WRITE_AT,
        LOCK
    };
    static constexpr unsigned bit(Call c) { return 1u << c; }
    // The calls a save makes that can fail; unlink only cleans up.
    static constexpr unsigned SAVE_CALLS =
        1u << OPEN | 1u << WRITE | 1u << FSYNC | 1u << RENAME | 1u << LINK | 1u << CLOSE;
    static const char* nameOf(Call c);

    // Fails the failAt-th of the counted calls (from 1) with `error`; 0
    // fails none and only counts and logs.
    explicit FaultyFileOps(int failAt = 0, int error = EIO, unsigned counted = SAVE_CALLS)
        : failAt_(failAt), error_(error), counted_(counted) {}
    // Fails every call of one kind with `error`.
    static FaultyFileOps failingEvery(Call kind, int error = EIO);

    // While disarmed calls are neither failed nor counted nor logged.
    bool armed = true;
    // Writes of more than one byte write only the first half.
    bool shortWrites = false;
    int calls = 0;           // counted calls made while armed
    std::string failedCall;  // the name of the call that was failed, if any
    // "open PATH", "fsync PATH", "rename FROM TO", "fchmod PATH 644" (octal),
    // "fchown PATH UID GID", ...: every call made while armed, failed or not.
    std::vector<std::string> log;
    // The log's entries for one kind of call, without the call's name.
    std::vector<std::string> logOf(Call kind) const;

    int open(const char* path, int flags, int mode) override;
    long read(int fd, void* buffer, size_t length) override;
    long write(int fd, const void* buffer, size_t length) override;
    int fsync(int fd) override;
    int rename(const char* from, const char* to) override;
    int close(int fd) override;
    int unlink(const char* path) override;
    int link(const char* from, const char* to) override;
    int fchmod(int fd, int mode) override;
    int fchown(int fd, int owner, int group) override;
    int ftruncate(int fd, long long length) override;
    long writeAt(int fd, const void* buffer, size_t length, long long offset) override;
    int lockFile(int fd) override;

  private:
    // Logs the call; true when it is to fail (errno is set then).
    bool fail(Call kind, const std::string& what);
    std::string pathOf(int fd) const;

    int failAt_, error_;
    unsigned counted_;
    int everyKind_ = -1;
    std::map<int, std::string> paths_;  // open descriptors and what they are
};
