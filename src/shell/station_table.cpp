#include "shell/station_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/editor.h"
#include "history/history_store.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/file_follower.h"
#include "platform/files.h"
#include "platform/machine_identity.h"
#include "platform/system_traits.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"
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
// when the file may not be written, when it could not be read, when another
// copy took it over meanwhile or wrote another version of it, when the
// folder holds it in two spellings, when it could not be locked and the user
// chose not to work without a lock, when the data folder went away, or when
// the folder is a published one. The rows as they were read tell whether
// anything was changed in vain.
enum class RegisterAccess {
    WRITABLE,
    HELD_ELSEWHERE,
    READ_ONLY,
    UNREADABLE,
    TAKEN_OVER,
    CONFLICT,
    TWO_SPELLINGS,
    NOT_LOCKED,
    FOLDER_GONE,
    PUBLISHED,
};
RegisterAccess registerAccess = RegisterAccess::WRITABLE;
bool registerViewOnly = false;
StationTable registerAsRead;
bool registerReadOnly = false;  // set by loadStationTable
bool registerTwoSpellings = false;
bool registerMissing = false;  // set by loadStationTable
// Written while no lock file could be made: without one at the user's word,
// or waiting for room on the disk, when each write first tries for the lock.
bool registerWithoutLockFile = false;
bool registerWaitsForRoom = false;

void showAccessInTitle() {
    const char* note = "";
    if (registerViewOnly && registerAccess == RegisterAccess::PUBLISHED)
        note = u8s(u8"опубликованная папка: только просмотр");
    else if (registerViewOnly)
        note = u8s(u8"только просмотр");
    else if (registerWaitsForRoom)
        note = u8s(u8"нет места на диске");
    else if (registerWithoutLockFile)
        note = u8s(u8"без блокировки");
    setDataFolderTitleNote(note);
}

// The window's title told at once, when the register's access changes while
// the main screen is shown.
void retitle() {
    showAccessInTitle();
    showDataFolderTitle();
}

void setViewOnly(RegisterAccess why) {
    registerAccess = why;
    registerViewOnly = true;
    registerWaitsForRoom = false;
}

// The register met another version when it was written: who wrote it,
// and where this copy's rows are kept; `after` says what comes of it.
void tellRegisterConflict(const char* after) {
    SaveConflict conflict;
    dataFileConflict(STATION_FILE, &conflict);
    if (conflict.keptAs.empty())
        errorBox(
            "Список подстанций не записан: его\nизменила другая копия программы%s,\nа "
            "сохранить ваш список рядом нельзя%s"_cp,
            conflict.writerText().c_str(), after);
    else
        errorBox(
            "Список подстанций не записан поверх\nдругой версии: его изменила другая\nкопия "
            "программы%s.\nВаш список сохранён как %s%s"_cp,
            conflict.writerText().c_str(), conflict.keptAs.c_str(), after);
}

// Something found out while the register was written stops all writing:
// the register and the schemes are only shown from then on, as the title
// says at once.
void viewOnlyFromNow(RegisterAccess why) {
    setViewOnly(why);
    schemesViewOnly = true;
    retitle();
}

void registerConflict() {
    viewOnlyFromNow(RegisterAccess::CONFLICT);
    tellRegisterConflict(";\nздесь дальше только просмотр"_cp);
}

void folderGone() {
    schemesViewOnlyNote = "Папка данных пропала:\nизменения не будут записаны"_cp;
    viewOnlyFromNow(RegisterAccess::FOLDER_GONE);
    errorBox(
        "Папка данных пропала (перемещена или\nудалена на сервере): список подстанций\nне будет "
        "записан"_cp);
}

void takenOver() {
    viewOnlyFromNow(RegisterAccess::TAKEN_OVER);
    errorBox("Список подстанций взят другой копией\nпрограммы: изменения не будут записаны"_cp);
}

// A register that waits for room on the disk tries for its lock again.
// True when it holds it now; false while there is still no room (or another
// copy has taken the register meanwhile, which is then told).
bool lockAfterRoom() {
    if (!registerWaitsForRoom) return true;
    const LockResult lock = lockDataFile(STATION_FILE);
    if (lock == LockResult::TAKEN) {
        registerWaitsForRoom = false;
        retitle();
        return true;
    }
    if (lock == LockResult::BUSY) {
        viewOnlyFromNow(RegisterAccess::HELD_ELSEWHERE);
        errorBox(
            "Список подстанций открыт другой копией\nпрограммы: здесь только просмотр,\nизменения "
            "не будут записаны"_cp);
    }
    return false;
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

void reportLag(const char* message) {
    registerLags = true;
    if (!lagReported) errorBox("%s", message);
    lagReported = true;
}

// Writes the register after a change, so that a crash never leaves a scheme
// file that the register on disk does not know of, nor a row whose scheme is
// gone.
bool writeRegister() {
    // A copy that only shows the register was told so at the start; it
    // writes nothing, and removes or moves no file that the register names.
    if (registerViewOnly) return false;
    if (!lockAfterRoom()) {
        if (!registerViewOnly)
            reportLag("Список подстанций не записан: на диске\nнет места для его блокировки"_cp);
        return false;
    }
    switch (dataFileLockState(STATION_FILE)) {
        case LockState::UNSURE:
            // The share fails: whether another copy has the register is not
            // known, so nothing is written now; the next change tries again.
            reportLag("Ошибка записи списка подстанций"_cp);
            return false;
        case LockState::LOST:
            takenOver();
            return false;
        case LockState::FOLDER_GONE:
            folderGone();
            return false;
        case LockState::HELD:
            break;
    }
    if (saveStationTable()) {
        registerLags = false;
        lagReported = false;
        return true;
    }
    if (dataFileConflict(STATION_FILE)) {
        registerConflict();
        return false;
    }
    // Taken over while the save went on: it wrote nothing.
    if (dataFileLockState(STATION_FILE) == LockState::LOST) {
        takenOver();
        return false;
    }
    reportLag("Ошибка записи списка подстанций"_cp);
    return false;
}

bool numberTaken(const StationTable& s, int16_t id) {
    for (int i = 0; i < s.count; ++i)
        if (s.rows[i].id == id) return true;
    return false;
}

// What became of the schemes under a number that were to be kept aside.
enum class Aside {
    DONE,     // none is left under the number
    STUCK,    // one could not be moved
    UNKNOWN,  // the folder does not answer whether one is there
};

// A substation's scheme kept aside: N.bak, or N.b01 to N.b99 when that name
// is taken, where the user can still find it and rename it back. Every file
// that the look-up would take for the scheme goes (3.emp and 3.EMP on a file
// system that tells case apart), so that none is left for the number.
Aside setSchemeAside(int16_t id) {
    const std::string scheme = schemeFileName(id);
    int k = 0;
    for (;;) {
        const DataPresence there = dataFilePresence(scheme.c_str());
        if (there == DataPresence::MISSING) return Aside::DONE;
        if (there == DataPresence::UNKNOWN) return Aside::UNKNOWN;
        char aside[24];
        for (;; ++k) {
            if (k == 100) return Aside::STUCK;
            if (k == 0) {
                std::snprintf(aside, sizeof aside, "%d.bak", int(id));
            } else {
                std::snprintf(aside, sizeof aside, "%d.b%02d", int(id), k);
            }
            const DataPresence taken = dataFilePresence(aside);
            if (taken == DataPresence::UNKNOWN) return Aside::UNKNOWN;
            if (taken == DataPresence::MISSING) break;
        }
        if (!setDataFileAsideOnRecord(scheme.c_str(), aside)) return Aside::STUCK;
    }
}

// A scheme file that no row owns is left over from a substation whose
// deletion was cut short (or whose row was lost): a new substation given its
// number must not inherit that drawing, and it is kept aside. STUCK when it
// could not be moved; the number is then not used.
Aside clearLeftoverScheme(int16_t id) {
    return setSchemeAside(id);
}

// The scheme kept when substation `id` was deleted, N.bak, offered to a new
// substation that gets the number: the way back from a deletion answered
// "Д" by mistake. Only a whole scheme that was there before this addition is
// offered; one just set aside as a leftover is not.
void offerKeptScheme(int16_t id, bool keptBefore) {
    if (!keptBefore) return;
    char kept[24];
    std::snprintf(kept, sizeof kept, "%d.bak", int(id));
    const std::string scheme = schemeFileName(id);
    if (dataFilePresence(scheme.c_str()) != DataPresence::MISSING) return;
    std::vector<uint8_t> bytes(MAX_SCHEME_FILE_SIZE);
    size_t length = 0;
    const DataRead read = readDataFileAs(kept, bytes.data(), bytes.size(), &length);
    if (read != DataRead::READ && read != DataRead::READ_ONLY) return;
    const auto drawn = std::make_unique<Scheme>();
    if (!decodeScheme(bytes.data(), int(length), *drawn)) return;
    if (!askYesNo(
            "Для № %d есть схема, сохранённая при\nудалении подстанции: %s. Взять её\nдля новой "
            "подстанции?"_cp,
            int(id), kept))
        return;
    if (!takeDataFileBackOnRecord(kept, scheme.c_str(), bytes.data(), length))
        errorBox(
            "Схему %s нельзя взять (файл занят\nили папка его не отдаёт): у подстанции\nпока "
            "пустая схема"_cp,
            kept);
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
    registerTwoSpellings = false;
    registerMissing = false;
    // A short file gives what it holds; the rest of the table stays as it was.
    uint8_t image[STATION_FILE_SIZE];
    encodeStationTable(stationTable, image);
    size_t length = 0;
    switch (readDataFileAs(STATION_FILE, image, sizeof image, &length)) {
        case DataRead::MISSING:
            registerMissing = true;
            return 1;
        case DataRead::UNREADABLE:
            return 0;
        case DataRead::READ_ONLY:
            registerReadOnly = true;
            break;
        case DataRead::TWO_SPELLINGS:
            registerTwoSpellings = true;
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
// whether to take the register over. The lock, or LockResult::BUSY. The register is
// read after the answer, so that a copy that takes it over works on what the
// other copy last wrote.
LockResult askForTheRegister() {
    const LockHolder holder = lockHolderOf(STATION_FILE);
    // A copy of this PC, or one whose file says nothing, is not named.
    if (!holder.mayTakeOver && (holder.thisMachine || holder.host == "?")) {
        errorBox(
            "Список подстанций открыт другой копией\nпрограммы: здесь только просмотр,\nизменения "
            "не будут записаны"_cp);
        return LockResult::BUSY;
    }
    errorBox(
        "Список подстанций открыт другой копией\nпрограммы: %s, ПК %s, с %s.\nЗдесь только "
        "просмотр, изменения\nне будут записаны"_cp,
        holder.user.c_str(), holder.host.c_str(), holder.since.c_str());
    if (!holder.mayTakeOver) return LockResult::BUSY;  // a system lock shows that copy runs
    if (!askYesNo(
            "Если та копия уже закрыта, список можно\nвзять себе. Взять список подстанций?"_cp))
        return LockResult::BUSY;
    const LockResult lock = takeOverDataFileLock(STATION_FILE);
    if (lock == LockResult::BUSY)
        errorBox("Та копия программы ещё работает:\nсписок не взят, здесь только просмотр"_cp);
    return lock;
}

// No lock file can be made beside the register. For want of room, the
// register waits: each write tries for the lock again, and writes once it
// has it. A folder that takes no new file is told, and the user chooses
// between viewing and working without a lock file, which the title then
// says.
void decideWithoutLockFile() {
    if (lockFileWantsRoom(STATION_FILE)) {
        registerWaitsForRoom = true;
        errorBox(
            "Список подстанций нельзя заблокировать:\nна диске нет места. Изменения будут\n"
            "записаны, когда место освободится"_cp);
        return;
    }
    if (!askYesNo("Список подстанций нельзя заблокировать:\nв папке нельзя создать файл, и "
                  "другие\nкопии программы не увидят, что он\nоткрыт здесь. Работать с ним всё "
                  "равно?"_cp)) {
        setViewOnly(RegisterAccess::NOT_LOCKED);
        return;
    }
    if (lockWithoutLockFile(STATION_FILE) == LockResult::BUSY) {
        setViewOnly(RegisterAccess::HELD_ELSEWHERE);
        schemesViewOnly = true;
        errorBox(
            "Список подстанций открыт другой копией\nпрограммы: здесь только просмотр,\nизменения "
            "не будут записаны"_cp);
        return;
    }
    registerWithoutLockFile = true;
    schemesWithoutLockFiles = true;
}

// What a published folder's register and schemes are told when opened.
const char* const PUBLISHED_NOTE =
    "Опубликованная папка: только просмотр,\nизменения не будут записаны"_cp;

int16_t openStationTable() {
    registerLags = false;
    lagReported = false;
    registerViewOnly = false;
    registerAccess = RegisterAccess::WRITABLE;
    registerWithoutLockFile = false;
    registerWaitsForRoom = false;
    schemesViewOnly = false;
    schemesViewOnlyNote = nullptr;
    schemesWithoutLockFiles = false;
    if (const std::string problem = machineIdentityProblem(); !problem.empty())
        errorBox("%s", problem.c_str());
    // A published folder is read-only by nature: no copy holds it, so none
    // is named or asked about.
    const bool published = dataFolderPublished();
    LockResult lock = published ? LockResult::BUSY : lockDataFile(STATION_FILE);
    if (published)
        errorBox("%s", PUBLISHED_NOTE);
    else if (lock == LockResult::BUSY)
        lock = askForTheRegister();
    if (lock == LockResult::BUSY) {
        setViewOnly(published ? RegisterAccess::PUBLISHED : RegisterAccess::HELD_ELSEWHERE);
        schemesViewOnly = true;
        if (published) schemesViewOnlyNote = PUBLISHED_NOTE;
    }
    std::string spellings;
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
    } else if (registerTwoSpellings && !registerViewOnly &&
               dataFileHasTwoSpellings(STATION_FILE, &spellings)) {
        // Which of the two is the register, the user knows: neither is
        // written until one is set aside.
        unlockDataFile(STATION_FILE);
        setViewOnly(RegisterAccess::TWO_SPELLINGS);
        errorBox(
            "В папке два файла списка подстанций:\n%s. Уберите один из них;\nздесь только "
            "просмотр, изменения\nне будут записаны"_cp,
            spellings.c_str());
    } else if (lock == LockResult::UNAVAILABLE && dataFileUnreadable(STATION_FILE)) {
        // Its lock could not be looked at (a share that dropped out for a
        // moment): another copy may hold it unseen, so the register is shown
        // and never written.
        setViewOnly(RegisterAccess::UNREADABLE);
        schemesViewOnly = true;
        schemesViewOnlyNote = "Список подстанций не заблокирован:\nизменения не будут записаны"_cp;
        errorBox(
            "Список подстанций нельзя заблокировать\n(сбой диска или сети): здесь только\n"
            "просмотр, он не будет записан"_cp);
    } else if (lock == LockResult::NO_FILE && !registerViewOnly &&
               !(registerMissing && !lockFileWantsRoom(STATION_FILE))) {
        // A register missing from a folder that takes no new file is no file
        // another copy could work on: nothing to ask, and the exit says
        // that none could be made.
        decideWithoutLockFile();
    }
    if (lock == LockResult::UNAVAILABLE && !registerViewOnly)
        errorBox(
            "Список подстанций нельзя заблокировать:\nне открывайте эту папку в другой\nкопии "
            "программы"_cp);
    registerAsRead = stationTable;
    showAccessInTitle();
    return 1;
}

namespace {

// Why changes to a register that was only shown were not written.
void tellNotWritten() {
    const char* why = "он открыт другой копией программы"_cp;
    switch (registerAccess) {
        case RegisterAccess::READ_ONLY:
            why = "файл только для чтения"_cp;
            break;
        case RegisterAccess::TAKEN_OVER:
            why = "его взяла другая копия программы"_cp;
            break;
        case RegisterAccess::CONFLICT:
            why = "его изменила другая копия программы"_cp;
            break;
        case RegisterAccess::TWO_SPELLINGS:
            why = "в папке два его файла"_cp;
            break;
        case RegisterAccess::NOT_LOCKED:
            why = "его нельзя было заблокировать"_cp;
            break;
        case RegisterAccess::FOLDER_GONE:
            why = "папка данных пропала"_cp;
            break;
        case RegisterAccess::PUBLISHED:
            why = "папка опубликована только для\nпросмотра"_cp;
            break;
        case RegisterAccess::UNREADABLE:  // told with every unread file at the exit
            return;
        default:
            break;
    }
    errorBox("Изменения списка подстанций не записаны:\n%s"_cp, why);
}

}  // namespace

namespace {

FileFollower registerFollower;
// The reason the register was last shown only, when its following started:
// one that comes during the session (taken over, another version met)
// starts it anew.
RegisterAccess followingFor = RegisterAccess::WRITABLE;

}  // namespace

int16_t closeStationTable() {
    // A closed register is followed no more, also while the boxes of the
    // exit wait for a key; the next one opened starts its own following.
    registerFollower.stop();
    uint8_t held[STATION_FILE_SIZE];
    encodeStationTable(stationTable, held);
    reportDataHeld(STATION_FILE, held, sizeof held);
    schemesViewOnly = false;
    schemesViewOnlyNote = nullptr;
    schemesWithoutLockFiles = false;
    // Lock files that a failing share kept are let go now that it may answer.
    releasePendingLocks();
    // A lock file the failing share does not show leaves the register as it
    // is, and the failed save below says so.
    if (!registerViewOnly) {
        const LockState lock = dataFileLockState(STATION_FILE);
        if (lock == LockState::LOST) setViewOnly(RegisterAccess::TAKEN_OVER);
        if (lock == LockState::FOLDER_GONE) setViewOnly(RegisterAccess::FOLDER_GONE);
    }
    if (!registerViewOnly && !lockAfterRoom() && !registerViewOnly) {
        if (sameRows(stationTable, registerAsRead)) return 1;
        errorBox("Изменения списка подстанций не записаны:\nна диске нет места"_cp);
        return 0;
    }
    if (registerViewOnly) {
        // A lock kept since it was taken over goes too (its file, another
        // copy's now, stays).
        unlockDataFile(STATION_FILE);
        if (sameRows(stationTable, registerAsRead)) return 1;
        tellNotWritten();
        return 0;
    }
    const int16_t saved = saveStationTable();
    const bool lost = !saved && dataFileLockState(STATION_FILE) == LockState::LOST;
    unlockDataFile(STATION_FILE);
    if (saved) {
        registerLags = false;
        lagReported = false;
        return 1;
    }
    if (dataFileConflict(STATION_FILE)) {
        tellRegisterConflict("");
    } else if (lost) {
        errorBox("Изменения списка подстанций не записаны:\nего взяла другая копия программы"_cp);
    } else {
        errorBox("Ошибка записи списка подстанций"_cp);
    }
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
    bool keptBefore = false;
    // A copy that only shows the register moves no file aside: what looks
    // unowned here may belong to a substation the other copy has just added.
    // A leftover that cannot be moved keeps its number; a folder that does
    // not answer gives no number at all, rather than one skipped.
    for (;; ++id) {
        if (numberTaken(s, id)) continue;
        if (registerViewOnly) break;
        char kept[24];
        std::snprintf(kept, sizeof kept, "%d.bak", int(id));
        keptBefore = dataFilePresence(kept) == DataPresence::PRESENT;
        const Aside leftover = clearLeftoverScheme(id);
        if (leftover == Aside::DONE) break;
        if (leftover == Aside::UNKNOWN) {
            errorBox("Подстанция не добавлена: папка данных\nне отвечает (сбой диска или сети)"_cp);
            return;
        }
    }
    for (int i = s.count; i > s.cursor; --i) s.rows[i] = s.rows[i - 1];
    StationRecord& row = s.rows[s.cursor];
    row.id = id;
    std::memcpy(row.name, buffer, STATION_NAME_SIZE);
    row.nameEnd = 0;
    ++s.count;
    drawStationPanel();
    // The kept scheme comes back only under a number the register on disk
    // names.
    if (writeRegister()) offerKeptScheme(id, keptBefore);
}

void deleteStation() {
    StationTable& s = stationTable;
    if (s.count == 0 || s.cursor == s.count) return;
    if (!askYesNo("Удалять подстанцию ?"_cp)) return;
    const StationRecord row = s.rows[s.cursor];
    // A folder that does not answer could take the row but not the scheme:
    // nothing is deleted until it answers.
    const std::string scheme = schemeFileName(row.id);
    if (!registerViewOnly && (dataFileLockState(STATION_FILE) == LockState::UNSURE ||
                              dataFilePresence(scheme.c_str()) == DataPresence::UNKNOWN)) {
        errorBox("Подстанция не удалена: папка данных\nне отвечает (сбой диска или сети)"_cp);
        return;
    }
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
    // mended (a new substation of the number is offered it). Where it cannot
    // be moved, the row comes back: the register and the schemes stay in
    // step.
    if (setSchemeAside(row.id) == Aside::DONE) return;
    for (int i = s.count; i > s.cursor; --i) s.rows[i] = s.rows[i - 1];
    s.rows[s.cursor] = row;
    ++s.count;
    drawStationPanel();
    writeRegister();
    errorBox("Схему подстанции нельзя убрать из папки:\nподстанция не удалена"_cp);
}

void keepBarOnStation(const StationTable& shown, StationTable& incoming) {
    incoming.firstVisible = shown.firstVisible;
    incoming.visibleRows = shown.visibleRows;
    // On the row after the last (where Ins adds at the end) it stays there.
    int16_t cursor =
        shown.cursor < incoming.count && shown.cursor < shown.count ? shown.cursor : incoming.count;
    if (shown.cursor < shown.count) {
        for (int16_t i = 0; i < incoming.count; ++i)
            if (incoming.rows[i].id == shown.rows[shown.cursor].id) {
                cursor = i;
                break;
            }
    }
    incoming.cursor = cursor;
    if (cursor < incoming.firstVisible) incoming.firstVisible = cursor;
    if (cursor >= incoming.firstVisible + incoming.visibleRows)
        incoming.firstVisible = int16_t(cursor - incoming.visibleRows + 1);
}

void startFollowingRegister() {
    registerFollower.stop();
    followingFor = registerAccess;
    if (!registerViewOnly) return;
    switch (registerAccess) {
        case RegisterAccess::HELD_ELSEWHERE:
        case RegisterAccess::TAKEN_OVER:
            // Shown because another copy holds it: its leaving is offered.
            registerFollower.start(STATION_FILE, true, backend().monotonicMs());
            break;
        case RegisterAccess::READ_ONLY:
        case RegisterAccess::CONFLICT:
        // A published folder is read-only by nature; the page follows it
        // through its web server.
        case RegisterAccess::PUBLISHED:
            registerFollower.start(STATION_FILE, false, backend().monotonicMs());
            break;
        default:
            // Not read, not to be told apart from its twin, or no folder to
            // look in: nothing to follow.
            break;
    }
}

std::string followingTitleText() {
    return registerFollower.active() ? registerFollower.titleText() : std::string();
}

// The holder has let the register go: on yes, this copy takes its lock and
// reads it again (the save's check then guards what it read), and works on
// it as if it had opened it first.
bool takeFreedRegister() {
    if (!askYesNo("Список подстанций освободился:\nвзять для изменений?"_cp)) return false;
    const LockResult lock = lockDataFile(STATION_FILE);
    if (lock != LockResult::TAKEN) {
        if (lock == LockResult::BUSY)
            errorBox(
                "Список подстанций уже взят другой\nкопией программы: здесь только просмотр"_cp);
        else
            errorBox("Список подстанций нельзя заблокировать:\nздесь только просмотр"_cp);
        return false;
    }
    const StationTable shown = stationTable;
    if (!loadStationTable() || registerReadOnly || registerTwoSpellings) {
        unlockDataFile(STATION_FILE);
        stationTable = shown;
        errorBox("Список подстанций не прочитан заново:\nздесь только просмотр"_cp);
        return false;
    }
    keepBarOnStation(shown, stationTable);
    registerAccess = RegisterAccess::WRITABLE;
    registerViewOnly = false;
    schemesViewOnly = false;
    schemesViewOnlyNote = nullptr;
    registerAsRead = stationTable;
    registerFollower.stop();
    followingFor = RegisterAccess::WRITABLE;
    showAccessInTitle();
    return true;
}

RegisterFollowed followRegister() {
    RegisterFollowed result;
    if (registerViewOnly && registerAccess != followingFor) startFollowingRegister();
    if (!registerFollower.active()) return result;
    const bool changedHere = !sameRows(stationTable, registerAsRead);
    const FileFollower::Round round = registerFollower.round(
        backend().monotonicMs(), false, changedHere, STATION_FILE_SIZE,
        [&](const std::string& bytes) {
            // Only a whole register of ours: every copy writes all of it.
            if (bytes.size() != size_t(STATION_FILE_SIZE)) return follow::Read::DAMAGED;
            StationTable read;
            decodeStationTable(reinterpret_cast<const uint8_t*>(bytes.data()), read);
            if (read.count < 0 || read.count > MAX_STATIONS) return follow::Read::DAMAGED;
            if (sameRows(read, stationTable)) return follow::Read::SAME;
            keepBarOnStation(stationTable, read);
            stationTable = read;
            registerAsRead = read;
            result.rowsChanged = true;
            return follow::Read::WHOLE;
        });
    result.titleChanged = round.titleChanged;
    result.offer = round.offer;
    return result;
}
