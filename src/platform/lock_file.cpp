// The lock file's text, read and written, and the judgement of a lock by
// what its file says and what the system lock answers (lock_file.h).
#include "platform/lock_file.h"

#include <cstdlib>
#include <vector>

#include "platform/file_common.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace lock_file {

namespace {

constexpr std::string_view LOCK_HEADER = "substations-lock";

bool parseNumber(std::string_view text, long long& value) {
    if (!allDigits(text) || text.size() > 18) return false;
    value = std::atoll(std::string(text).c_str());
    return true;
}

}  // namespace

std::string lockFileText(const LockOwner& owner) {
    return std::string(LOCK_HEADER) + "\nuser=" + owner.user + "\nhost=" + owner.host +
           "\nsince=" + std::to_string(owner.since) + "\npid=" + std::to_string(owner.pid) +
           "\nstart=" + std::to_string(owner.processStart) + "\nmachine=" + owner.machine +
           "\nsystem=" + owner.system + "\n";
}

bool parseLockFileText(std::string_view text, LockOwner& owner) {
    owner = {};
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines.empty()) return false;
    if (lines[0] != LOCK_HEADER) {
        // The older form: HOST-PID on one line.
        Maker maker;
        if (lines.size() > 2 || (lines.size() == 2 && !lines[1].empty())) return false;
        if (!parseMaker(lines[0], maker, false) || maker.host.empty()) return false;
        owner.host = maker.host;
        owner.pid = maker.pid;
        return true;
    }
    bool host = false, pid = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            if (line.empty()) continue;
            return false;
        }
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        long long number = 0;
        if (key == "user") {
            owner.user = std::string(value);
        } else if (key == "host") {
            owner.host = std::string(value);
            host = !value.empty();
        } else if (key == "since") {
            if (!parseNumber(value, owner.since)) return false;
        } else if (key == "pid") {
            if (!parseNumber(value, number) || number > 0x7FFFFFFF) return false;
            owner.pid = long(number);
            pid = true;
        } else if (key == "start") {
            if (!parseNumber(value, owner.processStart)) return false;
        } else if (key == "machine") {
            owner.machine = std::string(value);
        } else if (key == "system") {
            owner.system = std::string(value);
        }
    }
    return host && pid;
}

bool ownerIsHere(const LockFacts& f) {
    return f.readable && f.owner.host == f.ourHost && !f.owner.machine.empty() &&
           f.owner.machine == f.ourMachine && f.owner.system == f.ourSystem;
}

LockVerdict judgeLock(const LockFacts& f) {
    if (f.system == SystemLock::HELD_ELSEWHERE) return LockVerdict::HELD_RUNNING;
    if (!f.readable)
        return f.system == SystemLock::TAKEN ? LockVerdict::STALE : LockVerdict::HELD_UNKNOWN;
    if (!ownerIsHere(f)) {
        // An older version's file that names this host: a process of its id
        // that runs here, since the file was written, may well be that
        // copy, and is never offered for taking over; any other is asked
        // about, never judged gone.
        const bool olderOfThisName = f.owner.machine.empty() && f.owner.host == f.ourHost;
        if (olderOfThisName && f.ownerRuns &&
            !(f.owner.processStart != 0 && f.ownerProcessStart != 0 &&
              f.owner.processStart != f.ownerProcessStart))
            return LockVerdict::HELD_RUNNING;
        return LockVerdict::HELD_UNKNOWN;
    }
    if (!f.ownerRuns) return LockVerdict::STALE;
    // A process id that runs but started at another time than the lock's
    // maker is a reused one.
    if (f.owner.processStart != 0 && f.ownerProcessStart != 0 &&
        f.owner.processStart != f.ownerProcessStart)
        return LockVerdict::STALE;
    return LockVerdict::HELD_RUNNING;
}

}  // namespace lock_file
