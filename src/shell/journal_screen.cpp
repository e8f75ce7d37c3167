// The journal is a popup in the look of the program's own instruction
// viewer (blue, double-framed, where the rows stand on the bottom side),
// over the main screen, with a bar on one change. The journal is read once
// when it opens; a page is written at a time.
#include "shell/journal_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/version_view.h"
#include "history/history_content.h"
#include "history/history_rows.h"
#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "shell/folder_title.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"
#include "textui/help_line.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"
#include "textui/popup.h"

namespace {

constexpr uint8_t FRAME_ATTRIBUTE = 0x1B;  // light cyan on blue
constexpr uint8_t TITLE_ATTRIBUTE = 0x1E;  // yellow on blue
constexpr uint8_t TEXT_ATTRIBUTE = 0x1F;   // white on blue
constexpr uint8_t HEADER_ATTRIBUTE = 0x1E;
constexpr uint8_t BAR_ATTRIBUTE = 0x30;  // black on cyan
constexpr uint8_t DOUBLE_HORIZONTAL = 0xCD;
// The text covers columns 2 to 79 and screen rows 2 to 23, so the frame's bottom side, where the
// row counter goes, is screen row 24. The header takes row 2 and leaves 21 rows for changes.
constexpr int LEFT = 2, TOP = 2, COLUMNS = 78, ROWS = 22;  // the text area
constexpr int LIST_TOP = TOP + 1, LIST_ROWS = ROWS - 1;    // below the header
// The three widths add up to 51, which leaves 27 of the 78 cells for what was changed. The spaces
// inside HEADER follow the same widths, so both must change together.
constexpr size_t WHEN_WIDTH = 17, WHO_WIDTH = 13, STATION_WIDTH = 21;

const char* const JOURNAL_HELP =
    "~\x18\x19~запись  ~PgUp~/~PgDn~страница  ~Home~начало  ~End~конец  ~CR~сравнить  ~Esc~выход"_cp;
const char* const HEADER = "Дата и время     Кто          Подстанция           Что изменено"_cp;

// Writes a whole row of cells at once, text and colour together. An empty text therefore blanks
// the row, and nothing of a longer earlier row stays behind.
void writeRow(int screenRow, const std::string& text, uint8_t attribute) {
    TextCell row[COLUMNS];
    const std::string cells = fitted(text, COLUMNS);
    for (int i = 0; i < COLUMNS; ++i) row[i] = {uint8_t(cells[size_t(i)]), attribute};
    consoleWriteRect(LEFT, screenRow, LEFT + COLUMNS - 1, screenRow, row);
}

std::string rowText(const JournalEntry& e) {
    return fitted(whenText(e.record), WHEN_WIDTH) + fitted(whoText(e.record), WHO_WIDTH) +
           fitted(journalSubstationText(e), STATION_WIDTH) + whatText(e);
}

// Row r of the list is the change count-1-r: the newest first.
const JournalEntry& entryAt(const std::vector<JournalEntry>& entries, int row) {
    // The row must lie between 0 and size - 1: the subtraction is unsigned and would wrap to a
    // huge index. With 5 changes, row 0 is index 4 and row 4 is index 0.
    return entries[entries.size() - 1 - size_t(row)];
}

void drawPage(const std::vector<JournalEntry>& entries, const RowsView& v) {
    writeRow(TOP, HEADER, HEADER_ATTRIBUTE);
    for (int r = 0; r < LIST_ROWS; ++r) {
        const int i = v.first + r;
        // Rows past the last change are still written, as blanks, so that a short page covers the
        // one before it.
        if (i >= v.count) {
            writeRow(LIST_TOP + r, "", TEXT_ATTRIBUTE);
            continue;
        }
        writeRow(LIST_TOP + r, rowText(entryAt(entries, i)),
                 i == v.cursor ? BAR_ATTRIBUTE : TEXT_ATTRIBUTE);
    }
    char where[64];
    // With 50 changes and the page starting at index 21, this reads 22-42 of 50; the upper number
    // stops at the count on a short last page.
    std::snprintf(where, sizeof where, " Записи %d-%d из %d "_cp, v.count ? v.first + 1 : 0,
                  std::min(v.first + LIST_ROWS, v.count), v.count);
    // The counter is set flush right in a 40-cell piece of the frame's side, and the whole piece
    // is rewritten each time, so a shorter counter leaves no digits of a longer one.
    std::string side(40, char(DOUBLE_HORIZONTAL));
    const size_t length = std::min(std::strlen(where), side.size());
    side.replace(side.size() - length, length, where, length);
    TextCell cells[40];
    for (size_t i = 0; i < side.size(); ++i) cells[i] = {uint8_t(side[i]), FRAME_ATTRIBUTE};
    consoleWriteRect(LEFT + COLUMNS - 41, TOP + ROWS, LEFT + COLUMNS - 2, TOP + ROWS, cells);
}

bool openJournal() {
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    // The frame style is shared by all popups, so it is put back right after the opening, before
    // the result is looked at; a failed opening then leaves it unchanged too.
    const FrameStyle kept = getPopupFrameStyle();
    setPopupFrameStyle(FRAME_DOUBLE);
    const int16_t opened =
        openTextWindow(LEFT, TOP, LEFT + COLUMNS - 1, TOP + ROWS - 1, WINDOW_SAVES_SCREEN,
                       " Журнал изменений "_cp, FRAME_ATTRIBUTE, TITLE_ATTRIBUTE, TEXT_ATTRIBUTE);
    setPopupFrameStyle(kept);
    if (!opened) return false;
    drawHelpLine(JOURNAL_HELP);
    showJournalTitle();
    return true;
}

// A change of the register, told whole in a box.
void showRegisterChange(const JournalEntry& e) {
    std::string text = e.record.summary;
    // Lines of at most 60 characters, parted at "; " where one is.
    std::string wrapped;
    while (text.size() > 60) {
        // A separator found at position 40 gives a cut of 42, so "; " stays at the end of the
        // finished line. Without a usable one the text is cut hard at 60.
        size_t cut = text.rfind("; ", 60);
        cut = cut == std::string::npos || cut == 0 ? 60 : cut + 2;
        wrapped += text.substr(0, cut) + "\n";
        text.erase(0, cut);
    }
    wrapped += text;
    const PopupPlacement placement = getPopupPlacement();
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleGoto(SCREEN_COLUMNS / 2, SCREEN_ROWS / 2);
    setPopupPlacement(0x11);
    // The summary goes in as an argument, not as part of the format, so a percent sign in it is
    // printed as it stands.
    infoBox(" Список подстанций "_cp, "%s, %s:\n%s", whenText(e.record).c_str(),
            whoText(e.record).c_str(),
            wrapped.empty() ? "без изменений в таблице"_cp : wrapped.c_str());
    setPopupPlacement(placement);
    KeyFeed feed([](const InputEvent& m, std::vector<KeyCode>& keys) {
        if (m.kind == InputEvent::Kind::CLICK || m.kind == InputEvent::Kind::RIGHT_CLICK)
            keys.push_back(KEY_ESC);
    });
    // Keys other than Esc are swallowed while the box is up; then only the box is closed and the
    // journal is left open beneath it.
    while (feed.next() != KEY_ESC) {
    }
    closeTextWindow();
}

// A change of a scheme: the scheme as it left it, beside today's file.
void compareChange(const JournalEntry& e) {
    std::string bytes;
    const VersionRead read = readRecordVersion("", e, bytes);
    auto then = std::make_unique<Scheme>();
    *then = Scheme{};
    // Both refusals return before the journal's window is closed, so the list is still open when
    // the caller goes on.
    if (read == VersionRead::NOT_KEPT) {
        errorBox(
            "Эта версия схемы не хранится:\nстарые версии прореживаются, а\nизменённую другой "
            "программой\nпрежнюю версию сохранить нельзя"_cp);
        return;
    }
    // When the change left no file, there are no bytes to decode: the scheme stays as initialised
    // and is compared like that.
    if (read == VersionRead::DAMAGED ||
        (!e.record.after.absent && !schemeFromBytes(bytes, *then))) {
        errorBox("Файл этой версии схемы повреждён\nили подменён"_cp);
        return;
    }
    const std::string name = journalSubstationText(e);
    const std::string caption = whenText(e.record) + ", " + whoText(e.record);
    // The journal gives up the screen before the comparison, and the main screen is drawn afresh
    // after it. The caller notices the closed window and opens the journal again.
    closeTextWindow();
    compareWithSchemeFile(name.c_str(), e.file.c_str(), *then, caption.c_str());
    drawMainScreen();
}

}  // namespace

std::string journalSubstationText(const JournalEntry& e) {
    if (dataFileKind(e.file) == DataFileKind::REGISTER) return "список подстанций"_cp;
    // Only the leading digits of the file name count, so a name starting with "12." gives 12.
    const int id = std::atoi(e.file.c_str());
    for (int i = 0; i < stationTable.count; ++i) {
        const StationRecord& row = stationTable.rows[i];
        // The length is bounded by the field size, because a name may fill its field without a
        // zero byte.
        if (row.id == id) return std::string(row.name, strnlen(row.name, STATION_NAME_SIZE));
    }
    return "№ "_cp + std::to_string(id);
}

void showFolderJournal() {
    HistoryReading reading;
    readFolderJournal("", reading);
    const std::string note = readingNote(reading);
    // A problem in the reading is told first, and whatever entries were read are listed all the
    // same. With none, the note alone is shown, not the "journal is empty" message as well.
    if (!note.empty()) errorBox("%s", note.c_str());
    const std::vector<JournalEntry>& entries = reading.entries;
    if (entries.empty()) {
        if (note.empty())
            errorBox("Журнал изменений пуст: изменения\nзаписываются при каждом сохранении"_cp);
        return;
    }
    RowsView v{int(entries.size()), 0, 0, LIST_ROWS};
    // The feed below holds the view by reference, so a click is measured against the page and bar
    // as they are at that moment.
    if (!openJournal()) return;
    // The mouse: the help line's keys, the wheel as Up and Down, a click on
    // a row moves the bar there and a double click is Enter on it; the
    // right button is Esc.
    KeyFeed feed([&v](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (helpLineMouseKeys(e, keys)) return;
        if (e.kind == InputEvent::Kind::RIGHT_CLICK) keys.push_back(KEY_ESC);
        if (e.kind == InputEvent::Kind::WHEEL) {
            for (int n = 0; n < e.wheelY; ++n) keys.push_back(KEY_UP);
            for (int n = 0; n > e.wheelY; --n) keys.push_back(KEY_DOWN);
        }
        if (e.kind != InputEvent::Kind::CLICK && e.kind != InputEvent::Kind::DOUBLE_CLICK) return;
        const int row = mouseRow(e) - LIST_TOP;
        // A click on the header gives row -1, and one below the last change gives an index past
        // the count; both are ignored.
        if (row < 0 || row >= LIST_ROWS || v.first + row >= v.count) return;
        // The bar moves by one key per row: from index 5, a click on row 6 of a page starting at 3
        // aims at 9 and queues four Downs.
        for (int i = v.cursor; i < v.first + row; ++i) keys.push_back(KEY_DOWN);
        for (int i = v.cursor; i > v.first + row; --i) keys.push_back(KEY_UP);
        if (e.kind == InputEvent::Kind::DOUBLE_CLICK) keys.push_back(KEY_ENTER);
    });
    for (;;) {
        drawPage(entries, v);
        const KeyCode key = feed.next();
        if (key == KEY_ESC) break;
        if (key != KEY_ENTER) {
            v = moveRows(v, key);
            continue;
        }
        const JournalEntry& chosen = entryAt(entries, v.cursor);
        if (dataFileKind(chosen.file) == DataFileKind::REGISTER) {
            showRegisterChange(chosen);
            continue;
        }
        compareChange(chosen);
        // A refused comparison leaves the window open and nothing is done here. After a real one
        // it is opened again with its help line and title, and the untouched view puts the bar
        // back on the same change. If that fails, there is no window left to close.
        if (!topTextWindow() && !openJournal()) return;
    }
    closeTextWindow();
}
