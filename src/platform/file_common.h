#pragma once
// What the portable parts of the file layer share, written once: whole reads
// and writes through the FileOps seam (so that a test that fails a call
// fails it on every system), the one retry of a file busy for a moment, the
// errors that mean "the folder takes no new file", and what the reads, the
// save, the lock protocol and the tidying ask of one another. Each is
// defined in the file of its concern (file_common.cpp, save_policy.cpp,
// lock_protocol.cpp, data_read.cpp, save_report.cpp).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "platform/machine.h"
#include "platform/save_check.h"
#include "platform/system_files.h"

struct LockHolder;

namespace file_common {

bool isOneOf(int error, std::initializer_list<int> errors);

// Makes `attempt` again while it fails for a moment only (`forAMoment(errno)`:
// a share that keeps Windows' rules refuses a file another client has open,
// for a moment), at most `retries` times more, `pauseMs` apart. Whether it
// succeeded at last; errno is the last failure's.
bool retryWhileBusy(const std::function<bool()>& attempt,
                    const std::function<bool(int error)>& forAMoment, int retries = 25,
                    int pauseMs = 40);
bool folderRefusesFiles(int error);

// Reads until `capacity` bytes or the end of the file; -1 on an error.
long readFully(int fd, void* buffer, size_t capacity);
// Writes all of `data`, at the file's position or at `offset`.
bool writeFully(int fd, const void* data, size_t length);
bool writeFullyAt(int fd, const void* data, size_t length, long long offset);

// A flush of the file that counts as done where the file system has none.
bool flushFile(int fd);
// A regular file's whole content. False when it cannot be read whole.
bool readWhole(const std::string& path, std::string& bytes);
// What a save of a data file checks of the file it replaces, just before
// and right after the replacement (save_check.h), and what it found.
struct SaveGuard {
    const save_check::FileStamp* read = nullptr;  // the file as this copy read it
    const char* lockedName = nullptr;             // the data file whose lock must still be ours
    enum class Outcome { SAVED, FAILED, CONFLICT, LOCK_LOST };
    Outcome outcome = Outcome::FAILED;
    std::string keptAs;  // this copy's version after a conflict; empty when none was kept
    // Whether the lock is still this copy's, and whether the replacement
    // may go on over `current` (the file's bytes now; nullptr for a file
    // that is missing); the outcome when not.
    bool lockHeld();
    bool allows(const std::string* current);
};

// The save of a file, replaced as a data file is (files.h), checked by
// `guard` when one is given. 1 or 0.
int replaceGuarded(const std::string& path, const void* data, size_t length, int newMode,
                   SaveGuard* guard);

// The file rewritten in place, for a folder that takes no new file while the
// file is writable. What it grows by is written first, so that a full disk
// stops the save before an old byte is touched; any later failure writes the
// old bytes back. 1 or 0.
int rewriteInPlace(const std::string& path, const void* data, size_t length,
                   SaveGuard* guard = nullptr);

// The errors of the calls below a save that mean "the file system does not
// offer this" rather than a failure: flushes and permission changes, hard
// links, a rename that replaces a file.
bool notOffered(int error);
bool noHardLinks(int error);
bool noPermissions(int error);
bool noReplacingRename(int error);

// How long another machine's temporary file must have stood unchanged before
// a start here may take it for left behind, by the file system's own clock.
constexpr long OTHER_MACHINE_GRACE_S = 600;

// The same on every system, over the primitives above: whether a lock file
// left in a folder belongs to no copy that may still run.
bool staleLockFile(const std::string& path);
// Whether this copy holds a lock of the data file (a lock file, or the
// system lock on the file itself where it works without one); a lock file.
bool holdsLock(const char* name);
bool holdsLockFile(const char* name);
// Who the lock file of a data file names, when it names a copy other than
// this one (for the user told that another copy wrote the file).
bool otherLockHolder(const char* name, LockHolder& holder);

// Makes a data file unreadable for the rest of the session (files.h,
// readDataFileAs).
void markUnreadable(const char* name);

// The lines of SUBSTATIONS_SAVE_LOG (files.h, reportDataHeld).
void reportSaved(const char* name, const void* data, size_t length);
void reportBytes(const char* kind, const char* name, const void* data, size_t length);
void reportConflict(const char* name, const std::string& keptAs);

}  // namespace file_common
