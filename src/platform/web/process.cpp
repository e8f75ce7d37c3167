// A page starts no other programs: the instructions' viewer, a DOS program,
// is not runnable here, and the caller shows the text in its own viewer.
//
// Nor is a page a process of a named machine. What the lock files say of
// their maker (see web/data.js) comes from the page instead, through the
// system calls the lock protocol asks:
//   gethostname  the browser's own name, web-XXXXXX, kept by the browser
//                between visits, so that a lock file a closed tab left
//                behind is known as this browser's;
//   getpid       the number of this page, new for each page;
//   kill(N, 0)   whether page N of this browser is still open: each page
//                holds a browser lock named after its number while it lives.
#include "platform/process.h"

#include <emscripten.h>
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

ProgramRun runProgramAndWait(const std::string&, const std::vector<std::string>&) {
    return PROGRAM_NOT_RUNNABLE_HERE;
}

namespace {

EM_JS(int, webPageNumber, (), { return substationsCopy.pid; });
EM_JS(void, webBrowserName, (char* out, int size),
      { stringToUTF8(substationsCopy.host, out, size); });
EM_ASYNC_JS(int, webPageOpen, (int number),
            { return await substationsWaiting(substationsCopyRuns(number)); });

}  // namespace

extern "C" {

pid_t getpid(void) {
    return pid_t(webPageNumber());
}

int gethostname(char* name, size_t length) {
    if (length == 0) {
        errno = EINVAL;
        return -1;
    }
    webBrowserName(name, int(length));
    return 0;
}

int kill(pid_t pid, int signal) {
    if (signal != 0 || pid <= 0) {
        errno = EPERM;
        return -1;
    }
    if (webPageOpen(int(pid))) return 0;
    errno = ESRCH;
    return -1;
}

}  // extern "C"
