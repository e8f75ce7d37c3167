#include "platform/local_time.h"

bool localTimeOf(std::time_t when, LocalTime& local) {
    if (localtime_r(&when, &local.clock) == nullptr) return false;
    local.minutesAheadOfUtc = local.clock.tm_gmtoff / 60;
    return true;
}
