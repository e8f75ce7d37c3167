#include "platform/local_time.h"

bool localTimeOf(std::time_t when, LocalTime& local) {
    if (localtime_s(&local.clock, &when) != 0) return false;
    // Windows' tm has no offset: it is the local time read as if it were
    // UTC, less the moment itself.
    std::tm copy = local.clock;
    local.minutesAheadOfUtc = long(((long long)_mkgmtime(&copy) - (long long)when) / 60);
    return true;
}
