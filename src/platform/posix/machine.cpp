// The machine on a POSIX system: the host's and the account's names, the
// processes by their ids (their start from /proc), the identity systemd or
// D-Bus keeps for the machine, and the user's settings folder,
// $XDG_CONFIG_HOME/substations (~/.config when the variable is not set).
#include "platform/machine.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_names.h"
#include "platform/machine_identity.h"

namespace machine_system {

// The PC as it is called, so that a user told of another PC's copy knows it.
std::string hostName() {
    static std::string host;
    if (host.empty()) {
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == 0)
            std::strcpy(buffer, "host");
        host = file_names::plainName(buffer);
    }
    return host;
}

std::string accountName() {
    const struct passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_name ? file_names::plainName(account->pw_name) : std::string();
}

void waitMs(int milliseconds) {
    ::usleep(useconds_t(milliseconds) * 1000);
}

long currentProcessId() {
    return long(::getpid());
}

bool processRuns(long pid) {
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

long long processStartTime(long pid) {
    // The 22nd field of /proc/PID/stat, in clock ticks since the boot; the
    // command name before it may hold spaces and parentheses.
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const std::string_view text(buffer, size_t(n));
    const size_t paren = text.rfind(')');
    if (paren == std::string_view::npos) return 0;
    size_t at = paren + 2;  // the state, the 3rd field
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at);
        if (at == std::string_view::npos) return 0;
        ++at;
    }
    return std::atoll(std::string(text.substr(at, text.find(' ', at) - at)).c_str());
}

std::string systemIdentity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string bytes;
        std::string identity;
        if (readSmallFile(path, bytes) && machineIdentityIn(bytes, identity)) return identity;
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
