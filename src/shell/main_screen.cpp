// The main screen draws everything through the text kit and then runs one
// loop: mark the row, read a key, unmark it, act. The moves of the bar are
// pure functions of the list's view fields and the key, so the key loop only
// applies them and redraws what they say changed.
#include "shell/main_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "history/history_store.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "platform/follow.h"
#include "platform/session_end.h"
#include "platform/utf8_literal.h"
#include "shell/folder_title.h"
#include "shell/instruction_list.h"
#include "shell/journal_screen.h"
#include "shell/network_name.h"
#include "shell/station_table.h"
#include "shell/type_ahead.h"
#include "textui/help_line.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"
#include "textui/text_lines.h"

int16_t activePanel = 0;

namespace {

constexpr int16_t R = ROWS_PER_COLUMN;
constexpr int16_t PAGE = R - 2;

const char* const STATION_HELP =
    "~CR~схема  ~Tab~инструкции  ~F5~название  ~Ins~добавить  ~Del~удалить  ~Esc~выход"_cp;
const char* const INSTRUCTION_HELP = "~CR~показать_инструкцию    ~Tab~подстанции    ~Esc~выход"_cp;

uint16_t savedCursorShape = 0;

ListView viewOf(int16_t count, int16_t firstVisible, int16_t cursor, int16_t visibleRows) {
    return {count, firstVisible, cursor, visibleRows};
}

// The moves that both panels share: Home, Up and PgUp.
bool moveUpwards(ListView& v, KeyCode key, bool& redraw) {
    switch (key) {
        case KEY_HOME:
            v.firstVisible = 0;
            v.cursor = 0;
            redraw = true;
            return true;
        case KEY_UP:
            if (v.cursor > v.firstVisible) {
                --v.cursor;
            } else if (v.firstVisible > 0) {
                --v.cursor;
                --v.firstVisible;
                redraw = true;
            }
            return true;
        case KEY_PGUP:
            v.cursor = int16_t(std::max(v.cursor - PAGE, 0));
            if (v.cursor < v.firstVisible) {
                v.firstVisible = int16_t(std::max(v.cursor - PAGE, 0));
                redraw = true;
            }
            return true;
        default:
            return false;
    }
}

// A history that could not be written is told once a run, on the text
// screen; the data files were saved by their own rules all the same.
void tellHistoryProblem() {
    const std::string problem = takeHistoryProblem();
    if (!problem.empty()) errorBox("%s", problem.c_str());
}

void applyStation(const ListMove& m) {
    stationTable.firstVisible = m.view.firstVisible;
    stationTable.cursor = m.view.cursor;
    if (m.redraw) drawStationPanel();
}

void applyInstruction(const ListMove& m) {
    instructionList.firstVisible = m.view.firstVisible;
    instructionList.cursor = m.view.cursor;
    if (m.redraw) drawInstructionPanel();
}

// The mouse on the main screen, as the keys: a click on a panel makes it the
// active one (Tab) and moves the bar onto the entry clicked (Up or Down, each
// inside the view, so nothing scrolls); a double click adds Enter; the wheel
// is Up and Down on the active panel; a click on the help line is the key
// it names there. The right button does nothing here: Esc would end the
// program.
void mainScreenMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    if (helpLineMouseKeys(e, keys) || e.kind == InputEvent::Kind::RIGHT_CLICK) return;
    if (e.kind == InputEvent::Kind::WHEEL) {
        for (int i = 0; i < e.wheelY; ++i) keys.push_back(KEY_UP);
        for (int i = 0; i > e.wheelY; --i) keys.push_back(KEY_DOWN);
        return;
    }
    const int column = mouseColumn(e), row = mouseRow(e);
    if (row < 6 || row >= 6 + R) return;
    int16_t panel = 0;
    int index = -1;  // the entry clicked, if any
    if (column >= 2 && column <= 43) {
        const StationTable& s = stationTable;
        const int panelColumn = column <= 21 ? 0 : column >= 24 ? 1 : -1;
        const int v = panelColumn * R + row - 6;
        if (panelColumn >= 0 && v < s.visibleRows && s.firstVisible + v <= s.count)
            index = s.firstVisible + v;
    } else if (column >= 49 && column <= 78) {
        panel = 1;
        const InstructionList& l = instructionList;
        if (l.firstVisible + row - 6 < l.count) index = l.firstVisible + row - 6;
    } else {
        return;
    }
    if (panel != activePanel) keys.push_back(KEY_TAB);
    if (index < 0) return;
    const int cursor = panel == 0 ? stationTable.cursor : instructionList.cursor;
    for (int i = cursor; i < index; ++i) keys.push_back(KEY_DOWN);
    for (int i = cursor; i > index; --i) keys.push_back(KEY_UP);
    if (e.kind == InputEvent::Kind::DOUBLE_CLICK) keys.push_back(KEY_ENTER);
}

}  // namespace

ListMove moveStationBar(ListView v, KeyCode key) {
    bool redraw = false;
    if (moveUpwards(v, key, redraw)) return {v, redraw};
    switch (key) {
        case KEY_LEFT:
        case KEY_RIGHT:
            if ((v.cursor - v.firstVisible) / R == 0) {
                if (v.cursor + R <= v.count) v.cursor = int16_t(v.cursor + R);
            } else {
                v.cursor = int16_t(v.cursor - R);
            }
            break;
        case KEY_END:
            v.cursor = v.count;
            v.firstVisible = int16_t(v.count - std::min(R, v.count));
            redraw = true;
            break;
        case KEY_DOWN:
            if (v.cursor < v.count) {
                ++v.cursor;
                if (v.cursor > v.firstVisible + v.visibleRows - 1) {
                    ++v.firstVisible;
                    redraw = true;
                }
            }
            break;
        case KEY_PGDN:
            v.cursor = std::min(int16_t(v.cursor + PAGE), v.count);
            if (v.cursor > v.firstVisible + v.visibleRows - 1) {
                v.firstVisible = std::min(int16_t(v.firstVisible + PAGE), v.count);
                redraw = true;
            }
            break;
        default:
            break;
    }
    return {v, redraw};
}

ListMove moveInstructionBar(ListView v, KeyCode key) {
    bool redraw = false;
    if (moveUpwards(v, key, redraw)) return {v, redraw};
    switch (key) {
        case KEY_END:
            if (v.count > 0) {
                v.cursor = int16_t(v.count - 1);
                v.firstVisible = int16_t(v.count - std::min(R, v.count));
                redraw = true;
            }
            break;
        case KEY_DOWN:
            if (v.cursor < v.count - 1) {
                ++v.cursor;
                if (v.cursor > v.firstVisible + v.visibleRows - 1) {
                    ++v.firstVisible;
                    redraw = true;
                }
            }
            break;
        case KEY_PGDN:
            if (v.count > 0) {
                v.cursor = std::min(int16_t(v.cursor + PAGE), int16_t(v.count - 1));
                if (v.cursor > v.firstVisible + v.visibleRows - 1) {
                    v.firstVisible = std::min(int16_t(v.firstVisible + PAGE), int16_t(v.count - 1));
                    redraw = true;
                }
            }
            break;
        default:
            break;
    }
    return {v, redraw};
}

void resetListPositions() {
    stationTable.firstVisible = 0;
    stationTable.cursor = 0;
    stationTable.visibleRows = int16_t(ROWS_PER_COLUMN * STATION_COLUMNS);
    instructionList.firstVisible = 0;
    instructionList.cursor = 0;
    instructionList.visibleRows = ROWS_PER_COLUMN;
}

void drawScreenFrame() {
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleSetAttribute(0x03);
    consoleClear();
    initCursorShapes();
    savedCursorShape = readCursorShape();
    setCursorShape(HIDDEN_CURSOR);

    consoleSetWindow(1, 1, SCREEN_COLUMNS, 2);
    consoleSetAttribute(0x1F);
    consoleClear();
    printCentred(40, 1, "Схема электрических цепей"_cp);
    printCentred(40, 2, networkTitleLine(networkName()).c_str());

    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleSetAttribute(0x0C);
    consoleGoto(20, 4);
    consoleWrite("Подстанции"_cp);
    consoleGoto(60, 4);
    consoleWrite("Инструкции"_cp);
    consoleGoto(46, 6);
    setLineStyle(2);
    drawVerticalLine(18);
}

void drawStationPanel() {
    consoleSetAttribute(0x03);
    consoleSetWindow(2, 6, 43, 23);
    consoleClear();
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    const StationTable& s = stationTable;
    for (int i = s.firstVisible; i < s.count && i < s.firstVisible + s.visibleRows; ++i) {
        const int v = i - s.firstVisible;
        consoleGoto(v / R == 0 ? 2 : 24, 6 + v % R);
        consoleSetAttribute(0x0B);
        printField(20, "%s", s.rows[i].name);
    }
}

void drawInstructionPanel() {
    consoleSetAttribute(0x03);
    consoleSetWindow(49, 6, 78, 23);
    consoleClear();
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    const InstructionList& l = instructionList;
    for (int i = l.firstVisible; i < l.count && i < l.firstVisible + l.visibleRows; ++i) {
        consoleGoto(49, 6 + i - l.firstVisible);
        consoleSetAttribute(0x0E);
        printField(30, "%s", l.rows[i].title);
    }
}

void drawMainScreen() {
    drawScreenFrame();
    drawStationPanel();
    drawInstructionPanel();
    drawHelpLine(activePanel == 0 ? STATION_HELP : INSTRUCTION_HELP);
}

void toggleCursorBar() {
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    if (activePanel == 0) {
        const int v = stationTable.cursor - stationTable.firstVisible;
        consoleGoto(v / R == 0 ? 2 : 24, 6 + v % R);
        toggleBar(20);
    } else {
        consoleGoto(49, 6 + instructionList.cursor - instructionList.firstVisible);
        toggleBar(30);
    }
}

int runProgram() {
    schemeSaveFailed = false;
    forgetUnreadableDataFiles();
    // The folder names the window from its first picture on, also when the
    // register's opening has something to say first, or the folder is slow
    // to answer.
    showDataFolderTitle(false);
    removeStaleTemporaries();
    resetHistoryRun();
    if (!openStationTable()) return 0;
    if (!schemesViewOnly) settleHistory(stationTable, registerWritable());
    openInstructionList();
    resetListPositions();
    activePanel = 0;
    drawMainScreen();
    showDataFolderTitle();
    startTypeAhead();
    pushSessionSave([] { saveStationTable(); });

    KeyFeed feed(mainScreenMouseKeys);
    // Another copy's saves of a register shown here come in between keys,
    // the bar staying on its substation.
    startFollowingRegister();
    feed.whileWaiting(follow::LOOK_EVERY_MS, [] {
        const RegisterFollowed followed = followRegister();
        if (followed.rowsChanged) {
            drawStationPanel();
            if (activePanel == 0) toggleCursorBar();
        }
        if (followed.titleChanged) showDataFolderTitle();
        // Asked over the new rows; a register taken keeps its bar's place.
        if (followed.offer && takeFreedRegister()) {
            drawStationPanel();
            if (activePanel == 0) toggleCursorBar();
            showDataFolderTitle();
        }
    });
    for (;;) {
        // What the start or the last command saved may have failed to go on
        // record.
        tellHistoryProblem();
        toggleCursorBar();
        const KeyCode key = feed.next();
        toggleCursorBar();
        if (key == KEY_ESC) break;
        if (activePanel == 0) {
            if (typeAheadKey(key)) continue;
            const StationTable& s = stationTable;
            switch (key) {
                case KEY_TAB:
                    activePanel = 1;
                    drawHelpLine(INSTRUCTION_HELP);
                    break;
                case KEY_ENTER:
                    openStationScheme();
                    showDataFolderTitle();
                    break;
                case KEY_F5:
                    renameStation();
                    break;
                case KEY_F7:
                    showFolderJournal();
                    showDataFolderTitle();
                    break;
                case KEY_INS:
                    addStation();
                    showDataFolderTitle();
                    break;
                case KEY_DEL:
                    // The question on the screen names no substation: the
                    // title does, while it is asked.
                    if (s.cursor < s.count)
                        showDeleteQuestionTitle(s.rows[s.cursor].id, s.rows[s.cursor].name);
                    deleteStation();
                    showDataFolderTitle();
                    break;
                default:
                    applyStation(moveStationBar(
                        viewOf(s.count, s.firstVisible, s.cursor, s.visibleRows), key));
                    break;
            }
        } else {
            const InstructionList& l = instructionList;
            switch (key) {
                case KEY_TAB:
                    activePanel = 0;
                    drawHelpLine(STATION_HELP);
                    break;
                case KEY_F7:
                    showFolderJournal();
                    showDataFolderTitle();
                    break;
                case KEY_ENTER:
                    if (l.count > 0) {
                        showInstruction(l.rows[l.cursor].fileName);
                        drawMainScreen();
                        showDataFolderTitle();
                    }
                    break;
                default:
                    applyInstruction(moveInstructionBar(
                        viewOf(l.count, l.firstVisible, l.cursor, l.visibleRows), key));
                    break;
            }
        }
    }

    popSessionSave();
    bool written = closeStationTable() && !schemeSaveFailed;
    tellHistoryProblem();
    // A file that failed to read was never written over; the user hears
    // which, and the exit status says that not everything was written.
    const std::string unread = unreadableDataFiles();
    if (!unread.empty()) {
        errorBox("Не прочитаны и потому не записаны:\n%s"_cp, unread.c_str());
        written = false;
    }
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleSetAttribute(0x03);
    consoleClear();
    setCursorShape(savedCursorShape);
    std::printf("%s\n",
                u8s(u8"Схемы электроподстанций " SUBSTATIONS_VERSION u8": работа окончена."));
    std::fflush(stdout);
    return written ? 0 : EXIT_SAVE_FAILED;
}
