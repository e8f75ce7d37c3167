// The machine on a POSIX system: the identity systemd or D-Bus keeps for it,
// and the user's settings folder, $XDG_CONFIG_HOME/substations (~/.config
// when the variable is not set).
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/machine_identity.h"

namespace machine_system {

std::string systemIdentity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string bytes;
        std::string identity;
        if (readSmallFile(path, bytes) && machineIdentityIn(bytes, identity))
            return identity;
    }
    return {};
}

std::string settingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config != nullptr && config[0] == '/' ? config : "";
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return {};
        base = std::string(home) + "/.config";
        ::mkdir(base.c_str(), 0700);
    }
    const std::string folder = base + "/substations";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return folder;
}

// The kernel's own name of the system, in lower case: "linux".
const char* name() {
    static std::string system;
    if (system.empty()) {
        struct utsname u {};
        system = ::uname(&u) == 0 && u.sysname[0] ? u.sysname : "posix";
        for (char& c : system) {
            if (c >= 'A' && c <= 'Z') c = char(c + 0x20);
        }
    }
    return system.c_str();
}

}  // namespace machine_system
