#pragma once
// The portable rules of the data folder's locks, kept apart from the systems'
// calls so that they can be checked as a table: what a lock file says, and
// whether a lock that another copy seems to hold is alive.
#include <string>
#include <string_view>

namespace file_policy {

// Who wrote a lock file. `processStart` tells a reused process id from the
// process that made the file; 0 when unknown.
struct LockOwner {
    std::string user;
    std::string host;
    long long since = 0;  // seconds since 1970, UTC
    long pid = 0;
    long long processStart = 0;
};

// The lock file's text:
//   substations-lock
//   user=ivanov
//   host=pc-2
//   since=1766609025
//   pid=4242
//   start=3605121
// Lines end in "\n"; readers take "\r\n" too, and the older form "HOST-PID".
std::string lockFileText(const LockOwner& owner);
bool parseLockFileText(std::string_view text, LockOwner& owner);

// What the system lock on the lock file answered.
enum class SystemLock { TAKEN, HELD_ELSEWHERE, NONE };

struct LockFacts {
    bool readable = false;  // the file's text parsed
    LockOwner owner;
    SystemLock system = SystemLock::NONE;
    std::string ourHost;
    bool ownerRuns = false;           // on this machine: the process id runs
    long long ownerProcessStart = 0;  // and started then (0 unknown)
};

enum class LockVerdict {
    STALE,         // its holder is gone: take it
    HELD_RUNNING,  // its holder is known to run: a system lock, or a live process here
    HELD_UNKNOWN,  // another machine's copy, or a file that says nothing: ask the user
};
LockVerdict judgeLock(const LockFacts& facts);

}  // namespace file_policy
