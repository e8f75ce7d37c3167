// The machine's identity, worked out once a run: from the environment, the
// system, or the file the program keeps in the user's settings folder,
// which it makes the first time it needs one. A kept file is written like
// any other file of the program (beside it first, then renamed), so that a
// kill never leaves half an identity; one that is there but holds none is
// never written over.
#include "platform/machine_identity.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace {

constexpr const char* KEPT_FILE = "machine-id";

struct Known {
    bool looked = false;
    std::string identity;
    std::string tag;
    std::string problem;  // code page 866
};
Known known;

bool allowed(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// 128 random bits, in the form of the systems' own identities.
std::string madeIdentity() {
    std::random_device device;
    std::mt19937_64 mix(uint64_t(device()) << 32 ^ device() ^ uint64_t(std::time(nullptr)) ^
                        uint64_t(machine_system::currentProcessId()) << 16);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", (unsigned long long)mix(),
                  (unsigned long long)mix());
    return text;
}

std::string toScreen(const std::string& utf8) {
    std::string out;
    for (const char32_t c : decodeUtf8(utf8)) {
        const int b = unicodeToCp866(c);
        out.push_back(b >= 0x20 ? char(b) : '?');
    }
    return out;
}

// The identity kept in the settings folder, made there when there is none:
// written under a name of its own and linked (or renamed) into place, so
// that a kill never leaves half of one, and never over a file that is there.
// Empty when none can be had; `problem` says why when the user must know.
}  // namespace

std::string keptMachineIdentity(const std::string& folder, std::string& problem) {
    if (folder.empty()) return {};
    const std::string path = folder + "/" + KEPT_FILE;
    std::string bytes;
    std::string identity;
    if (readSmallFile(path, bytes)) {
        if (machineIdentityIn(bytes, identity)) return identity;
        // Kept as it is, for the user to look at: a file the program did not
        // make, or one damaged, is never written over.
        problem = "Код этого ПК не прочитан: файл\n"_cp + toScreen(path) +
                  "\nиспорчен. Пока его не удалят, копии\nпрограммы этого ПК спрашивают о своих\n"
                  "блокировках, как о чужих"_cp;
        return {};
    }
    if (errno != ENOENT) return {};
    const std::string made = madeIdentity();
    const std::string line = made + "\n";
    FileOps& direct = file_system::systemFileOps();
    const std::string side = path + "." + std::to_string(machine_system::currentProcessId());
    const int fd = direct.open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // A settings folder that takes no file leaves the identity to this run.
    if (fd < 0) return made;
    const bool written =
        direct.write(fd, line.data(), line.size()) == long(line.size()) && direct.fsync(fd) == 0;
    direct.close(fd);
    if (written && direct.link(side.c_str(), path.c_str()) != 0 && errno != EEXIST)
        direct.rename(side.c_str(), path.c_str());
    direct.unlink(side.c_str());
    // Another copy made one at the same moment: that one is the machine's.
    if (readSmallFile(path, bytes) && machineIdentityIn(bytes, identity)) return identity;
    return made;
}

namespace {

void lookUp() {
    if (known.looked) return;
    known = {};
    known.looked = true;
    std::string identity;
    if (const char* given = std::getenv("SUBSTATIONS_MACHINE_ID"); given && *given) {
        if (!machineIdentityIn(given, identity))
            known.problem =
                "SUBSTATIONS_MACHINE_ID не годится как код ПК:\nон не взят, блокировки этой копии "
                "считаются\nчужими"_cp;
    }
    if (identity.empty() && known.problem.empty() &&
        !machineIdentityIn(machine_system::systemIdentity(), identity))
        identity = keptMachineIdentity(machine_system::settingsFolder(), known.problem);
    // This run's own: nothing of an earlier run is taken for ours.
    if (identity.empty()) identity = madeIdentity();
    known.identity = identity;
    known.tag = machineTagOf(identity, machine_system::name());
}

}  // namespace

bool readSmallFile(const std::string& path, std::string& bytes) {
    FileOps& direct = file_system::systemFileOps();
    FileLook look;
    if (direct.lookAt(path.c_str(), look) != 0) return false;
    if (!look.regular || look.size > 4096) {
        errno = EINVAL;
        return false;
    }
    const int fd = direct.open(path.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    char buffer[4096];
    const long n = direct.read(fd, buffer, sizeof buffer);
    direct.close(fd);
    if (n < 0) return false;
    bytes.assign(buffer, size_t(n));
    return true;
}

bool machineIdentityIn(std::string_view text, std::string& identity) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    // The Windows form comes in braces now and then.
    if (text.size() > 2 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    if (text.size() < 6 || text.size() > 64) return false;
    std::string lower;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c + 0x20);
        if (!allowed(c)) return false;
        lower += c;
    }
    // A file of zeros is what a system leaves before it has made one.
    if (lower.find_first_not_of("0-") == std::string::npos) return false;
    identity = lower;
    return true;
}

std::string machineTagOf(std::string_view identity, std::string_view system) {
    uint64_t h = 0xcbf29ce484222325ULL;
    const auto add = [&h](std::string_view part) {
        for (const char c : part) {
            h ^= uint8_t(c);
            h *= 0x100000001b3ULL;
        }
    };
    add(system);
    add(":");
    add(identity);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return std::string(text, 12);
}

const std::string& machineIdentity() {
    lookUp();
    return known.identity;
}

const char* systemName() {
    return machine_system::name();
}

const std::string& machineTag() {
    lookUp();
    return known.tag;
}

std::string machineIdentityProblem() {
    lookUp();
    return known.problem;
}

void forgetMachineIdentity() {
    known = {};
}
