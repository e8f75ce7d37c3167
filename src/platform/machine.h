#pragma once
// The machine this copy runs on, as each system has it: one implementation
// per system (platform/posix, platform/win32, platform/web), all of it
// here. What a copy tells the other copies of a folder about itself (its
// lock files, the names of its temporary files) and what it asks of them
// (whether their process still runs) is built on these calls.
#include <string>

namespace machine_system {

// The PC as it is called (a page: the browser's own name, which the browser
// keeps), as a lock file's line can carry it (plainName); never empty.
std::string hostName();
// The name of the account the program runs under; empty when not known.
std::string accountName();
// This process's number (a page: the page's own number, new for each page).
long currentProcessId();
// Whether the process of that number runs on this machine (a page: whether
// that page of this browser is still open); one of another account counts.
bool processRuns(long pid);
// When the process started, in the system's own units; 0 when not known.
long long processStartTime(long pid);
// Waits that long, the window left as it is.
void waitMs(int milliseconds);

// The system's identity of the machine, as the system keeps it; empty when
// it has none.
std::string systemIdentity();
// The user's settings folder of the program (UTF-8), made where missing;
// empty when there is none.
std::string settingsFolder();
// The system whose process ids this copy's locks give: "linux", "windows",
// "web".
const char* name();

}  // namespace machine_system
