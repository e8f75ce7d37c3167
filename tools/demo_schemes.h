#pragma once
// The sample substations: the register's rows and, for some of them, the
// single-line diagram drawn into the scheme in memory.
#include <cstdint>

struct DemoStation {
    int16_t id;
    const char* name;  // code page 866, at most 20 characters
    void (*draw)();    // nullptr: the substation has no scheme yet
};

extern const DemoStation DEMO_STATIONS[];
extern const int DEMO_STATION_COUNT;
