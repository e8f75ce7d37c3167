#pragma once
// The substation register: for each substation a number and a name. It lives
// in memory as a fixed table of 100 rows, read once at start-up from
// "stations.x", and written back at exit, on a rename or a deletion, and
// before the scheme of a substation added since the last write is opened. The number names the
// substation's scheme file.
#include <cstdint>
#include <string>

constexpr int16_t MAX_STATIONS = 100;
constexpr int STATION_NAME_SIZE = 21;  // up to 20 characters and a zero byte
constexpr int STATION_FILE_SIZE = 2308;
constexpr int STATION_SLOT_SIZE = 23;

struct StationRecord {
    int16_t id;
    char name[STATION_NAME_SIZE];  // kept as the file holds it, bytes after the zero included
    // Not part of the file: a name that fills all 21 bytes without a zero
    // still ends here in memory.
    char nameEnd;
};

struct StationTable {
    int16_t count;
    int16_t firstVisible;
    int16_t cursor;
    int16_t visibleRows;
    StationRecord rows[MAX_STATIONS];
};

extern StationTable stationTable;

// Start-up: 1 when the program may go on, 0 when it must end at once.
int16_t openStationTable();
// Exit: writes the register and reports a failure. 1 when it was written.
int16_t closeStationTable();
int16_t loadStationTable();
// Whether this copy writes the register (it holds it, and may write it).
bool registerWritable();
int16_t saveStationTable();

// The 2,308-byte file image of the table, and the table from such an image.
void encodeStationTable(const StationTable& table, uint8_t image[STATION_FILE_SIZE]);
void decodeStationTable(const uint8_t image[STATION_FILE_SIZE], StationTable& table);

// "7.emp" for the number 7.
std::string schemeFileName(int16_t id);

// Following the register while another copy writes it. A register that is
// only shown here (another copy holds it, it is read-only, it was taken over
// or met another version) is looked at between keys, and another copy's save
// replaces the rows shown; the rows changed here are never replaced.
void startFollowingRegister();
struct RegisterFollowed {
    bool rowsChanged = false;   // other rows are in the table now
    bool titleChanged = false;  // followingTitleText() says something else now
    bool offer = false;         // the holder let it go: takeFreedRegister may ask
};
// One round, due every so often while the main screen waits for a key.
RegisterFollowed followRegister();
// Asks whether to take the register its holder let go; on yes, takes its
// lock and reads it again, and the register is written from then on. True
// when it was taken (the bar stays on its substation).
bool takeFreedRegister();
// What the title says of the following (UTF-8), empty when nothing.
std::string followingTitleText();

// Where the bar goes when another copy's save replaces the rows shown: on the
// same substation (by its number); where that is gone, at the same place in
// the list. The view keeps its first row while the bar is inside it.
// `incoming` gets the view fields of `shown` with its cursor.
void keepBarOnStation(const StationTable& shown, StationTable& incoming);

// The commands of the substation panel; they act on the row at the cursor.
void openStationScheme();
void renameStation();
void addStation();
void deleteStation();
