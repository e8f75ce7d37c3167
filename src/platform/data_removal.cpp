// Deleting a data file and setting one aside under another name, each under
// the file's lock, so that a file another running copy has open for editing
// stays where it is.
#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace {

// Runs `change` on a data file with its lock held, so that a file another
// running copy has open for editing stays; a lock this copy held before stays
// held.
template <typename Change>
int withLock(const char* name, Change change) {
    const bool held = holdsLock(name);
    LockResult lock = lockDataFile(name);
    // A folder that takes no lock file: a change this short takes the
    // system lock on the file itself, which shows copies of this machine.
    if (lock == LockResult::NO_FILE) lock = lockWithoutLockFile(name);
    // A lock that could not be looked at may be another copy's.
    if (lock == LockResult::BUSY || (lock == LockResult::UNAVAILABLE && dataFileUnreadable(name)))
        return 0;
    const int result = change();
    if (lock == LockResult::TAKEN && !held) unlockDataFile(name);
    return result;
}

}  // namespace

int deleteDataFile(const char* name) {
    if (!usableName(name) || dataFileUnreadable(name)) return 0;
    const std::string path = resolveDataFile(name);
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) != 0 || !(look.regular || look.link)) return 0;
    return withLock(name, [&] { return fileOps().unlink(path.c_str()) == 0 ? 1 : 0; });
}

int setDataFileAside(const char* name, const char* asideName) {
    if (!usableName(name) || !usableName(asideName) || dataFileUnreadable(name)) return 0;
    const std::string from = resolveDataFile(name);
    const std::string to = resolveDataFile(asideName);
    FileLook look;
    if (fileOps().lookAt(from.c_str(), look) != 0) return 0;
    if (fileOps().lookAt(to.c_str(), look) == 0 || errno != ENOENT) return 0;
    return withLock(name, [&] { return fileOps().rename(from.c_str(), to.c_str()) == 0 ? 1 : 0; });
}
