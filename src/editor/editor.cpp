// The scheme editor's entry and key loop.
//
// editScheme opens graphics and the scheme, then reads keys until Esc: the
// movement keys go to the cursor, the command keys and the two command menus
// to the editing commands, and after each command the key help line is put
// back. Keys typed while a command or a redraw ran are dropped before the
// next key is read, so a held key never runs ahead of the screen. Esc closes
// graphics and writes the scheme, changed or not.
#include "editor/editor.h"

#include <memory>
#include <string>
#include <vector>

#include "editor/card.h"
#include "editor/cursor.h"
#include "editor/editor_title.h"
#include "editor/elements.h"
#include "editor/history.h"
#include "editor/lines_labels.h"
#include "editor/scheme_view.h"
#include "editor/screen_params.h"
#include "editor/version_list.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/file_follower.h"
#include "platform/files.h"
#include "platform/session_end.h"
#include "scheme/scheme.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"

bool schemeSaveFailed = false;

const char* const EDITOR_HELP_TEXT =
    "~CR~раскрыть   ~Ins~нарисовать   ~Del~стереть   ~F9~параметры_экрана   ~Esc~выход"_cp;

namespace {

const char* const DRAW_MENU_TITLE = " Нарисовать "_cp;
const char* const DRAW_MENU_ITEMS = "Элемент (F1)\nЛинию   (F2)\nШину    (F3)\nНадпись (F4)"_cp;
const char* const ERASE_MENU_TITLE = " Стереть "_cp;
const char* const ERASE_MENU_ITEMS =
    "Элемент (Alt-F1)\nЛинию   (Alt-F2)\nШину    (Alt-F3)\nНадпись (Alt-F4)"_cp;

void showEditorTitle(const char* stationName) {
    backend().setTitle(windowTitle(cp866ToUtf8(stationName)).c_str());
}

void showProgramTitle() {
    backend().setTitle(windowTitle("").c_str());
}

void showHelpLine() {
    graphHelpLine("%s", EDITOR_HELP_TEXT);
}

void drawCommand(int16_t item) {
    switch (item) {
        case 0:
            placeElement();
            break;
        case 1:
            addLine(LINE_KIND_LINE);
            break;
        case 2:
            addLine(LINE_KIND_BUS);
            break;
        case 3:
            addLabel();
            break;
        default:
            break;
    }
}

void eraseCommand(int16_t item) {
    switch (item) {
        case 0:
            eraseElement();
            break;
        case 1:
            eraseLines(LINE_KIND_LINE);
            break;
        case 2:
            eraseLines(LINE_KIND_BUS);
            break;
        case 3:
            eraseLabel();
            break;
        default:
            break;
    }
}

void commandMenu(const char* title, const char* items, void (*perform)(int16_t)) {
    centreForPopup();
    int16_t item = 0;
    if (graphMenu(title, item, items)) perform(item);
}

void dispatchCommand(KeyCode key) {
    switch (key) {
        case KEY_ENTER:
            openCard();
            break;
        case KEY_F1:
            drawCommand(0);
            break;
        case KEY_F2:
            drawCommand(1);
            break;
        case KEY_F3:
            drawCommand(2);
            break;
        case KEY_F4:
            drawCommand(3);
            break;
        case KEY_F9:
            screenParameters();
            break;
        case KEY_F7:
            schemeVersionsCommand();
            break;
        case KEY_INS:
            commandMenu(DRAW_MENU_TITLE, DRAW_MENU_ITEMS, drawCommand);
            break;
        case KEY_DEL:
            commandMenu(ERASE_MENU_TITLE, ERASE_MENU_ITEMS, eraseCommand);
            break;
        case KEY_ALT_F1:
            eraseCommand(0);
            break;
        case KEY_ALT_F2:
            eraseCommand(1);
            break;
        case KEY_ALT_F3:
            eraseCommand(2);
            break;
        case KEY_ALT_F4:
            eraseCommand(3);
            break;
        default:
            break;
    }
}

}  // namespace

void centreForPopup() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    int16_t width = 0;
    int16_t height = 0;
    setViewportFrom(view.screen, width, height);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    moveto(width / 2, height / 2);
}

bool schemesViewOnly = false;
const char* schemesViewOnlyNote = nullptr;
bool schemesWithoutLockFiles = false;

namespace {

// How a scheme is open: for editing, or only shown, and why.
enum class SchemeAccess {
    EDIT,
    HELD_ELSEWHERE,
    DATA_VIEW_ONLY,
    READ_ONLY,
    NOT_LOCKED,
    TWO_SPELLINGS,
    WAITS_FOR_ROOM,
};

// The scheme is locked by another copy that may be gone (another PC, or a
// lock file that says nothing): who it is, and the question whether to take
// the scheme over. True when this copy now holds the lock.
bool askForTheScheme(const char* schemeFileName) {
    const LockHolder holder = lockHolderOf(schemeFileName);
    if (!holder.mayTakeOver) return false;
    graphErrorBox("Схема открыта другой копией программы:\n%s, ПК %s, с %s"_cp, holder.user.c_str(),
                  holder.host.c_str(), holder.since.c_str());
    if (!graphAskYesNo("Если та копия уже закрыта, схему\nможно взять себе. Взять схему?"_cp))
        return false;
    return takeOverDataFileLock(schemeFileName) == LockResult::TAKEN;
}

// No lock file can be made beside the scheme. For want of room, the scheme
// waits for it: its Esc tries again. In a folder that takes no new file the
// user chooses, unless that was chosen for the register already; working
// without a lock file, the scheme takes the system lock on its file, which
// copies of this PC see. The access and the lock.
SchemeAccess withoutLockFile(const char* schemeFileName, LockResult& lock) {
    if (lockFileWantsRoom(schemeFileName)) {
        graphErrorBox(
            "Схему нельзя заблокировать: на диске нет\nместа. Она будет записана, если место\n"
            "освободится до выхода из схемы"_cp);
        return SchemeAccess::WAITS_FOR_ROOM;
    }
    if (!schemesWithoutLockFiles &&
        !graphAskYesNo("Схему нельзя заблокировать: в папке\nнельзя создать файл, и другие "
                       "копии\nне увидят, что она открыта здесь.\nРаботать с ней всё равно?"_cp))
        return SchemeAccess::NOT_LOCKED;
    lock = lockWithoutLockFile(schemeFileName);
    if (lock == LockResult::BUSY) {
        graphErrorBox("Схема открыта другой копией программы:\nизменения не будут записаны"_cp);
        return SchemeAccess::HELD_ELSEWHERE;
    }
    // Without even that (a scheme not made yet), the warning below says it.
    if (lock == LockResult::TAKEN)
        graphErrorBox("Схему нельзя заблокировать: не открывайте\nеё в другой копии программы"_cp);
    setEditorUnlocked(true);
    return SchemeAccess::EDIT;
}

// The scheme could not be written at Esc: why, told in text mode.
void tellNotSaved(const char* schemeFileName, LockState lockAfter) {
    SaveConflict conflict;
    if (dataFileConflict(schemeFileName, &conflict)) {
        if (conflict.keptAs.empty())
            errorBox(
                "Схема не записана: её изменила другая\nкопия программы%s,\nа сохранить вашу "
                "схему рядом нельзя"_cp,
                conflict.writerText().c_str());
        else
            errorBox(
                "Схема не записана поверх другой версии:\nеё изменила другая копия "
                "программы%s.\nВаша схема сохранена как %s"_cp,
                conflict.writerText().c_str(), conflict.keptAs.c_str());
    } else if (lockAfter == LockState::LOST) {
        errorBox("Схема не записана:\nеё взяла другая копия программы"_cp);
    } else if (lockAfter == LockState::FOLDER_GONE) {
        errorBox("Схема не записана: папка данных\nпропала (перемещена или удалена)"_cp);
    } else {
        errorBox("Записи схемы"_cp);
    }
}

// Another copy's saves of a scheme shown here come in between keys: the
// cursor and the view stay on their grid points, the undo steps of the
// version before are forgotten. A scheme changed here is not replaced.
// True when the holder let the scheme go and this copy took it for work,
// having read it again.
bool followScheme(FileFollower& follower, const char* schemeFileName,
                  std::vector<uint8_t>& asRead) {
    std::vector<uint8_t> now(MAX_SCHEME_FILE_SIZE);
    now.resize(size_t(encodeScheme(scheme, now.data())));
    const FileFollower::Round round =
        follower.round(backend().monotonicMs(), false, now != asRead, size_t(MAX_SCHEME_FILE_SIZE),
                       [&](const std::string& bytes) {
                           const auto read = std::make_unique<Scheme>();
                           if (!decodeScheme(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             int(bytes.size()), *read))
                               return follow::Read::DAMAGED;
                           std::vector<uint8_t> image(MAX_SCHEME_FILE_SIZE);
                           image.resize(size_t(encodeScheme(*read, image.data())));
                           if (image == asRead) return follow::Read::SAME;
                           scheme = *read;
                           asRead = std::move(image);
                           return follow::Read::WHOLE;
                       });
    if (round.shownAnew) {
        startHistory();
        redrawScheme();
    }
    // The new state and its title first, then the question over them.
    setEditorFollowNote(follower.titleText());
    if (round.titleChanged) updateEditorTitle();
    bool taken = false;
    if (round.offer && graphAskYesNo("Схема освободилась:\nвзять для изменений?"_cp)) {
        // Taken through the lock as at an opening, and read again under it,
        // so that the save's check guards this version.
        const LockResult lock = lockDataFile(schemeFileName);
        if (lock == LockResult::BUSY) {
            graphErrorBox(
                "Схему уже взяла другая копия\nпрограммы: изменения не будут записаны"_cp);
        } else if (lock != LockResult::TAKEN) {
            graphErrorBox("Схему нельзя заблокировать:\nизменения не будут записаны"_cp);
        } else if (!loadScheme(schemeFileName) || schemeFileReadOnly()) {
            unlockDataFile(schemeFileName);
            decodeScheme(asRead.data(), int(asRead.size()), scheme);
            graphErrorBox("Схема не прочитана заново:\nизменения не будут записаны"_cp);
        } else {
            asRead.resize(MAX_SCHEME_FILE_SIZE);
            asRead.resize(size_t(encodeScheme(scheme, asRead.data())));
            startHistory();
            redrawScheme();
            follower.stop();
            taken = true;
        }
    }
    return taken;
}

}  // namespace

int16_t editScheme(const char* stationName, const char* schemeFileName) {
    if (!startGraphics(stationName)) return 0;
    showEditorTitle(stationName);

    // A scheme that another copy of the program is editing is only shown.
    LockResult lock = schemesViewOnly ? LockResult::BUSY : lockDataFile(schemeFileName);
    if (!loadScheme(schemeFileName)) {
        graphErrorBox("Чтения схемы"_cp);
        closegraph();
        showProgramTitle();
        unlockDataFile(schemeFileName);
        return 0;
    }
    std::vector<uint8_t> asRead(MAX_SCHEME_FILE_SIZE);
    asRead.resize(size_t(encodeScheme(scheme, asRead.data())));
    openSchemeVersions(schemeFileName);
    drawStatusLine();
    if (!preparePalette()) {
        closegraph();
        showProgramTitle();
        unlockDataFile(schemeFileName);
        return 0;
    }
    createCursor();
    redrawScheme();
    showHelpLine();
    SchemeAccess access = SchemeAccess::EDIT;
    std::string spellings;
    const bool twoSpellings = dataFileHasTwoSpellings(schemeFileName, &spellings);
    // The whole title from the first picture of the scheme on, the same as
    // after every key; told again once the questions below are answered.
    setEditorViewOnly(schemesViewOnly || lock == LockResult::BUSY || schemeFileReadOnly() ||
                      twoSpellings);
    setEditorUnlocked(false);
    startEditorTitle();
    updateEditorTitle();
    if (schemesViewOnly) {
        access = SchemeAccess::DATA_VIEW_ONLY;
        graphErrorBox(
            "%s", schemesViewOnlyNote
                      ? schemesViewOnlyNote
                      : "Данные открыты другой копией программы:\nизменения не будут записаны"_cp);
    } else if (schemeFileReadOnly()) {
        // A file that may not be written is shown; its lock is of no use.
        if (lock == LockResult::TAKEN) unlockDataFile(schemeFileName);
        lock = LockResult::BUSY;
        access = SchemeAccess::READ_ONLY;
        graphErrorBox("Схема только для чтения:\nизменения не будут записаны"_cp);
    } else if (twoSpellings) {
        // Which of the two is the scheme, the user knows: neither is
        // written until one is set aside.
        if (lock == LockResult::TAKEN) unlockDataFile(schemeFileName);
        lock = LockResult::BUSY;
        access = SchemeAccess::TWO_SPELLINGS;
        graphErrorBox(
            "В папке два файла этой схемы:\n%s. Уберите один из них;\nизменения не будут "
            "записаны"_cp,
            spellings.c_str());
    } else if (lock == LockResult::BUSY) {
        if (askForTheScheme(schemeFileName)) {
            lock = LockResult::TAKEN;
            // The other copy may have written the scheme while the question
            // was open: this copy works on what is there now.
            const bool reread = loadScheme(schemeFileName) != 0;
            if (!reread) {
                graphErrorBox("Чтения схемы"_cp);
                destroyCursor();
                releasePalette();
                closegraph();
                showProgramTitle();
                unlockDataFile(schemeFileName);
                return 0;
            }
            asRead.resize(MAX_SCHEME_FILE_SIZE);
            asRead.resize(size_t(encodeScheme(scheme, asRead.data())));
            redrawScheme();
        } else {
            access = SchemeAccess::HELD_ELSEWHERE;
            graphErrorBox("Схема открыта другой копией программы:\nизменения не будут записаны"_cp);
        }
    } else if (lock == LockResult::UNAVAILABLE && dataFileUnreadable(schemeFileName)) {
        // Its lock could not be looked at (a share that dropped out for a
        // moment): another copy may hold it unseen, so it is only shown.
        lock = LockResult::BUSY;
        access = SchemeAccess::NOT_LOCKED;
        graphErrorBox(
            "Схему нельзя заблокировать (сбой диска\nили сети): изменения не будут записаны"_cp);
    } else if (lock == LockResult::NO_FILE) {
        access = withoutLockFile(schemeFileName, lock);
        if (access != SchemeAccess::EDIT) lock = LockResult::BUSY;
    }
    if (lock == LockResult::UNAVAILABLE)
        graphErrorBox("Схему нельзя заблокировать: не открывайте\nеё в другой копии программы"_cp);
    startHistory();
    setEditorViewOnly(access != SchemeAccess::EDIT && access != SchemeAccess::WAITS_FOR_ROOM);
    updateEditorTitle();
    static const char* openSchemeFile = nullptr;
    openSchemeFile = schemeFileName;
    if (lock != LockResult::BUSY) pushSessionSave([] { saveScheme(openSchemeFile); });

    KeyCode key = 0;
    KeyFeed feed(editorMouseKeys);
    // Shown only, the scheme follows what another copy saves; its holder's
    // leaving is offered where another copy holds it.
    FileFollower follower;
    if (access == SchemeAccess::HELD_ELSEWHERE || access == SchemeAccess::DATA_VIEW_ONLY ||
        access == SchemeAccess::READ_ONLY)
        follower.start(schemeFileName, access == SchemeAccess::HELD_ELSEWHERE,
                       backend().monotonicMs());
    setEditorFollowNote("");
    feed.whileWaiting(follow::LOOK_EVERY_MS, [&] {
        if (!follower.active() || !followScheme(follower, schemeFileName, asRead)) return;
        access = SchemeAccess::EDIT;
        lock = LockResult::TAKEN;
        pushSessionSave([] { saveScheme(openSchemeFile); });
        setEditorViewOnly(false);
        setEditorFollowNote("");
        updateEditorTitle();
    });
    do {
        // A line or bus drawn by the last command may have left the thick
        // style in force.
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        flushKeyboard();
        key = feed.next();
        if (isMovementKey(key)) {
            moveCursor(key);
            continue;
        }
        if (isHistoryKey(key)) {
            historyCommand(key);
        } else {
            rememberScheme();
            dispatchCommand(key);
            recordChange();
        }
        showHelpLine();
        if (key != KEY_ESC) updateEditorTitle();
    } while (key != KEY_ESC);
    if (lock != LockResult::BUSY) popSessionSave();
    setEditorFollowNote("");

    endHistory();
    destroyCursor();
    releasePalette();
    closegraph();
    showProgramTitle();
    setEditorUnlocked(false);
    {
        std::vector<uint8_t> held(MAX_SCHEME_FILE_SIZE);
        held.resize(size_t(encodeScheme(scheme, held.data())));
        reportDataHeld(schemeFileName, held.data(), held.size());
    }
    // Room on the disk again: the lock can be had now, and the save goes on
    // under it (and under the check that the file is still the one read).
    if (access == SchemeAccess::WAITS_FOR_ROOM && lockDataFile(schemeFileName) == LockResult::TAKEN)
        access = SchemeAccess::EDIT;
    const LockState held =
        access == SchemeAccess::EDIT ? dataFileLockState(schemeFileName) : LockState::HELD;
    const bool lost = held != LockState::HELD;
    if (access != SchemeAccess::EDIT || lost) {
        std::vector<uint8_t> now(MAX_SCHEME_FILE_SIZE);
        now.resize(size_t(encodeScheme(scheme, now.data())));
        if (lost) unlockDataFile(schemeFileName);
        if (now == asRead) return 1;
        schemeSaveFailed = true;
        if (held == LockState::UNSURE)
            errorBox("Схема не записана:\nсбой диска или сети"_cp);
        else if (held == LockState::FOLDER_GONE)
            errorBox("Схема не записана: папка данных\nпропала (перемещена или удалена)"_cp);
        else if (lost)
            errorBox("Схема не записана:\nеё взяла другая копия программы"_cp);
        else if (access == SchemeAccess::READ_ONLY)
            errorBox("Схема не записана:\nфайл только для чтения"_cp);
        else if (access == SchemeAccess::NOT_LOCKED)
            errorBox("Схема не записана:\nеё нельзя было заблокировать"_cp);
        else if (access == SchemeAccess::TWO_SPELLINGS)
            errorBox("Схема не записана:\nв папке два её файла"_cp);
        else if (access == SchemeAccess::WAITS_FOR_ROOM)
            errorBox("Схема не записана:\nна диске нет места"_cp);
        else
            errorBox("Схема не записана:\nона открыта другой копией программы"_cp);
        return 0;
    }
    const int16_t saved = saveScheme(schemeFileName);
    const LockState lockAfter = saved ? LockState::HELD : dataFileLockState(schemeFileName);
    unlockDataFile(schemeFileName);
    if (!saved) {
        schemeSaveFailed = true;
        tellNotSaved(schemeFileName, lockAfter);
        return 0;
    }
    return 1;
}
