// The save of a data file, the same on every system. Each system gives only
// small primitives (system_files.h): where a file's bytes are, what a save finds under the
// name, the flush that makes a rename last, the names in a folder; every
// call that writes goes through one FileOps object, so that tests can make
// any of them fail and see that nothing is lost.
//
// A save picks its way by what the file system answers. It always starts the
// same: a temporary file beside the target, written, given the old file's
// owner and mode, flushed and closed. Then the old file is kept under a
// second name by a hard link and the temporary file renamed over it. A file
// system without hard links (link answers EPERM, ENOTSUP, ENOSYS...) gets the
// rename over the old file with the old bytes kept in memory, so that a
// failed flush can still put them back; one whose rename cannot replace a
// file gets the old file renamed aside first, under a name that says where it
// belongs, which the next start puts back if a kill came between the two
// renames. A folder that refuses the temporary file while the file itself is
// writable gets the file rewritten in place. Flushes and permission changes
// that the file system does not offer (EINVAL, ENOSYS...) are left out; every
// other error fails the save.
//
// Temporary names carry the host, the machine and the process id of their
// maker (file_names.h), so that a start removes only what copies that no
// longer run have left behind (stale_files.cpp).
#include <fcntl.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/conflict_copy.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/save_check.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

bool file_common::SaveGuard::lockHeld() {
    if (lockedName == nullptr) return true;
    const LockState lock = dataFileLockState(lockedName);
    if (lock == LockState::HELD) return true;
    outcome = lock == LockState::LOST ? Outcome::LOCK_LOST : Outcome::FAILED;
    return false;
}

bool file_common::SaveGuard::allows(const std::string* current) {
    const save_check::FileStamp now = current != nullptr
                                          ? save_check::stampOf(current->data(), current->size())
                                          : save_check::missingFile();
    const save_check::Target target = save_check::judgeTarget(*read, now);
    if (target == save_check::Target::AS_READ) return true;
    // A file gone while no lock file of ours stood for it is made anew: no
    // version is written over, and no lock told another copy that this one
    // worked on it. Under our lock file, a file that went is another
    // copy's doing (a deletion, a new substation of the number), which this
    // copy's version must not undo.
    if (target == save_check::Target::GONE && (lockedName == nullptr || !holdsLockFile(lockedName)))
        return true;
    outcome = Outcome::CONFLICT;
    return false;
}

bool file_common::notOffered(int error) {
    return isOneOf(error, {EINVAL, ENOTSUP, EOPNOTSUPP, ENOSYS, EBADF});
}
bool file_common::noHardLinks(int error) {
    return isOneOf(error, {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS, EXDEV, EMLINK, EINVAL, EACCES});
}
bool file_common::noPermissions(int error) {
    return isOneOf(error, {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS, EINVAL, EACCES});
}
bool file_common::noReplacingRename(int error) {
    return isOneOf(error, {EEXIST, ENOTEMPTY, EPERM, EACCES, ENOTSUP, EOPNOTSUPP});
}

// The folder does not take new files while the file is writable: the file is
// rewritten in place. What it grows by is written first, so that a full disk
// stops the save before an old byte is touched; any later failure writes the
// old bytes back.
int file_common::rewriteInPlace(const std::string& path, const void* data, size_t length,
                                SaveGuard* guard) {
    std::string old;
    if (!readWhole(path, old)) return 0;
    // No conflict copy can be made in a folder that takes no new file: the
    // other version stays, and this copy's is only in its memory.
    if (guard != nullptr && (!guard->lockHeld() || !guard->allows(&old))) return 0;
    int fd = openRegular(path, O_WRONLY);
    if (fd < 0) return 0;
    const auto* bytes = static_cast<const char*>(data);
    const size_t common = length < old.size() ? length : old.size();
    bool ok = true;
    if (length > old.size()) {
        ok = writeFullyAt(fd, bytes + old.size(), length - old.size(), (long long)old.size()) &&
             flushFile(fd);
        if (!ok) {
            fileOps().ftruncate(fd, (long long)old.size());
            fileOps().close(fd);
            return 0;
        }
    }
    // The file shrinks last, so that a failure before leaves it long enough
    // to take the old bytes back where a file system cannot grow a file in
    // place (fusefat).
    ok = writeFullyAt(fd, bytes, common, 0) && flushFile(fd);
    if (ok && length < old.size())
        ok = fileOps().ftruncate(fd, (long long)length) == 0 && flushFile(fd);
    if (ok && fileOps().close(fd) == 0) return 1;
    if (ok) {
        // The close failed after the new bytes were in: open again to put
        // the old ones back.
        fd = openRegular(path, O_WRONLY);
        if (fd < 0) return 0;
    }
    writeFullyAt(fd, old.data(), old.size(), 0);
    fileOps().ftruncate(fd, (long long)old.size());
    flushFile(fd);
    fileOps().close(fd);
    return 0;
}

namespace {

FileOps& ops() {
    return fileOps();
}

// A hold on a file of ours that has a temporary name: a system lock on a
// descriptor of its own, from the file's creation (or its setting aside) to
// its rename into place (or its removal), so that another copy's start, here
// or on a machine that the locks reach, never takes a live save's file for
// one left behind. It is let go before the file is removed: a file system
// that keeps an open file's name until it is closed (FUSE, Windows) would
// otherwise keep the name too.
class Hold {
  public:
    Hold() = default;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }
    void take(const std::string& path) {
        release();
        fd_ = openLockFile(path, false);
        if (fd_ >= 0 && fileOps().lockFile(fd_) != 0) release();
    }
    void release() {
        if (fd_ >= 0) closeLockFile(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

bool busyForAMoment(int error) {
    return error == EBUSY;
}

// Removes a file of ours after letting go of its hold; a share that keeps
// Windows' rules may take a moment to see that it is closed (EBUSY).
void removeHeld(const std::string& path, Hold& hold) {
    hold.release();
    retryWhileBusy([&] { return fileOps().unlink(path.c_str()) == 0; }, busyForAMoment);
}

// A rename in a save. A share that keeps Windows' rules refuses to rename
// over a file that another client has open for a moment (EBUSY): the rename
// is tried again for about a second before the save gives up.
int renameOver(const char* from, const char* to) {
    return retryWhileBusy([&] { return ops().rename(from, to) == 0; }, busyForAMoment) ? 0 : -1;
}

// A rename of a held file. A share that keeps Windows' rules renames no file
// that is open, ours included (EBUSY): the hold goes first then.
int renameHeld(const std::string& from, const std::string& to, Hold& hold) {
    const int r = ops().rename(from.c_str(), to.c_str());
    if (r == 0 || errno != EBUSY) return r;
    hold.release();
    return renameOver(from.c_str(), to.c_str());
}

// Writes a new temporary file beside the target with the bytes, the mode and
// the owner, flushed and closed, and held; its name, or an empty one when
// that failed (nothing is left; errno says why). `refused` tells whether the
// folder refused the new file itself, rather than its bytes.
std::string writeTemporary(const Place& place, const void* data, size_t length, const Target& keep,
                           Hold& hold, bool* refused = nullptr) {
    const std::string temp = place.prefix + temporaryName();
    const int fd = ops().open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (refused) *refused = fd < 0 && folderRefusesFiles(errno);
    if (fd < 0) return {};
    // Held until its rename; where the system locks do not reach another
    // machine sharing the folder, the file's age tells it that the maker
    // still runs (OTHER_MACHINE_GRACE_S).
    hold.take(temp);
    bool ok = writeFully(fd, data, length);
    // The owner first: giving a file away clears its set-id bits, which the
    // mode then puts back. Only root may give a file to another user, and a
    // user only to a group of their own; elsewhere the file becomes theirs.
    if (ok && (keep.owner >= 0 || keep.group >= 0))
        ok = ops().fchown(fd, keep.owner, keep.group) == 0 || noPermissions(errno);
    if (keep.mode >= 0) ok = ok && (ops().fchmod(fd, keep.mode) == 0 || noPermissions(errno));
    ok = ok && flushFile(fd);
    int error = errno;
    if (ops().close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        removeHeld(temp, hold);
        errno = error;
        return {};
    }
    return temp;
}

// Puts `old` back under the name after a failed save whose new content is
// already there; best effort, the save has failed either way.
void putBack(const Place& place, const std::string& old, const Target& keep) {
    Hold hold;
    const std::string temp = writeTemporary(place, old.data(), old.size(), keep, hold);
    if (temp.empty()) return;
    if (renameHeld(temp, place.path, hold) != 0) removeHeld(temp, hold);
    hold.release();
    flushAfterRename(place);
}

// The save when the old file cannot be kept under a second name by a link:
// its bytes are kept in memory instead.
int replaceWithoutLink(const Place& place, const std::string& temp, Hold& tempHold,
                       const Target& keep) {
    std::string old;
    if (!readWhole(place.path, old)) {
        removeHeld(temp, tempHold);
        return 0;
    }
    if (renameHeld(temp, place.path, tempHold) == 0) {
        tempHold.release();
        if (flushAfterRename(place)) return 1;
        putBack(place, old, keep);
        return 0;
    }
    if (!noReplacingRename(errno)) {
        removeHeld(temp, tempHold);
        return 0;
    }
    // The rename cannot replace a file: the old one goes aside first, under
    // a name that says where it belongs, and is held there.
    const std::string kept = place.prefix + temporaryName(place.name);
    if (renameOver(place.path.c_str(), kept.c_str()) != 0) {
        removeHeld(temp, tempHold);
        return 0;
    }
    Hold keptHold;
    keptHold.take(kept);
    if (renameHeld(temp, place.path, tempHold) != 0) {
        // Nothing of ours is under the name, so nothing there is removed: a
        // file that another copy's start has put back meanwhile stays, and
        // otherwise the old file comes back.
        renameHeld(kept, place.path, keptHold);
        removeHeld(temp, tempHold);
        return 0;
    }
    tempHold.release();
    if (!flushAfterRename(place)) {
        // The new file, ours, gives way to the old one.
        ops().unlink(place.path.c_str());
        renameHeld(kept, place.path, keptHold);
        return 0;
    }
    removeHeld(kept, keptHold);
    return 1;
}

// Gives a file of ours (`from`, held) the data file's name, only while no
// file has that name: a link, which fails at once when the name is taken,
// or where the file system makes none, a rename once nothing is seen there.
enum class Placed { DONE, TAKEN, FAILED };
Placed placeUnderFreeName(const std::string& from, const Place& place, Hold& hold) {
    if (ops().link(from.c_str(), place.path.c_str()) == 0) {
        removeHeld(from, hold);
        return Placed::DONE;
    }
    if (errno == EEXIST) return Placed::TAKEN;
    if (!noHardLinks(errno)) return Placed::FAILED;
    FileLook look;
    if (ops().lookAt(place.path.c_str(), look) == 0) return Placed::TAKEN;
    if (errno != ENOENT) return Placed::FAILED;
    if (renameHeld(from, place.path, hold) == 0) {
        hold.release();
        return Placed::DONE;
    }
    return errno == EEXIST ? Placed::TAKEN : Placed::FAILED;
}

// This copy's version, in the temporary file, goes beside the file as a
// conflict copy: another version is under the name.
void keepOurs(const Place& place, const std::string& temp, Hold& hold, SaveGuard& guard) {
    hold.release();
    guard.outcome = SaveGuard::Outcome::CONFLICT;
    guard.keptAs = conflict_copy::keep(place, temp);
    if (guard.keptAs.empty()) ops().unlink(temp.c_str());
}

// The old file set aside by placeGuarded goes back under its name, unless
// another file has come there meanwhile (which then holds, and the old one
// is left to the tidying, as after a kill).
void putKeptBack(const std::string& kept, const Place& place, Hold& keptHold) {
    placeUnderFreeName(kept, place, keptHold);
    keptHold.release();
}

// The replacement of a checked save. What is under the name goes aside
// first, under a name that says where it belongs (which the next start puts
// back after a kill), so that exactly what the save replaces is what it
// checks: still the file this copy read, or missing as it was. This copy's
// file then takes the name only while the name is free, so that a version
// another copy put there in the meantime is not written over either. Where
// another version is found, it stays (or goes back) under the name, and this
// copy's goes beside it as a conflict copy.
int placeGuarded(const Place& place, const std::string& temp, Hold& hold, SaveGuard& guard) {
    if (!guard.lockHeld()) {
        removeHeld(temp, hold);
        return 0;
    }
    const std::string kept = place.prefix + temporaryName(place.name);
    Hold keptHold;
    const bool there = renameOver(place.path.c_str(), kept.c_str()) == 0;
    if (!there && errno != ENOENT) {
        removeHeld(temp, hold);
        guard.outcome = SaveGuard::Outcome::FAILED;
        return 0;
    }
    std::string replaced;
    if (there) {
        keptHold.take(kept);
        // What cannot be read whole (a share that drops out) says nothing
        // of what it is: it goes back, and nothing is written.
        freshenLength(kept);
        if (!readWhole(kept, replaced)) {
            putKeptBack(kept, place, keptHold);
            removeHeld(temp, hold);
            guard.outcome = SaveGuard::Outcome::FAILED;
            return 0;
        }
    }
    if (!guard.allows(there ? &replaced : nullptr)) {
        if (there) putKeptBack(kept, place, keptHold);
        keepOurs(place, temp, hold, guard);
        return 0;
    }
    switch (placeUnderFreeName(temp, place, hold)) {
        case Placed::DONE:
            break;
        case Placed::TAKEN:
            // Another copy made the file in the moment it was away: its
            // version holds, the one this copy read is older than it.
            if (there) removeHeld(kept, keptHold);
            keepOurs(place, temp, hold, guard);
            return 0;
        case Placed::FAILED:
            if (there) putKeptBack(kept, place, keptHold);
            removeHeld(temp, hold);
            guard.outcome = SaveGuard::Outcome::FAILED;
            return 0;
    }
    if (!flushAfterRename(place)) {
        // The new file, ours, gives way to the old one.
        ops().unlink(place.path.c_str());
        if (there) putKeptBack(kept, place, keptHold);
        guard.outcome = SaveGuard::Outcome::FAILED;
        return 0;
    }
    if (there) removeHeld(kept, keptHold);
    guard.outcome = SaveGuard::Outcome::SAVED;
    return 1;
}

}  // namespace

int replaceDataFile(const char* name, const void* data, size_t length) {
    // Never written over: a file that did not read, one whose lock another
    // copy has taken over, one that another version has replaced since it
    // was read, one of two spellings.
    if (!usableName(name) || dataFileUnreadable(name) || dataFileLockLost(name) ||
        dataFileConflict(name) || dataFileHasTwoSpellings(name))
        return 0;
    const std::string key = dataFileKey(name);
    const std::string path = resolveDataFile(name);
    // The check belongs to the work this copy does under its lock: a save
    // outside one (a lock that could not be had at all) goes unchecked, as
    // one of a name this session never read.
    const save_check::FileStamp* stamp = holdsLock(name) ? save_check::readStampOf(key) : nullptr;
    if (stamp == nullptr) return replaceFileAtPath(path, data, length, 0644);
    const save_check::FileStamp read = *stamp;
    SaveGuard guard;
    guard.read = &read;
    guard.lockedName = name;
    if (replaceGuarded(path, data, length, 0644, &guard)) {
        save_check::rememberRead(key, save_check::stampOf(data, length));
        reportSaved(name, data, length);
        return 1;
    }
    if (guard.outcome == SaveGuard::Outcome::CONFLICT) {
        SaveConflict conflict;
        if (!guard.keptAs.empty() && !utf8ToCp866(guard.keptAs, conflict.keptAs))
            conflict.keptAs = "?";
        conflict.writerKnown = otherLockHolder(name, conflict.writer);
        conflict_copy::record(key, conflict);
        reportConflict(name, conflict.keptAs);
    }
    return 0;
}

int replaceFileAtPath(const std::string& path, const void* data, size_t length, int newMode) {
    return replaceGuarded(path, data, length, newMode, nullptr);
}

int file_common::replaceGuarded(const std::string& path, const void* data, size_t length,
                                int newMode, SaveGuard* guard) {
    Place place;
    if (!placeOf(path, place)) return 0;
    Target target;
    // A name that cannot be looked at is not taken for a missing one.
    if (lookAtTarget(place, newMode, target) != 0) return 0;
    if (target.exists && (!target.regular || target.readOnly)) {
        errno = target.regular ? EACCES : EINVAL;
        return 0;
    }
    bool refused = false;
    Hold hold;
    const std::string temp = writeTemporary(place, data, length, target, hold, &refused);
    if (temp.empty())
        return target.exists && refused ? rewriteInPlace(place.path, data, length, guard) : 0;
    if (guard != nullptr) return placeGuarded(place, temp, hold, *guard);
    if (!target.exists) {
        if (renameHeld(temp, place.path, hold) != 0) {
            removeHeld(temp, hold);
            return 0;
        }
        hold.release();
        if (!flushAfterRename(place)) {
            ops().unlink(place.path.c_str());
            return 0;
        }
        return 1;
    }
    // The old file stays reachable under a second name until the new one is
    // safely in place, so that a failure up to the end can put it back.
    const std::string backup = place.prefix + temporaryName();
    if (ops().link(place.path.c_str(), backup.c_str()) != 0) {
        if (noHardLinks(errno)) return replaceWithoutLink(place, temp, hold, target);
        removeHeld(temp, hold);
        return 0;
    }
    // The second name is not held: it is the old file itself, which a
    // rename replaces, and Windows replaces no file that is open.
    if (renameHeld(temp, place.path, hold) != 0) {
        removeHeld(temp, hold);
        ops().unlink(backup.c_str());
        return 0;
    }
    hold.release();
    if (!flushAfterRename(place)) {
        // The rename may not survive a power loss: the save has failed, and
        // the old content goes back under its name.
        renameOver(backup.c_str(), place.path.c_str());
        return 0;
    }
    ops().unlink(backup.c_str());
    return 1;
}
