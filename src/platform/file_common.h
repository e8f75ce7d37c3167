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
