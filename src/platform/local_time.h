#pragma once
// The time of day as the system's time zone has it.
#include <ctime>

struct LocalTime {
    std::tm clock{};
    // How far the local clock was then ahead of UTC, in minutes; negative
    // west of Greenwich.
    long minutesAheadOfUtc = 0;
};

// The moment as the local clock showed it. False when the system cannot
// tell.
bool localTimeOf(std::time_t when, LocalTime& local);
