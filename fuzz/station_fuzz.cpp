// Feeds arbitrary bytes to the register's reader as the content of
// "stations.x": loadStationTable runs whole, the image decoded and the count
// checked. A register is refused exactly when its count lies outside 0 to
// 100, and a refused one leaves the rows as they were. An accepted one,
// written again, gives back every byte it was read from: a short file fills
// the front of the table and keeps the rest from the table in memory, bytes
// beyond 2,308 are not taken. The names are then used the way the screens
// use them.
#include <cstdlib>
#include <cstring>

#include "memory_file_ops.h"
#include "shell/station_table.h"

namespace {

MemoryFileOps files;
uint8_t expected[STATION_FILE_SIZE];
uint8_t written[STATION_FILE_SIZE];
volatile size_t sink;

int16_t countOf(const uint8_t* image) {
    return int16_t(uint16_t(image[0] | (image[1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files.install("stations.x");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the table should read as: the table in memory, overlaid with the
    // file's first bytes. The count goes to 0 first, as a load starts.
    stationTable.count = 0;
    encodeStationTable(stationTable, expected);
    std::memcpy(expected, data, size < sizeof expected ? size : sizeof expected);
    const StationTable old = stationTable;

    files.setInput(data, size);
    const int16_t loaded = loadStationTable();
    if (files.openFiles() != 0) std::abort();

    const int16_t count = countOf(expected);
    if (loaded != (count >= 0 && count <= MAX_STATIONS ? 1 : 0)) std::abort();
    if (!loaded) {
        if (std::memcmp(&old.rows, &stationTable.rows, sizeof old.rows) != 0) std::abort();
        return 0;
    }
    encodeStationTable(stationTable, written);
    if (std::memcmp(written, expected, sizeof written) != 0) std::abort();

    // Every row in use has a name that ends within its record, whatever the
    // file held after it.
    size_t total = 0;
    for (int i = 0; i < stationTable.count; ++i) {
        const StationRecord& row = stationTable.rows[i];
        total += std::strlen(row.name);
        total += schemeFileName(row.id).size();
    }
    sink = total;
    return 0;
}
