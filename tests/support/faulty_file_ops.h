#pragma once
// The one file layer of the tests that fails on request: it sits where the
// system's file layer sits (setFileOps), fails one chosen call, a run of
// them or every call of one kind with a chosen error, can cut writes short,
// and keeps a log of the calls it saw, each with the path of the file it
// acted on, so that a test can see what a save flushed, renamed and which
// mode it set. It also plays the folders the program meets on networks: a
// share that drops out and comes back, a file system without system locks
// (failing every LOCK with ENOLCK), renames refused for a while (a run of
// RENAMEs failing with EBUSY), and another mount of the folder, whose system
// locks never meet ours, with what another copy does there meanwhile. Every
// call it does not fail goes to the system, calls it does not know of
// included.
#include <cerrno>
#include <functional>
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
        LOCK,
        LOOK
    };
    static constexpr unsigned bit(Call c) { return 1u << c; }
    // The calls a save makes that can fail; unlink only cleans up.
    static constexpr unsigned SAVE_CALLS =
        1u << OPEN | 1u << WRITE | 1u << FSYNC | 1u << RENAME | 1u << LINK | 1u << CLOSE;
    static constexpr unsigned ALL_CALLS = (1u << (LOOK + 1)) - 1;
    static const char* nameOf(Call c);

    // Fails the failAt-th of the counted calls (from 1) with `error`, and the
    // `times` - 1 counted calls after it; 0 fails none and only counts and
    // logs.
    explicit FaultyFileOps(int failAt = 0, int error = EIO, unsigned counted = SAVE_CALLS,
                           int times = 1)
        : failAt_(failAt), error_(error), times_(times), counted_(counted) {}
    // Fails every call of one kind with `error`.
    static FaultyFileOps failingEvery(Call kind, int error = EIO);
    // A share that drops out at the failAt-th counted call: from that call
    // on every call of any kind fails with `error` (EIO, ENOTCONN...), for
    // `outFor` calls in all, or until comeBack() when 0.
    static FaultyFileOps droppingOutAt(int failAt, int error = EIO, unsigned counted = ALL_CALLS,
                                       int outFor = 0);

    // The share drops out now: every call fails with the error until
    // comeBack().
    void dropOut() { outLeft_ = -1; }
    void comeBack() { outLeft_ = 0; }
    bool out() const { return outLeft_ != 0; }

    // While disarmed calls are neither failed nor counted nor logged.
    bool armed = true;
    // Writes of more than one byte write only the first half.
    bool shortWrites = false;
    // Only calls whose path passes are counted and failed (a rename's or a
    // link's first path); all calls when empty. A dropped share fails all.
    std::function<bool(const std::string& path)> only;
    // System locks are had at once without asking the system, as on another
    // mount of the folder, whose locks never meet this one's: two copies
    // there both get them. A LOCK this layer fails still fails.
    bool locksNeverConflict = false;
    // The files made through this layer are stamped as a server stamps them
    // whose clock is this many seconds behind this PC's.
    long long serverClockBehindS = 0;
    // Runs `action` once, just before the next call of `kind` whose path
    // contains `pathPart`: what another copy of the program does meanwhile.
    void beforeNext(Call kind, std::function<void()> action, std::string pathPart = {});
    // How many of those actions wait for their call still.
    size_t actionsLeft() const { return hooks_.size(); }

    int calls = 0;           // counted calls made while armed
    std::string failedCall;  // the name of the first call that was failed, if any
    // "open PATH", "fsync PATH", "rename FROM TO", "fchmod PATH 644" (octal),
    // "fchown PATH UID GID", "lookAt PATH", ...: every call made while
    // armed, failed or not.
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
    int lookAt(const char* path, FileLook& look) override;

  private:
    // Logs the call; true when it is to fail (errno is set then). `detail`
    // follows the path in the log.
    bool fail(Call kind, const std::string& path, const std::string& detail = {});
    std::string pathOf(int fd) const;

    struct Hook {
        Call kind;
        std::string pathPart;
        std::function<void()> action;
    };

    int failAt_, error_, times_;
    unsigned counted_;
    int everyKind_ = -1;
    int outFor_ = -1;  // how many calls a drop-out lasts; -1: none comes
    int outLeft_ = 0;  // calls the share stays out for; -1: until comeBack()
    std::vector<Hook> hooks_;
    std::map<int, std::string> paths_;  // open descriptors and what they are
    std::map<int, bool> made_;          // and whether they made their file
};
