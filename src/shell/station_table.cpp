#include "shell/station_table.h"

#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "history/history_store.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/system_traits.h"
#include "shell/folder_title.h"
#include "shell/main_screen.h"
#include "textui/line_editor.h"
#include "textui/message_box.h"
#include "textui/popup.h"

StationTable stationTable;

namespace {

constexpr const char* STATION_FILE = "stations.x";

// The register is only shown, never written, when another copy of the
// program, here or on another machine, had it locked when this one started,
// when the file may not be written, when it could not be read, when
// another copy took it over meanwhile, or when the folder is a published one.
// The rows as they were read tell whether anything was changed in vain.
enum class RegisterAccess {
    WRITABLE,
    HELD_ELSEWHERE,
    READ_ONLY,
    UNREADABLE,
    TAKEN_OVER,
    PUBLISHED
};
RegisterAccess registerAccess = RegisterAccess::WRITABLE;
bool registerViewOnly = false;
StationTable registerAsRead;
bool registerReadOnly = false;  // set by loadStationTable

void setViewOnly(RegisterAccess why) {
    registerAccess = why;
    registerViewOnly = true;
}

bool sameRows(const StationTable& a, const StationTable& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count && i < MAX_STATIONS; ++i) {
        if (a.rows[i].id != b.rows[i].id ||
            std::memcmp(a.rows[i].name, b.rows[i].name, STATION_NAME_SIZE) != 0)
            return false;
    }
    return true;
}

void putInt16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) & 0xFF);
    p[1] = uint8_t(uint16_t(v) >> 8);
}

int16_t getInt16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Set while the table in memory holds a change that the file lacks, and
// while a failed write of one has been reported and none has succeeded since:
// the user hears of the failure once, and the exit reports it as always.
bool registerLags = false;
bool lagReported = false;

// Writes the register after a change, so that a crash never leaves a scheme
// file that the register on disk does not know of, nor a row whose scheme is
// gone.
bool writeRegister() {
    // A copy that only shows the register was told so at the start; it
    // writes nothing, and removes or moves no file that the register names.
    if (registerViewOnly) return false;
    const LockState lock = dataFileLockState(STATION_FILE);
    if (lock == LockState::UNSURE) {
        // The share fails: whether another copy has the register is not
        // known, so nothing is written now; the next change tries again.
        registerLags = true;
        if (!lagReported) errorBox("Ошибка записи списка подстанций"_cp);
        lagReported = true;
        return false;
    }
    if (lock == LockState::LOST) {
        setViewOnly(RegisterAccess::TAKEN_OVER);
        schemesViewOnly = true;
        errorBox("Список подстанций взят другой копией\nпрограммы: изменения не будут записаны"_cp);
        return false;
    }
    if (saveStationTable()) {
        registerLags = false;
        lagReported = false;
        return true;
    }
    registerLags = true;
    if (!lagReported) errorBox("Ошибка записи списка подстанций"_cp);
    lagReported = true;
    return false;
}

bool numberTaken(const StationTable& s, int16_t id) {
    for (int i = 0; i < s.count; ++i)
        if (s.rows[i].id == id) return true;
    return false;
}

// A substation's scheme kept aside: N.bak, or N.b01 to N.b99 when that name
// is taken, where the user can still find it and rename it back. Every file
// that the look-up would take for the scheme goes (3.emp and 3.EMP on a file
// system that tells case apart), so that none is left for the number. False
// when one could not be moved.
bool setSchemeAside(int16_t id) {
    const std::string scheme = schemeFileName(id);
    int k = 0;
    while (dataFileExists(scheme.c_str())) {
        char aside[24];
        for (;; ++k) {
            if (k == 100) return false;
            if (k == 0) {
                std::snprintf(aside, sizeof aside, "%d.bak", int(id));
            } else {
                std::snprintf(aside, sizeof aside, "%d.b%02d", int(id), k);
            }
            if (!dataFileExists(aside)) break;
        }
        if (!setDataFileAsideOnRecord(scheme.c_str(), aside)) return false;
    }
    return true;
}

// A scheme file that no row owns is left over from a substation whose
// deletion was cut short (or whose row was lost): a new substation given its
// number must not inherit that drawing, and it is kept aside. False when it
// could not be moved; the number is then not used.
bool clearLeftoverScheme(int16_t id) {
    return setSchemeAside(id);
}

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
    registerReadOnly = false;
    // A short file gives what it holds; the rest of the table stays as it was.
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(stationTable, image);
    size_t length = 0;
    switch (readDataFileAs(STATION_FILE, image, sizeof image, &length)) {
        case DataRead::MISSING:
            return 1;
        case DataRead::UNREADABLE:
            return 0;
        case DataRead::READ_ONLY:
            registerReadOnly = true;
            break;
        case DataRead::READ:
            break;
    }
    StationTable read;
    decodeStationTable(image, read);
    // The system never writes a count outside 0 to 100; such a file is not a
    // register of ours and is refused as unreadable.
    if (read.count < 0 || read.count > MAX_STATIONS) return 0;
    stationTable = read;
    return 1;
}

bool registerWritable() {
    return !registerViewOnly;
}

int16_t saveStationTable() {
    if (registerViewOnly) return 0;
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(stationTable, image);
    return int16_t(replaceDataFileOnRecord(STATION_FILE, image, sizeof image));
}

// The register is locked by another copy: who it is, and when that copy may
// be gone (another PC, or a lock file that says nothing), the question
// whether to take the register over. The lock, or LOCK_BUSY.
int askForTheRegister() {
    const LockHolder holder = lockHolderOf(STATION_FILE);
    // A copy of this PC, or one whose file says nothing, is not named.
    if (!holder.mayTakeOver && (holder.thisMachine || holder.host == "?")) {
        errorBox(
            "Список подстанций открыт другой копией\nпрограммы: здесь только просмотр,\nизменения "
            "не будут записаны"_cp);
        return LOCK_BUSY;
    }
    errorBox(
        "Список подстанций открыт другой копией\nпрограммы: %s, ПК %s, с %s.\nЗдесь только "
        "просмотр, изменения\nне будут записаны"_cp,
        holder.user.c_str(), holder.host.c_str(), holder.since.c_str());
    if (!holder.mayTakeOver) return LOCK_BUSY;  // a system lock shows that copy runs
    if (!askYesNo(
            "Если та копия уже закрыта, список можно\nвзять себе. Взять список подстанций?"_cp))
        return LOCK_BUSY;
    const int lock = takeOverDataFileLock(STATION_FILE);
    if (lock == LOCK_BUSY)
        errorBox("Та копия программы ещё работает:\nсписок не взят, здесь только просмотр"_cp);
    return lock;
}

// What a published folder's register and schemes are told when opened.
const char* const PUBLISHED_NOTE =
    "Опубликованная папка: только просмотр,\nизменения не будут записаны"_cp;

void showViewOnlyInTitle() {
    const char* note =
        registerAccess == RegisterAccess::PUBLISHED
            ? reinterpret_cast<const char*>(u8"опубликованная папка: только просмотр")
            : reinterpret_cast<const char*>(u8"только просмотр");
    setDataFolderTitleNote(registerViewOnly ? note : "");
}

int16_t openStationTable() {
    registerLags = false;
    lagReported = false;
    registerViewOnly = false;
    registerAccess = RegisterAccess::WRITABLE;
    schemesViewOnly = false;
    schemesViewOnlyNote = nullptr;
    // A published folder is read-only by nature: no copy holds it, so none
    // is named or asked about.
    const bool published = dataFolderPublished();
    int lock = published ? LOCK_BUSY : lockDataFile(STATION_FILE);
    if (published)
        errorBox("%s", PUBLISHED_NOTE);
    else if (lock == LOCK_BUSY)
        lock = askForTheRegister();
    if (lock == LOCK_BUSY) {
        setViewOnly(published ? RegisterAccess::PUBLISHED : RegisterAccess::HELD_ELSEWHERE);
        schemesViewOnly = true;
        if (published) schemesViewOnlyNote = PUBLISHED_NOTE;
    }
    if (!loadStationTable()) {
        if (dataFileUnreadable(STATION_FILE)) {
            // Nothing of it was read: it is shown empty and never written.
            unlockDataFile(STATION_FILE);
            stationTable = StationTable{};
            setViewOnly(RegisterAccess::UNREADABLE);
            schemesViewOnly = true;
            schemesViewOnlyNote = "Список подстанций не прочитан:\nизменения не будут записаны"_cp;
            errorBox(
                "Список подстанций не читается (сбой\nдиска или сети): здесь только просмотр,\nон "
                "не будет записан"_cp);
        } else {
            if (!askYesNo("Ощибка чтения списка подстанций.\nСоздавать новый?"_cp)) {
                unlockDataFile(STATION_FILE);
                return 0;
            }
            stationTable = StationTable{};
        }
    } else if (registerReadOnly && !registerViewOnly) {
        unlockDataFile(STATION_FILE);
        setViewOnly(RegisterAccess::READ_ONLY);
        errorBox(
            "Список подстанций только для чтения:\nздесь только просмотр, изменения\nне будут "
            "записаны"_cp);
    } else if (lock == LOCK_UNAVAILABLE && dataFileUnreadable(STATION_FILE)) {
        // Its lock could not be looked at (a share that dropped out for a
        // moment): another copy may hold it unseen, so the register is shown
        // and never written.
        setViewOnly(RegisterAccess::UNREADABLE);
        schemesViewOnly = true;
        schemesViewOnlyNote = "Список подстанций не заблокирован:\nизменения не будут записаны"_cp;
        errorBox(
            "Список подстанций нельзя заблокировать\n(сбой диска или сети): здесь только\n"
            "просмотр, он не будет записан"_cp);
    }
    if (lock == LOCK_UNAVAILABLE && !registerViewOnly)
        errorBox(
            "Список подстанций нельзя заблокировать:\nне открывайте эту папку в другой\nкопии "
            "программы"_cp);
    registerAsRead = stationTable;
    showViewOnlyInTitle();
    return 1;
}

int16_t closeStationTable() {
    schemesViewOnly = false;
    schemesViewOnlyNote = nullptr;
    // A lock file the failing share does not show leaves the register as it
    // is, and the failed save below says so.
    if (!registerViewOnly && dataFileLockState(STATION_FILE) == LockState::LOST)
        setViewOnly(RegisterAccess::TAKEN_OVER);
    if (registerViewOnly) {
        if (sameRows(stationTable, registerAsRead)) return 1;
        switch (registerAccess) {
            case RegisterAccess::READ_ONLY:
                errorBox("Изменения списка подстанций не записаны:\nфайл только для чтения"_cp);
                break;
            case RegisterAccess::TAKEN_OVER:
                errorBox(
                    "Изменения списка подстанций не записаны:\nего взяла другая копия программы"_cp);
                break;
            case RegisterAccess::UNREADABLE:  // told with every unread file at the exit
                break;
            case RegisterAccess::PUBLISHED:
                errorBox(
                    "Изменения списка подстанций не записаны:\nпапка опубликована только для\nпросмотра"_cp);
                break;
            default:
                errorBox(
                    "Изменения списка подстанций не записаны:\nон открыт другой копией программы"_cp);
                break;
        }
        return 0;
    }
    const int16_t saved = saveStationTable();
    unlockDataFile(STATION_FILE);
    if (saved) {
        registerLags = false;
        lagReported = false;
        return 1;
    }
    errorBox("Ошибка записи списка подстанций"_cp);
    return 0;
}

std::string schemeFileName(int16_t id) {
    return std::to_string(id) + ".emp";
}

void openStationScheme() {
    StationTable& s = stationTable;
    if (s.cursor == s.count) {
        errorBox("Не указана подстанция"_cp);
        return;
    }
    // The editor writes the scheme file when it closes: the register on disk
    // must name the substation before that.
    if (registerLags) writeRegister();
    editScheme(s.rows[s.cursor].name, schemeFileName(s.rows[s.cursor].id).c_str());
    drawMainScreen();
}

void renameStation() {
    StationTable& s = stationTable;
    if (s.cursor == s.count) return;
    gotoStationRow(s.cursor);
    consoleSetAttribute(0x0B);
    char before[STATION_NAME_SIZE];
    std::memcpy(before, s.rows[s.cursor].name, STATION_NAME_SIZE);
    editLine(s.rows[s.cursor].name, "", 20);
    if (std::memcmp(before, s.rows[s.cursor].name, STATION_NAME_SIZE) != 0) writeRegister();
}

void addStation() {
    StationTable& s = stationTable;
    if (s.count == MAX_STATIONS) {
        errorBox("Слишком много подстанций"_cp);
        return;
    }
    char buffer[STATION_NAME_SIZE] = {};
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleGoto(SCREEN_COLUMNS / 2, SCREEN_ROWS / 2);
    setPopupPlacement(0x11);
    if (!promptText("Введите название подстанции"_cp, buffer, "", 20)) return;

    int16_t id = 1;
    // A copy that only shows the register moves no file aside: what looks
    // unowned here may belong to a substation the other copy has just added.
    while (numberTaken(s, id) || (!registerViewOnly && !clearLeftoverScheme(id))) ++id;
    for (int i = s.count; i > s.cursor; --i) s.rows[i] = s.rows[i - 1];
    StationRecord& row = s.rows[s.cursor];
    row.id = id;
    std::memcpy(row.name, buffer, STATION_NAME_SIZE);
    row.nameEnd = 0;
    ++s.count;
    drawStationPanel();
    writeRegister();
}

void deleteStation() {
    StationTable& s = stationTable;
    if (s.count == 0 || s.cursor == s.count) return;
    if (!askYesNo("Удалять подстанцию ?"_cp)) return;
    const StationRecord row = s.rows[s.cursor];
    for (int i = s.cursor; i < s.count - 1; ++i) s.rows[i] = s.rows[i + 1];
    --s.count;
    drawStationPanel();
    // The register first: a crash in between leaves a scheme file that no
    // row names, which a new substation never takes over, and never a row
    // whose scheme is gone. When the register can't be written the scheme
    // stays, since the register on disk still names it; so does a scheme
    // that another row names too.
    if (!writeRegister() || numberTaken(s, row.id)) return;
    // The scheme is kept aside, not deleted, so that a wrong answer can be
    // mended by renaming N.bak back. Where it cannot be moved, the row comes
    // back: the register and the schemes stay in step.
    if (setSchemeAside(row.id)) return;
    for (int i = s.count; i > s.cursor; --i) s.rows[i] = s.rows[i - 1];
    s.rows[s.cursor] = row;
    ++s.count;
    drawStationPanel();
    writeRegister();
    errorBox("Схему подстанции нельзя убрать из папки:\nподстанция не удалена"_cp);
}
