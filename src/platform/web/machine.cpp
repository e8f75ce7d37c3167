// The machine of a page. A page is no process of a named machine: what its
// lock files say of their maker comes from the page itself (web/data.js):
//   the host    the browser's own name, web-XXXXXX, made once and kept by
//               the browser between visits, so that a lock file a closed tab
//               left behind is known as this browser's; it stands for the
//               machine's identity too;
//   the pid     the number of this page, new for each page;
//   runs        whether page N of this browser is still open: each page
//               holds a browser lock named after its number while it lives.
// A page keeps no settings folder of its own, and knows no start times.
#include "platform/machine.h"

#include <emscripten.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/file_names.h"

namespace {

EM_JS(int, webPageNumber, (), { return substationsCopy.pid; });
EM_JS(void, webBrowserName, (char* out, int size),
      { stringToUTF8(substationsCopy.host, out, size); });
EM_ASYNC_JS(int, webPageOpen, (int number),
            { return await substationsWaiting(substationsCopyRuns(number)); });

std::string browserName() {
    char name[128] = {};
    webBrowserName(name, int(sizeof name - 1));
    return name;
}

}  // namespace

namespace machine_system {

std::string hostName() {
    static std::string host;
    if (host.empty()) host = file_names::plainName(browserName());
    if (host.empty()) host = "host";
    return host;
}

// The account the browser's runtime names.
std::string accountName() {
    const struct passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_name ? file_names::plainName(account->pw_name) : std::string();
}

long currentProcessId() {
    return long(webPageNumber());
}

bool processRuns(long pid) {
    return pid > 0 && pid <= INT_MAX && webPageOpen(int(pid)) != 0;
}

long long processStartTime(long) {
    return 0;
}

void waitMs(int milliseconds) {
    ::usleep(useconds_t(milliseconds) * 1000);
}

std::string systemIdentity() {
    return browserName();
}

std::string settingsFolder() {
    return {};
}

const char* name() {
    return "web";
}

}  // namespace machine_system
