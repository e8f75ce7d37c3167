#include "shell/station_table.h"

#include <cstring>

#include "editor/editor.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/main_screen.h"
#include "textui/line_editor.h"
#include "textui/message_box.h"
#include "textui/popup.h"

StationTable stationTable;

namespace {

constexpr const char* STATION_FILE = "stations.x";

// Another copy of the program, here or on another machine, had the register
// locked when this one started: this one shows it and never writes it. The
// rows as they were read tell whether anything was changed in vain.
bool registerViewOnly = false;
StationTable registerAsRead;

bool sameRows(const StationTable& a, const StationTable& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count && i < MAX_STATIONS; ++i) {
        if (a.rows[i].id != b.rows[i].id || std::memcmp(a.rows[i].name, b.rows[i].name, STATION_NAME_SIZE) != 0)
            return false;
    }
    return true;
}

void putInt16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) & 0xFF);
    p[1] = uint8_t(uint16_t(v) >> 8);
}

int16_t getInt16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// Where the substation panel shows row `index`.
void gotoStationRow(int16_t index) {
    const int v = index - stationTable.firstVisible;
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleGoto(v / 18 == 0 ? 2 : 24, 6 + v % 18);
}

}  // namespace

void encodeStationTable(const StationTable& table, uint8_t image[STATION_FILE_SIZE]) {
    putInt16(image + 0, table.count);
    putInt16(image + 2, table.firstVisible);
    putInt16(image + 4, table.cursor);
    putInt16(image + 6, table.visibleRows);
    for (int k = 0; k < MAX_STATIONS; ++k) {
        uint8_t* slot = image + 8 + STATION_SLOT_SIZE * k;
        putInt16(slot, table.rows[k].id);
        std::memcpy(slot + 2, table.rows[k].name, STATION_NAME_SIZE);
    }
}

void decodeStationTable(const uint8_t image[STATION_FILE_SIZE], StationTable& table) {
    table.count = getInt16(image + 0);
    table.firstVisible = getInt16(image + 2);
    table.cursor = getInt16(image + 4);
    table.visibleRows = getInt16(image + 6);
    for (int k = 0; k < MAX_STATIONS; ++k) {
        const uint8_t* slot = image + 8 + STATION_SLOT_SIZE * k;
        table.rows[k].id = getInt16(slot);
        std::memcpy(table.rows[k].name, slot + 2, STATION_NAME_SIZE);
        table.rows[k].nameEnd = 0;
    }
}

int16_t loadStationTable() {
    stationTable.count = 0;
    if (!dataFileExists(STATION_FILE)) return 1;
    // A short file gives what it holds; the rest of the table stays as it was.
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(stationTable, image);
    size_t length = 0;
    if (!readDataFile(STATION_FILE, image, sizeof image, &length)) return 0;
    StationTable read;
    decodeStationTable(image, read);
    // The system never writes a count outside 0 to 100; such a file is not a
    // register of ours and is refused as unreadable.
    if (read.count < 0 || read.count > MAX_STATIONS) return 0;
    stationTable = read;
    return 1;
}

int16_t saveStationTable() {
    if (registerViewOnly) return 0;
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(stationTable, image);
    return int16_t(replaceDataFile(STATION_FILE, image, sizeof image));
}

int16_t openStationTable() {
    const int lock = lockDataFile(STATION_FILE);
    registerViewOnly = lock == LOCK_BUSY;
    schemesViewOnly = registerViewOnly;
    if (lock == LOCK_BUSY) errorBox("Список подстанций открыт другой копией\nпрограммы: здесь только просмотр,\nизменения не будут записаны");
    if (lock == LOCK_UNAVAILABLE) errorBox("Список подстанций нельзя заблокировать:\nне открывайте эту папку в другой\nкопии программы");
    if (!loadStationTable()) {
        if (!askYesNo("Ощибка чтения списка подстанций.\nСоздавать новый?")) {
            unlockDataFile(STATION_FILE);
            return 0;
        }
        stationTable = StationTable{};
    }
    registerAsRead = stationTable;
    return 1;
}

void closeStationTable() {
    schemesViewOnly = false;
    if (registerViewOnly) {
        if (!sameRows(stationTable, registerAsRead))
            errorBox("Изменения списка подстанций не записаны:\nон открыт другой копией программы");
        return;
    }
    if (!saveStationTable()) errorBox("Ошибка записи списка подстанций");
    unlockDataFile(STATION_FILE);
}

std::string schemeFileName(int16_t id) { return std::to_string(id) + ".emp"; }

void openStationScheme() {
    StationTable& s = stationTable;
    if (s.cursor == s.count) {
        errorBox("Не указана подстанция");
        return;
    }
    editScheme(s.rows[s.cursor].name, schemeFileName(s.rows[s.cursor].id).c_str());
    drawMainScreen();
}

void renameStation() {
    StationTable& s = stationTable;
    if (s.cursor == s.count) return;
    gotoStationRow(s.cursor);
    consoleSetAttribute(0x0B);
    editLine(s.rows[s.cursor].name, "", 20);
}

void addStation() {
    StationTable& s = stationTable;
    if (s.count == MAX_STATIONS) {
        errorBox("Слишком много подстанций");
        return;
    }
    char buffer[STATION_NAME_SIZE] = {};
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleGoto(SCREEN_COLUMNS / 2, SCREEN_ROWS / 2);
    setPopupPlacement(0x11);
    if (!promptText("Введите название подстанции", buffer, "", 20)) return;

    int16_t id = 1;
    for (bool taken = true; taken; ) {
        taken = false;
        for (int i = 0; i < s.count; ++i) {
            if (s.rows[i].id == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    for (int i = s.count; i > s.cursor; --i) s.rows[i] = s.rows[i - 1];
    StationRecord& row = s.rows[s.cursor];
    row.id = id;
    std::memcpy(row.name, buffer, STATION_NAME_SIZE);
    row.nameEnd = 0;
    ++s.count;
    drawStationPanel();
}

void deleteStation() {
    StationTable& s = stationTable;
    if (s.count == 0 || s.cursor == s.count) return;
    if (!askYesNo("Удалять подстанцию ?")) return;
    deleteDataFile(schemeFileName(s.rows[s.cursor].id).c_str());
    for (int i = s.cursor; i < s.count - 1; ++i) s.rows[i] = s.rows[i + 1];
    --s.count;
    drawStationPanel();
}
