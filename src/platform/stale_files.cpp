// Tidying after copies of the program that are gone: what they left in the
// data folder (and in the folders its links point into) goes, what belongs to
// a copy that may still run stays. A copy of this machine and system is
// asked by its process; another machine's file must be unlocked and
// unchanged for a while (OTHER_MACHINE_GRACE_S) by the file system's own
// clock. An old file a save had set aside goes back under its name when the
// kill came before the new one was in place.
#include <fcntl.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_common.h"
#include "platform/files.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace {

FileOps& ops() {
    return fileOps();
}

// The clock of a folder's file system, read off a file made there for it: a
// share stamps a new file by the server's clock, which another PC's files
// carry too, and which this PC's clock need not agree with. Read once, when
// a file of another machine is first judged; 0 when no file can be made.
class FolderClock {
  public:
    explicit FolderClock(const std::string& prefix) : prefix_(prefix) {}
    long long now() {
        if (!read_) {
            read_ = true;
            now_ = readNow();
        }
        return now_;
    }

  private:
    long long readNow() const {
        const std::string probe = prefix_ + temporaryName();
        const int fd = ops().open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return 0;
        ops().close(fd);
        FileLook look;
        const bool seen = ops().lookAt(probe.c_str(), look) == 0;
        ops().unlink(probe.c_str());
        return seen ? look.modified : 0;
    }

    std::string prefix_;
    bool read_ = false;
    long long now_ = 0;
};

// Whether what a maker left may go: its copy no longer runs. A copy of this
// machine and system is asked by its process id; any other one (another PC,
// a PC of the same name, Wine beside Linux, a version that named no machine)
// by the lock it holds on the file while it lives (`path`); where the file
// system has no locks, by the time the file has stood unchanged.
bool makerGone(const Maker& maker, const std::string& path, FolderClock& clock) {
    if (maker.host.empty()) return true;  // made by a version without locks
    if (madeHere(maker)) return !processRuns(maker.pid);
    // Its system lock may not reach here, and a save takes seconds, so only
    // a file that has not changed for a while by the file system's own clock
    // and whose lock is free is taken for left behind.
    FileLook look;
    if (systemFileOps().lookAt(path.c_str(), look) != 0) return false;
    const long long now = clock.now();
    if (now == 0 || now - look.modified < OTHER_MACHINE_GRACE_S) return false;
    const int fd = openLockFile(path, false);
    if (fd < 0) return false;
    const bool free = ops().lockFile(fd) == 0;
    closeLockFile(fd);
    return free;
}

// Removes what copies that no longer run have left in one folder: the data
// folder (prefix ""), or a folder that a data file's link points into. The
// names go by the system's own calls, outside the seam that tests make fail
// in saves.
void removeStaleIn(const std::string& prefix) {
    FileOps& direct = systemFileOps();
    FolderClock clock(prefix);
    for (const std::string& name : namesIn(prefix)) {
        const std::string_view n(name);
        const std::string path = prefix + name;
        if (isTemporaryFileName(name.c_str())) {
            std::string_view middle =
                n.substr(TEMP_PREFIX.size(), n.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
            std::string keptFor;
            const size_t mark = middle.find(KEPT_MARK);
            if (mark != std::string_view::npos) {
                keptFor = std::string(middle.substr(mark + 1));
                middle = middle.substr(0, mark);
            }
            Maker maker;
            if (parseMaker(middle, maker, true) && !makerGone(maker, path, clock)) continue;
            // An old file moved aside goes back when the kill came before the
            // new one was in place; otherwise the new one holds.
            FileLook look;
            const std::string keptPath = prefix + keptFor;
            if (!keptFor.empty() && keptFor.find_first_of("/\\") == std::string::npos &&
                direct.lookAt(keptPath.c_str(), look) != 0 && errno == ENOENT) {
                direct.rename(path.c_str(), keptPath.c_str());
            } else {
                direct.unlink(path.c_str());
            }
        } else if (n.size() > LOCK_PREFIX.size() &&
                   n.substr(0, LOCK_PREFIX.size()) == LOCK_PREFIX) {
            if (staleLockFile(path)) direct.unlink(path.c_str());
        }
    }
}

}  // namespace

void removeStaleTemporaries() {
    removeStaleIn("");
    // The folders that the data folder's links point into hold the
    // temporary and lock files of saves through those links.
    for (const std::string& prefix : folderPrefixesOfLinks()) removeStaleIn(prefix);
}

void removeStaleTemporariesIn(const std::string& prefix) {
    removeStaleIn(prefix);
}
