#pragma once
// What the data folder's file layers of the two operating systems share:
// the names of the program's own temporary and lock files, the errors that
// mean "the folder takes no new file", and whole reads and writes through the
// FileOps seam, so that a test that fails a call fails it on either system.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/save_check.h"
#include "platform/system_files.h"

struct LockHolder;

namespace file_common {

// The machine's calls (machine.h) and the system's own for files
// (system_files.h) are the file layer's too.
using namespace machine_system;
using namespace file_system;

constexpr std::string_view TEMP_PREFIX = ".substations-save-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::string_view LOCK_PREFIX = ".substations-lock-";

bool isOneOf(int error, std::initializer_list<int> errors);

// Makes `attempt` again while it fails for a moment only (`forAMoment(errno)`:
// a share that keeps Windows' rules refuses a file another client has open,
// for a moment), at most `retries` times more, `pauseMs` apart. Whether it
// succeeded at last; errno is the last failure's.
bool retryWhileBusy(const std::function<bool()>& attempt,
                    const std::function<bool(int error)>& forAMoment, int retries = 25,
                    int pauseMs = 40);
// A code page 866 name as the folder's look-up compares names: without case
// (foldCp866).
std::string foldedName(const char* name);
// What a data file is known by for the session: its folded name in the
// current folder.
std::string dataFileKey(const char* name);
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
    const char* lockedName = nullptr;  // the data file whose lock must still be ours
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

// ---------------------------------------------------------------------------
// What the save (save_policy.cpp) asks of each system.

// The errors of the calls below a save that mean "the file system does not
// offer this" rather than a failure: flushes and permission changes, hard
// links, a rename that replaces a file.
bool notOffered(int error);
bool noHardLinks(int error);
bool noPermissions(int error);
bool noReplacingRename(int error);

// A temporary file's name, unique in this run: TEMP_PREFIX MAKER-N, with
// KEPT_MARK NAME when it holds an old file set aside for NAME, TEMP_SUFFIX.
// MAKER is makerPart(): HOST MACHINE_MARK TAG-PID, the host name, the short
// form of the machine's identity and system, and the process id.
constexpr char KEPT_MARK = '=';
constexpr char MACHINE_MARK = '@';
std::string temporaryName(const std::string& keptFor = {});
std::string makerPart();

bool allDigits(std::string_view s);

// How long another machine's temporary file must have stood unchanged before
// a start here may take it for left behind, by the file system's own clock.
constexpr long OTHER_MACHINE_GRACE_S = 600;

// A name as a lock file's line and a temporary file's name can carry it:
// control characters and path separators become "_", and it is cut at 64
// bytes; everything else stays as the system spells it.
std::string plainName(std::string_view name);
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

// The maker of a temporary or lock file: HOST@TAG-PID-N or, from older
// versions, HOST-PID-N or PID-N. Empty host and tag for the older forms.
struct Maker {
    std::string host;
    std::string tag;
    long pid = 0;
};
// Whether a maker is this copy's machine and system, so that its process id
// may be asked here.
bool madeHere(const Maker& maker);
// Reads the maker from the part of a name after the prefix (and before the
// suffix); `withCounter` when a counter -N follows the process number.
bool parseMaker(std::string_view text, Maker& maker, bool withCounter);

}  // namespace file_common
