// The lock protocol, the same on every system over the primitives each
// system gives (file_common.h): opening and locking a lock file, whether a
// process runs, the host's name.
//
// A copy that opens a data file for writing makes the lock file beside it
// whole: it writes who it is (user, host, time, process id and the
// process's start time, the machine's identity and the system) into a side
// file of its own and links that to the lock's name, which fails at once for
// every client of a share when the name is taken; where the file system
// makes no links, the lock file is made with O_EXCL and written at once. It
// then takes a system lock on it where the file system has them. A copy
// that finds a lock file judges it by what it says (lock_file.h): a system
// lock held on it proves its holder runs; a copy of this machine and system
// (the same identity, not only the same host name) is asked by its process
// id and start time; what any other copy wrote cannot be checked from here
// and stays the truth until the user, who knows that copy is gone, takes it
// over. The holder keeps the text it wrote and compares it before it
// writes, so that a copy whose lock was taken over never writes again.
// Where no lock file can be made, no lock is pretended: the caller is told,
// and the user chooses.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/machine_identity.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;
using namespace lock_file;

namespace {

struct HeldLock {
    std::string key;       // the data file's name, folded
    std::string lockPath;  // empty when the lock is on the data file itself
    std::string text;      // what this copy wrote into the lock file
    int fd;
    // Let go while the share failed: the lock file is removed once it answers.
    bool releasing = false;
};
std::vector<HeldLock> heldLocks;

// The names whose lock file could not be made for want of room.
std::vector<std::string> wantingRoom;

// The holder last found for each name, for lockHolderOf.
struct FoundHolder {
    std::string key;
    LockHolder holder;
};
std::vector<FoundHolder> foundHolders;

HeldLock* heldFor(const std::string& key) {
    for (HeldLock& held : heldLocks) {
        if (held.key == key) return &held;
    }
    return nullptr;
}

// The user as the environment names them, or else the account's name: a
// service or a scheduled run sets no USER.
std::string userName() {
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string user;
            for (const char* p = value; *p && user.size() < 40; ++p)
                user += *p == '\n' || *p == '\r' ? '_' : *p;
            return user;
        }
    }
    return accountName();
}

LockOwner ourselves() {
    LockOwner owner;
    owner.user = userName();
    owner.host = hostName();
    owner.since = (long long)std::time(nullptr);
    owner.pid = currentProcessId();
    owner.processStart = processStartTime(owner.pid);
    owner.machine = machineIdentity();
    owner.system = systemName();
    return owner;
}

std::string readText(int fd) {
    char buffer[1024];
    const long n = readLockFile(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

bool lockFolderGone(const std::string& lockPath);

// Whether the file under the lock's name still holds what this copy wrote.
// It is read through its name, so that a lock file that another copy has
// put in its place is seen; file identities are not compared, since some
// file systems (FAT through FUSE) do not keep them.
// UNSURE when the share answers neither way: the lock file is neither seen
// nor known to be gone.
LockState lockStateOf(const HeldLock& held) {
    const int fd = openLockFile(held.lockPath, false);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        // Gone with its folder (moved away or deleted on the server), which
        // tells nothing of another copy.
        return lockFolderGone(held.lockPath) ? LockState::FOLDER_GONE : LockState::LOST;
    }
    if (fd < 0) return LockState::UNSURE;
    char buffer[1024];
    const long n = readLockFile(fd, buffer, sizeof buffer);
    closeLockFile(fd);
    if (n < 0) return LockState::UNSURE;
    return std::string(buffer, size_t(n)) == held.text ? LockState::HELD : LockState::LOST;
}

bool stillOurs(const HeldLock& held) {
    return lockStateOf(held) == LockState::HELD;
}

SystemLock systemLockOn(int fd) {
    if (fileOps().lockFile(fd) == 0) return SystemLock::TAKEN;
    return lockHeldElsewhere(errno) ? SystemLock::HELD_ELSEWHERE : SystemLock::NONE;
}

LockFacts factsOf(int fd, SystemLock system) {
    LockFacts facts;
    facts.system = system;
    facts.ourHost = hostName();
    facts.ourMachine = machineIdentity();
    facts.ourSystem = systemName();
    facts.readable = parseLockFileText(readText(fd), facts.owner);
    // The process ids of this machine and system, and those an older
    // version gave under this host name, are asked here.
    if (ownerIsHere(facts) ||
        (facts.readable && facts.owner.machine.empty() && facts.owner.host == facts.ourHost)) {
        facts.ownerRuns = processRuns(facts.owner.pid);
        if (facts.ownerRuns) facts.ownerProcessStart = processStartTime(facts.owner.pid);
    }
    return facts;
}

std::string toCp866(const std::string& utf8) {
    std::string out;
    if (utf8.empty() || !utf8ToCp866(utf8, out)) return "?";
    return out;
}

// The PC a lock names, as the user is told of it. A PC of this one's name
// that is not this one says so, since the name alone would point here.
std::string holderHost(const LockFacts& facts) {
    std::string host = toCp866(facts.owner.host).substr(0, 16);
    if (facts.owner.host != facts.ourHost || facts.owner.machine.empty() || ownerIsHere(facts))
        return host;
    if (facts.owner.system != facts.ourSystem && facts.owner.system == "windows")
        return host + " (Windows)";
    if (facts.owner.system != facts.ourSystem && facts.owner.system == "linux")
        return host + " (Linux)";
    return host + " (другой ПК)"_cp;
}

LockHolder holderOf(const LockFacts& facts, LockVerdict verdict) {
    LockHolder h;
    if (facts.readable) {
        // Cut so that the message that names them fits its box.
        h.user = toCp866(facts.owner.user).substr(0, 16);
        h.host = holderHost(facts);
        if (facts.owner.since > 0) {
            const std::time_t t = std::time_t(facts.owner.since);
            char text[32] = "?";
            if (const std::tm* local = std::localtime(&t))
                std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", local);
            h.since = text;
        } else {
            h.since = "?";
        }
        h.thisMachine = ownerIsHere(facts);
    } else {
        h.user = h.host = h.since = "?";
    }
    h.mayTakeOver = verdict == LockVerdict::HELD_UNKNOWN;
    return h;
}

void rememberHolder(const std::string& key, const LockFacts& facts, LockVerdict verdict) {
    const LockHolder h = holderOf(facts, verdict);
    for (FoundHolder& found : foundHolders) {
        if (found.key == key) {
            found.holder = h;
            return;
        }
    }
    foundHolders.push_back({key, h});
}

// Whether a lock file could not be made because the folder takes no new file
// of ours (no write permission, a read-only or full file system): the caller
// is told, and a lock is never pretended. Any other failure (a share that has
// dropped out, a server that answers nothing) says nothing about who holds
// the lock: the lock file of another copy may stand there unseen, so that
// copy is never given a lock of its own.
bool folderTakesNoLockFile(int error) {
    return isOneOf(error,
                   {EACCES, EPERM, EROFS, ENOSPC, EMLINK, ENAMETOOLONG, ENOSYS, EOPNOTSUPP, ENOTSUP
#ifdef EDQUOT
                    ,
                    EDQUOT
#endif
                   });
}

bool noRoom(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) return true;
#endif
    return error == ENOSPC;
}

void noteRoom(const std::string& key, bool wanted) {
    const auto it = std::find(wantingRoom.begin(), wantingRoom.end(), key);
    if (wanted && it == wantingRoom.end()) wantingRoom.push_back(key);
    if (!wanted && it != wantingRoom.end()) wantingRoom.erase(it);
}

// The lock taken on the data file itself, where no lock file can be made.
LockResult lockTheFileItself(const std::string& key, const std::string& path) {
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0) return LockResult::UNAVAILABLE;
    if (fileOps().lockFile(fd) == 0) {
        heldLocks.push_back({key, {}, {}, fd});
        return LockResult::TAKEN;
    }
    const int error = errno;
    closeLockFile(fd);
    return lockHeldElsewhere(error) ? LockResult::BUSY : LockResult::UNAVAILABLE;
}

// The lock could not be looked at, nor made, for a reason that tells nothing
// of who holds it: the data file is not written this session, as one that
// failed to read, and the copy says so.
LockResult lockNotKnown(const char* name) {
    markUnreadable(name);
    return LockResult::UNAVAILABLE;
}

// No lock belongs beside the name (lockFileOf): a name that is not a
// regular file takes none; one that could not be looked at is not known.
LockResult noLockFileOf(const char* name) {
    return errno == EINVAL ? LockResult::UNAVAILABLE : lockNotKnown(name);
}

LockResult busyWithUnknownHolder(const std::string& key) {
    rememberHolder(key, LockFacts{}, LockVerdict::HELD_RUNNING);
    return LockResult::BUSY;
}

// Something that is not a regular file under a lock file's name (a FIFO, a
// link, a folder) is no lock of ours: the name goes, so that nobody is locked
// out by it. A folder stays, and so does the lock it blocks.
bool notALockFile(int error) {
    return isOneOf(error, {ELOOP, EINVAL, EMLINK});
}

// The calls that give lock files their names (a link, a rename): the
// system's own, outside the seam that tests make fail in saves, unless a
// test has put another object here (setLockNameOps).
FileOps* lockNameCalls = nullptr;
FileOps& lockNameOps() {
    return lockNameCalls != nullptr ? *lockNameCalls : systemFileOps();
}

// A name of our own beside the lock file, in the form of a temporary file, so
// that what a killed copy leaves there is cleared by the temporaries' rules.
// Its counter stays clear of the saves' counters.
std::string sideName(const std::string& lockPath) {
    static unsigned long counter = 0;
    const size_t slash = lockPath.find_last_of("/\\");
    const std::string folder =
        slash == std::string::npos ? std::string() : lockPath.substr(0, slash + 1);
    return folder + std::string(TEMP_PREFIX) + makerPart() + "-" +
           std::to_string(1000000000UL + ++counter) + std::string(TEMP_SUFFIX);
}

// Removes a lock or side file that this copy has just closed. A share that
// keeps Windows' rules deletes no file that is open (EBUSY), and a FUSE
// client (smbnetfs) sends our close to the server only after close() has
// returned, so a removal right after it may still find the file open: it is
// tried again for about a second.
bool removeClosed(const std::string& path) {
    return retryWhileBusy([&] { return removeName(path); },
                          [](int error) { return error == EBUSY; });
}

// Whether the folder of a lock file that went is gone with it (deleted, or
// moved away on the server): a file made there for a moment finds no folder.
// A share keeps a folder's listing for a while after the server moved it, so
// that only a new file is sure to be asked of the server itself.
bool lockFolderGone(const std::string& lockPath) {
    const std::string probe = sideName(lockPath);
    const int fd = openLockFile(probe, true);
    if (fd >= 0) {
        closeLockFile(fd);
        removeClosed(probe);
        return false;
    }
    return isOneOf(errno, {ENOENT, ENOTDIR
#ifdef ESTALE
                           ,
                           ESTALE
#endif
                          });
}

std::string textUnder(const std::string& path, bool& opened) {
    const int fd = openLockFile(path, false);
    opened = fd >= 0;
    if (fd < 0) return {};
    const std::string text = readText(fd);
    closeLockFile(fd);
    return text;
}

// A lock file that says nothing may be one that another copy has only just
// made and not yet written (where its text cannot appear with it, or a share
// that shows the file before its bytes): it is watched for a moment and
// judged only when it stays as it is. False when it changed or went.
bool staysAsItIs(const std::string& lockPath, const std::string& text) {
    for (int i = 0; i < 10; ++i) {
        waitMs(50);
        FileLook look;
        if (fileOps().lookAt(lockPath.c_str(), look) != 0) return false;
        bool opened = false;
        const std::string now = textUnder(lockPath, opened);
        if (!opened || now != text) return false;
    }
    return true;
}

// Makes our lock file appear with its whole text in it: the text is written
// into a file of our own, which is then linked to the lock's name. The link
// fails when the name is taken, at once for every client of a share, so no
// other copy ever sees our lock file empty or half written. Where the file
// system makes no links, the file is made with O_EXCL and written at once.
// What is under the name is then read back: it must be ours.
// 1: held (fd, text); 0: the name is taken; -1 with errno: no lock file can
// be made.
int publishLockFile(const std::string& lockPath, std::string& text, int& fd) {
    text = lockFileText(ourselves());
    const std::string side = sideName(lockPath);
    // A folder that takes no file of ours takes no lock file either; a share
    // that has gone answers each call only after seconds, so none is tried.
    const int sideFd = openLockFile(side, true);
    if (sideFd < 0) return -1;
    const bool written = writeLockFile(sideFd, text);
    closeLockFile(sideFd);
    const int linked = written ? lockNameOps().link(side.c_str(), lockPath.c_str()) : -1;
    const int error = errno;
    removeClosed(side);
    if (linked == 0) {
        fd = openLockFile(lockPath, false);
        if (fd < 0) return 0;
        fileOps().lockFile(fd);  // held as well, where the file system has locks
        const std::string there = readText(fd);
        if (there == text) return 1;
        // Our own file, with fewer of its bytes than were written: a full
        // disk that the write did not report (a share writes only later).
        // It is our lock all the same, and what it holds is what later
        // checks compare with, as below.
        if (there.size() < text.size() && text.compare(0, there.size(), there) == 0) {
            text = there;
            return 1;
        }
        closeLockFile(fd);
        return 0;
    }
    if (written && error == EEXIST) return 0;
    // A file system that makes no links, whatever it answers for one, gets
    // the file made the other way; a share that has dropped out fails that
    // too, and what it answers decides.
    fd = openLockFile(lockPath, true);
    if (fd < 0) return errno == EEXIST ? 0 : -1;
    if (systemLockOn(fd) == SystemLock::HELD_ELSEWHERE) {
        closeLockFile(fd);
        return 0;
    }
    // A full disk may leave the file empty or cut short; what it holds is
    // what later checks compare with.
    if (!writeLockFile(fd, text)) text = readText(fd);
    // Seen empty for a while by a copy on another mount, it may have been set
    // aside as stale before our text was in it: then it is not ours.
    bool opened = false;
    if (textUnder(lockPath, opened) == text && opened) return 1;
    closeLockFile(fd);
    return 0;
}

// Moves a lock file judged stale out of the way before a new one is made, so
// that of two copies taking it over at once only one removes it. What was
// moved must be what was judged: a lock that another copy has put under the
// name meanwhile is put back.
void setLockAside(const std::string& lockPath, const std::string& judged) {
    // Looked at once more just before: what stands there now may be the
    // lock of a copy that came since, which must never leave its name even
    // for a moment.
    bool there = false;
    if (textUnder(lockPath, there) != judged || !there) return;
    const std::string aside = sideName(lockPath);
    if (lockNameOps().rename(lockPath.c_str(), aside.c_str()) != 0) {
        // Gone already, or a file system that renames no open file: removed
        // by its name, as a last resort.
        if (errno != ENOENT) removeName(lockPath);
        return;
    }
    bool opened = false;
    const std::string moved = textUnder(aside, opened);
    if (opened && moved != judged && lockNameOps().link(aside.c_str(), lockPath.c_str()) != 0 &&
        errno != EEXIST)
        lockNameOps().rename(aside.c_str(), lockPath.c_str());
    removeClosed(aside);
}

}  // namespace

void lock_file::setLockNameOps(FileOps* ops) {
    lockNameCalls = ops;
}

namespace {

// No lock file of ours can be made: one that another copy has there all the
// same (made before the disk filled, or by an account that may make files)
// keeps its word; otherwise the caller is told.
LockResult withoutLockFile(const char* name, const std::string& key, const std::string& lockPath,
                           int error) {
    const int fd = openLockFile(lockPath, false);
    if (fd >= 0) {
        const LockFacts facts = factsOf(fd, systemLockOn(fd));
        closeLockFile(fd);
        const LockVerdict verdict = judgeLock(facts);
        if (verdict != LockVerdict::STALE) {
            rememberHolder(key, facts, verdict);
            return LockResult::BUSY;
        }
    } else if (errno != ENOENT && !notALockFile(errno)) {
        return isOneOf(errno, {EACCES, EPERM}) ? busyWithUnknownHolder(key) : lockNotKnown(name);
    }
    noteRoom(key, noRoom(error));
    return LockResult::NO_FILE;
}

// The answer when publishLockFile could make no lock file.
LockResult notPublished(const char* name, const std::string& key, const std::string& lockPath) {
    const int error = errno;
    return folderTakesNoLockFile(error) ? withoutLockFile(name, key, lockPath, error)
                                        : lockNotKnown(name);
}

// A lock this copy let go of while the share failed, taken again: still
// ours where its file still holds our text.
bool heldAgain(HeldLock& held) {
    if (!held.releasing) return true;
    held.releasing = false;
    if (held.lockPath.empty() || stillOurs(held)) return true;
    closeLockFile(held.fd);
    heldLocks.erase(heldLocks.begin() + (&held - heldLocks.data()));
    return false;
}

// What taking a lock answers before it looks at the lock file: nothing for a
// name that is usable, not held yet and has a lock file beside it (`key`,
// `lockPath`).
std::optional<LockResult> lockAnsweredAlready(const char* name, std::string& key,
                                              std::string& lockPath) {
    if (!usableName(name)) return LockResult::UNAVAILABLE;
    key = foldedName(name);
    if (HeldLock* held = heldFor(key); held && heldAgain(*held)) return LockResult::TAKEN;
    std::string dataPath;
    lockPath = lockFileOf(name, dataPath);
    if (lockPath.empty()) return noLockFileOf(name);
    return std::nullopt;
}

}  // namespace

LockResult lockDataFile(const char* name) {
    std::string key, lockPath;
    if (const auto answer = lockAnsweredAlready(name, key, lockPath)) return *answer;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string text;
        int fd = -1;
        const int made = publishLockFile(lockPath, text, fd);
        if (made > 0) {
            noteRoom(key, false);
            heldLocks.push_back({key, lockPath, text, fd});
            return LockResult::TAKEN;
        }
        // No lock file can be made (a folder that is not writable, a full
        // disk): never a lock pretended.
        if (made < 0) return notPublished(name, key, lockPath);
        fd = openLockFile(lockPath, false);
        if (fd < 0 && errno == ENOENT) continue;  // its holder has just let it go
        if (fd < 0 && notALockFile(errno)) {
            if (removeName(lockPath)) continue;
            noteRoom(key, false);
            return LockResult::NO_FILE;
        }
        if (fd < 0) {
            // A lock file that may not be opened here is another account's.
            if (isOneOf(errno, {EACCES, EPERM})) return busyWithUnknownHolder(key);
            return lockNotKnown(name);
        }
        const SystemLock system = systemLockOn(fd);
        // The holder before may have removed the file between our open and
        // our lock: then the lock is on a file nobody else will see.
        if (system == SystemLock::TAKEN && !sameFile(fd, lockPath)) {
            closeLockFile(fd);
            continue;
        }
        const std::string judged = readText(fd);
        // Our own lock file, made by a link whose answer the share lost.
        if (!judged.empty() && judged == text) {
            heldLocks.push_back({key, lockPath, text, fd});
            return LockResult::TAKEN;
        }
        const LockFacts facts = factsOf(fd, system);
        closeLockFile(fd);
        const LockVerdict verdict = judgeLock(facts);
        if (verdict != LockVerdict::STALE) {
            rememberHolder(key, facts, verdict);
            return LockResult::BUSY;
        }
        if (!facts.readable && !staysAsItIs(lockPath, judged)) continue;
        setLockAside(lockPath, judged);
    }
    // The lock file changed under every look: other copies are at it.
    return busyWithUnknownHolder(key);
}

bool lockFileWantsRoom(const char* name) {
    const std::string key = foldedName(name);
    return std::find(wantingRoom.begin(), wantingRoom.end(), key) != wantingRoom.end();
}

LockResult lockWithoutLockFile(const char* name) {
    if (!usableName(name)) return LockResult::UNAVAILABLE;
    const std::string key = foldedName(name);
    if (heldFor(key)) return LockResult::TAKEN;
    std::string dataPath;
    if (lockFileOf(name, dataPath).empty()) return noLockFileOf(name);
    return lockTheFileItself(key, dataPath);
}

LockResult takeOverDataFileLock(const char* name) {
    std::string key, lockPath;
    if (const auto answer = lockAnsweredAlready(name, key, lockPath)) return *answer;
    const int fd = openLockFile(lockPath, false);
    if (fd < 0) {
        // Gone meanwhile, or a file we cannot open: made anew.
        if (errno != ENOENT) removeName(lockPath);
        return lockDataFile(name);
    }
    const SystemLock system = systemLockOn(fd);
    const std::string judged = readText(fd);
    closeLockFile(fd);
    if (system == SystemLock::HELD_ELSEWHERE) return LockResult::BUSY;
    // The lock the user was told of goes; one that another copy has put
    // there since is judged anew.
    setLockAside(lockPath, judged);
    std::string text;
    int held = -1;
    const int made = publishLockFile(lockPath, text, held);
    if (made > 0) {
        heldLocks.push_back({key, lockPath, text, held});
        return LockResult::TAKEN;
    }
    if (made < 0) return notPublished(name, key, lockPath);
    return lockDataFile(name);
}

CopyIdentity thisCopy() {
    return {userName(), hostName(), machineIdentity()};
}

LockHolder lockHolderOf(const char* name) {
    const std::string key = foldedName(name);
    for (const FoundHolder& found : foundHolders) {
        if (found.key == key) return found.holder;
    }
    LockHolder unknown;
    unknown.user = unknown.host = unknown.since = "?";
    return unknown;
}

LockState dataFileLockState(const char* name) {
    const HeldLock* held = heldFor(foldedName(name));
    if (held == nullptr || held->lockPath.empty()) return LockState::HELD;
    return lockStateOf(*held);
}

bool dataFileLockLost(const char* name) {
    return dataFileLockState(name) != LockState::HELD;
}

namespace {

// Lets go of a lock; false while the share does not answer whether its lock
// file is still ours, which is then tried again later. Removed while still
// locked, so that nobody takes the lock of a file that is about to go; a lock
// file that another copy has taken over is its own now and stays.
bool letGo(HeldLock& held) {
    const LockState state = held.lockPath.empty() ? LockState::LOST : lockStateOf(held);
    if (state == LockState::UNSURE) return false;
    const bool ours = state == LockState::HELD;
    const bool removed = ours && removeName(held.lockPath);
    closeLockFile(held.fd);
    // A share that keeps Windows' rules deletes no file that is open.
    if (ours && !removed) removeClosed(held.lockPath);
    return true;
}

}  // namespace

void releasePendingLocks() {
    for (auto it = heldLocks.begin(); it != heldLocks.end();) {
        if (it->releasing && letGo(*it))
            it = heldLocks.erase(it);
        else
            ++it;
    }
}

void unlockDataFile(const char* name) {
    const std::string key = foldedName(name);
    for (auto it = heldLocks.begin(); it != heldLocks.end(); ++it) {
        if (it->key != key) continue;
        if (letGo(*it))
            heldLocks.erase(it);
        else
            it->releasing = true;
        break;
    }
    releasePendingLocks();
}

bool file_common::holdsLock(const char* name) {
    return heldFor(foldedName(name)) != nullptr;
}

bool file_common::holdsLockFile(const char* name) {
    const HeldLock* held = heldFor(foldedName(name));
    return held != nullptr && !held->lockPath.empty();
}

bool file_common::otherLockHolder(const char* name, LockHolder& holder) {
    std::string dataPath;
    const std::string lockPath = lockFileOf(name, dataPath);
    if (lockPath.empty()) return false;
    bool opened = false;
    const std::string text = textUnder(lockPath, opened);
    const HeldLock* held = heldFor(foldedName(name));
    if (!opened || (held != nullptr && text == held->text)) return false;
    LockFacts facts;
    facts.ourHost = hostName();
    facts.ourMachine = machineIdentity();
    facts.ourSystem = systemName();
    facts.readable = parseLockFileText(text, facts.owner);
    if (!facts.readable) return false;
    holder = holderOf(facts, LockVerdict::HELD_UNKNOWN);
    return true;
}

bool file_common::staleLockFile(const std::string& path) {
    const int fd = openLockFile(path, false);
    if (fd < 0) return notALockFile(errno);
    const SystemLock system = systemLockOn(fd);
    bool stale = false;
    LockFacts facts;
    const std::string text = readText(fd);
    if (system != SystemLock::TAKEN || sameFile(fd, path)) {
        facts = factsOf(fd, system);
        stale = judgeLock(facts) == LockVerdict::STALE;
    }
    closeLockFile(fd);
    return stale && (facts.readable || staysAsItIs(path, text));
}
