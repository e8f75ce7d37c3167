// The machine of a page: the browser's own name, which the page makes once
// and the browser keeps between visits (web/data.js), stands for it; a page
// keeps no settings folder of its own.
#include <unistd.h>

#include <string>

#include "platform/machine_identity.h"

namespace machine_system {

std::string systemIdentity() {
    char name[128] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::string settingsFolder() {
    return {};
}

const char* name() {
    return "web";
}

}  // namespace machine_system
