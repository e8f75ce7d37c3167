#pragma once
// The lock file's text and the judgement of a lock, pure functions kept
// apart from the lock protocol (lock_protocol.cpp) and from the systems'
// calls so that they can be checked as a table: what a lock file says, and
// whether a lock that another copy seems to hold is alive; and the tests'
// way into the lock protocol's naming calls.
#include <string>
#include <string_view>

class FileOps;

namespace lock_file {

// Who wrote a lock file. `processStart` tells a reused process id from the
// process that made the file; 0 when unknown. `machine` and `system` say
// which machine and system the process id belongs to (machine_identity.h);
// empty in the files of older versions.
struct LockOwner {
    std::string user;
    std::string host;
    long long since = 0;  // seconds since 1970, UTC
    long pid = 0;
    long long processStart = 0;
    std::string machine = {};
    std::string system = {};
};

// The lock file's text:
//   substations-lock
//   user=ivanov
//   host=pc-2
//   since=1766609025
//   pid=4242
//   start=3605121
//   machine=3d1219c7c4c5404aaa1f6d2a48adfda4
//   system=linux
// Lines end in "\n"; readers take "\r\n" too, files without the last two
// lines, and the older form "HOST-PID". Lines a reader does not know are
// passed over, so that older versions read this form too.
std::string lockFileText(const LockOwner& owner);
bool parseLockFileText(std::string_view text, LockOwner& owner);

// What the system lock on the lock file answered.
enum class SystemLock { TAKEN, HELD_ELSEWHERE, NONE };

struct LockFacts {
    bool readable = false;  // the file's text parsed
    LockOwner owner;
    SystemLock system = SystemLock::NONE;
    std::string ourHost;
    std::string ourMachine;
    std::string ourSystem;
    bool ownerRuns = false;           // on this machine: the process id runs
    long long ownerProcessStart = 0;  // and started then (0 unknown)
};

// Whether the owner is a copy of this machine and system, whose process id
// can be asked here: the host, the machine and the system all the same. A
// file that names no machine (an older version's) is not known to be ours.
bool ownerIsHere(const LockFacts& facts);

enum class LockVerdict {
    STALE,         // its holder is gone: take it
    HELD_RUNNING,  // its holder is known to run: a system lock, or a live process here
    HELD_UNKNOWN,  // another machine's copy, or a file that says nothing: ask the user
};
LockVerdict judgeLock(const LockFacts& facts);

// The calls that give lock files their names (a link, a rename) go to the
// system itself, past the object that setFileOps puts in its place, so that
// a test failing a save's calls leaves the locks alone. A test that puts
// another copy's action just before one of them sets an object here;
// nullptr: the system's own.
void setLockNameOps(FileOps* ops);

}  // namespace lock_file
