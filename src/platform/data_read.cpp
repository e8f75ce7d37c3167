// Reading the data files, and the registry of those that failed to read this
// session. A name counts as missing only when the file system says nothing
// has it: a look or an open that fails for any other reason (a share that
// answers badly, a file the user may not read) makes the file unreadable
// for the session, never missing, so that nothing is made or written over
// it. What a read found is remembered for the save's check (save_check.h).
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/codepage.h"
#include "platform/conflict_copy.h"
#include "platform/cp866_literal.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/save_check.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace {

std::vector<std::string> unreadable;    // as given, code page 866
std::vector<std::string> twoSpellings;  // keys of the names found in two spellings

bool readOnlyOpenError(int error) {
    return isOneOf(error, {EACCES, EPERM, EROFS});
}

}  // namespace

void file_common::markUnreadable(const char* name) {
    if (!dataFileUnreadable(name)) unreadable.emplace_back(name);
}

bool dataFileUnreadable(const char* name) {
    const std::string key = foldedName(name);
    for (const std::string& n : unreadable) {
        if (foldedName(n.c_str()) == key) return true;
    }
    return false;
}

std::string unreadableDataFiles() {
    std::string list;
    for (const std::string& n : unreadable) list += (list.empty() ? "" : ", ") + n;
    return list;
}

void forgetUnreadableDataFiles() {
    unreadable.clear();
    twoSpellings.clear();
    save_check::forgetReadStamps();
    forgetConflicts();
}

bool dataFileExists(const char* name) {
    if (!usableName(name)) return false;
    FileLook look;
    // A name that cannot be looked at is not missing: it is there for every
    // caller that would otherwise make a file of that name.
    return fileOps().lookAt(resolveDataFile(name).c_str(), look) == 0 || errno != ENOENT;
}

int readDataFile(const char* name, void* buffer, size_t capacity, size_t* length) {
    if (!usableName(name)) return 0;
    const std::string path = resolveDataFile(name);
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) != 0 || !look.regular || look.readOnly) return 0;
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0) return 0;
    const long n = readFully(fd, buffer, capacity);
    fileOps().close(fd);
    if (n < 0) return 0;
    if (length) *length = size_t(n);
    return 1;
}

int readTextFile(const char* name, std::string& contents, size_t maxBytes) {
    if (!usableName(name)) return 0;
    const int fd = openRegular(resolveDataFile(name), O_RDONLY);
    if (fd < 0) return 0;
    contents.clear();
    char chunk[8192];
    while (contents.size() < maxBytes) {
        const size_t want = std::min(sizeof chunk, maxBytes - contents.size());
        const long n = readFully(fd, chunk, want);
        if (n < 0) {
            fileOps().close(fd);
            return 0;
        }
        contents.append(chunk, size_t(n));
        if (size_t(n) < want) break;
    }
    fileOps().close(fd);
    return 1;
}

namespace {

void noteSpellings(const std::string& key, bool two) {
    const auto it = std::find(twoSpellings.begin(), twoSpellings.end(), key);
    if (two && it == twoSpellings.end()) twoSpellings.push_back(key);
    if (!two && it != twoSpellings.end()) twoSpellings.erase(it);
}

// What a read found, for the saves to compare with; a new read is a new
// start for the name.
DataRead readAs(const char* name, const save_check::FileStamp& stamp, DataRead how) {
    const std::string key = dataFileKey(name);
    save_check::rememberRead(key, stamp);
    forgetConflict(key);
    const bool two = how != DataRead::MISSING && dataFileSpellings(name).size() > 1;
    noteSpellings(key, two);
    return two ? DataRead::TWO_SPELLINGS : how;
}

}  // namespace

DataRead readDataFileAs(const char* name, void* buffer, size_t capacity, size_t* length) {
    if (!usableName(name)) return DataRead::UNREADABLE;
    const std::string path = resolveDataFile(name);
    // Another PC may have written it a moment ago.
    freshenLength(path);
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) != 0) {
        if (errno == ENOENT) return readAs(name, save_check::missingFile(), DataRead::MISSING);
        markUnreadable(name);
        return DataRead::UNREADABLE;
    }
    if (!look.regular) return DataRead::UNREADABLE;
    bool readOnly = look.readOnly;
    int fd = readOnly ? -1 : openRegular(path, O_RDWR);
    if (fd < 0 && (readOnly || readOnlyOpenError(errno))) {
        readOnly = true;
        fd = openRegular(path, O_RDONLY);
    }
    if (fd < 0) {
        // Deleted since the look.
        if (errno == ENOENT) return readAs(name, save_check::missingFile(), DataRead::MISSING);
        if (errno != EINVAL) markUnreadable(name);
        return DataRead::UNREADABLE;
    }
    const long n = readFully(fd, buffer, capacity);
    save_check::Digest digest;
    long long total = n;
    bool whole = n >= 0;
    if (whole) digest.add(buffer, size_t(n));
    // Bytes beyond what the caller takes are not data, but a save replaces
    // them too: the stamp covers the whole file.
    while (whole && size_t(n) == capacity) {
        char rest[4096];
        const long more = readFully(fd, rest, sizeof rest);
        whole = more >= 0;
        if (!whole) break;
        digest.add(rest, size_t(more));
        total += more;
        if (size_t(more) < sizeof rest) break;
    }
    const int closed = fileOps().close(fd);
    // Fewer bytes than the file holds, with room for more, is a read cut short.
    if (!whole || closed != 0 || (size_t(n) < capacity && (long long)n < look.size)) {
        markUnreadable(name);
        return DataRead::UNREADABLE;
    }
    if (length) *length = size_t(n);
    return readAs(name, {true, total, digest.value()},
                  readOnly ? DataRead::READ_ONLY : DataRead::READ);
}

bool dataFileHasTwoSpellings(const char* name, std::string* spellings) {
    const std::string key = dataFileKey(name);
    if (std::find(twoSpellings.begin(), twoSpellings.end(), key) == twoSpellings.end())
        return false;
    if (spellings) {
        spellings->clear();
        for (const std::string& n : dataFileSpellings(name)) {
            std::string shown;
            if (!utf8ToCp866(n, shown)) shown = "?";
            *spellings += (spellings->empty() ? "" : " и "_cp) + shown;
        }
    }
    return true;
}

DataPresence dataFilePresence(const char* name) {
    if (!usableName(name)) return DataPresence::MISSING;
    FileLook look;
    if (fileOps().lookAt(resolveDataFile(name).c_str(), look) == 0) return DataPresence::PRESENT;
    return errno == ENOENT ? DataPresence::MISSING : DataPresence::UNKNOWN;
}
