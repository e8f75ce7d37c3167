#pragma once
// What the data folder's file layers of the two operating systems share:
// the names of the program's own temporary and lock files, the errors that
// mean "the folder takes no new file", and whole reads and writes through the
// FileOps seam, so that a test that fails a call fails it on either system.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace file_common {

constexpr std::string_view TEMP_PREFIX = ".substations-save-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::string_view LOCK_PREFIX = ".substations-lock-";

bool isOneOf(int error, std::initializer_list<int> errors);
bool folderRefusesFiles(int error);

// Reads until `capacity` bytes or the end of the file; -1 on an error.
long readFully(int fd, void* buffer, size_t capacity);
// Writes all of `data`, at the file's position or at `offset`.
bool writeFully(int fd, const void* data, size_t length);
bool writeFullyAt(int fd, const void* data, size_t length, long long offset);

// Each system's own: a flush of the file that counts as done where the file
// system has none; a regular file opened (never a FIFO, a device or a
// folder); a regular file's whole content.
bool flushFile(int fd);
int openRegular(const std::string& path, int flags);
bool readWhole(const std::string& path, std::string& bytes);

// The file rewritten in place, for a folder that takes no new file while the
// file is writable. What it grows by is written first, so that a full disk
// stops the save before an old byte is touched; any later failure writes the
// old bytes back. 1 or 0.
int rewriteInPlace(const std::string& path, const void* data, size_t length);

bool allDigits(std::string_view s);

// How long another machine's temporary file must have stood unchanged before
// a start here may take it for left behind.
constexpr long OTHER_MACHINE_GRACE_S = 600;

// Each system's own small primitives under the lock protocol. Lock files are
// opened, read, written and closed by the system's calls themselves, outside
// the saves that tests make fail; only the system lock goes through FileOps.
std::string hostName();
// A name as a lock file's line and a temporary file's name can carry it:
// control characters and path separators become "_", and it is cut at 64
// bytes; everything else stays as the system spells it.
std::string plainName(std::string_view name);
// The name of the account the program runs under; empty when not known.
std::string accountName();
long currentProcessId();
bool processRuns(long pid);
// When the process started, in the system's own units; 0 when not known.
long long processStartTime(long pid);
// Opens a lock file for reading and writing, never following a link and never
// waiting on a FIFO; `create` makes it and fails with EEXIST when it exists.
// -1 with errno otherwise (ELOOP or EINVAL for something that is not a
// regular file).
int openLockFile(const std::string& path, bool create);
void closeLockFile(int fd);
long readLockFile(int fd, char* buffer, size_t length);  // from the start
bool writeLockFile(int fd, const std::string& text);     // replaces the content
bool sameFile(int fd, const std::string& path);
bool removeName(const std::string& path);
// The lock file of a data file (beside the file a link points to) and where
// the data file's bytes are. Empty when no lock belongs there: the name holds
// something that is not a regular file, or a link that points nowhere, so
// that nothing is ever made beside a device or in a strange folder.
std::string lockFileOf(const char* name, std::string& dataPath);
// Whether the layer can hand the name to the file system at all.
bool usableName(const char* name);
bool lockHeldElsewhere(int error);
void waitMs(int milliseconds);

// The same on every system, over the primitives above: whether a lock file
// left in a folder belongs to no copy that may still run.
bool staleLockFile(const std::string& path);

// The maker of a temporary or lock file: HOST-PID-N or, from older versions,
// PID-N. Empty host for the older form.
struct Maker {
    std::string host;
    long pid = 0;
};
// Reads the maker from the part of a name after the prefix (and before the
// suffix); `withCounter` when a counter -N follows the process number.
bool parseMaker(std::string_view text, Maker& maker, bool withCounter);

}  // namespace file_common
