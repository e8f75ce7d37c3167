// The list of the scheme's changes, a window of the graphics kit in the
// menus' colours over the scheme. The history is read when the list opens,
// whole; a page of rows is written at a time, so a list of ten thousand
// changes opens as quickly as one of ten.
#include "editor/version_list.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_title.h"
#include "editor/scheme_view.h"
#include "editor/version_view.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "history/history_content.h"
#include "history/history_journal.h"
#include "history/history_rows.h"
#include "history/history_store.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/cp866_literal.h"
#include "platform/utf8_literal.h"
#include "textui/keyboard.h"

namespace {

constexpr int16_t LIST_COLUMNS = 76, LIST_ROWS = 24;
constexpr int16_t FRAME = 3, BORDER = 14, FILL = 3, TEXT = 0;
constexpr size_t WHEN_WIDTH = 17, WHO_WIDTH = 17;

const char* const LIST_HELP = "~CR~показать_версию   ~Esc~назад"_cp;
const char* const HEADER = "Дата и время     Кто              Что изменено"_cp;

std::string openFile;
bool versionsOnRecord = false;

std::string rowText(const JournalEntry& e) {
    return fitted(
        fitted(whenText(e.record), WHEN_WIDTH) + fitted(whoText(e.record), WHO_WIDTH) + whatText(e),
        size_t(LIST_COLUMNS - 2));
}

void showListTitle() {
    const std::string station =
        editor.stationName ? cp866ToUtf8(editor.stationName) : std::string();
    backend().setTitle(windowTitle(joinTitleParts(station, u8s(u8"история схемы"))).c_str());
}

// The rows of a page, newest first: row r of the list is change count-1-r.
void drawPage(const std::vector<JournalEntry>& changes, const RowsView& v) {
    for (int r = 0; r < v.visible; ++r) {
        const int i = v.first + r;
        setWindowCursor(2, int16_t(r + 2));
        writeAtCursor(i < v.count ? rowText(changes[size_t(v.count - 1 - i)]).c_str()
                                  : fitted("", size_t(LIST_COLUMNS - 2)).c_str());
    }
}

bool openList(int visible) {
    centreForPopup();
    if (!openGraphWindow(LIST_COLUMNS, int16_t(visible + 1), " История схемы "_cp, FRAME, BORDER,
                         FILL, TEXT))
        return false;
    setWindowCursor(2, 1);
    writeAtCursor(HEADER);
    return true;
}

// The version a change made, read and checked, as tables. False, told,
// when it is not kept or does not read.
bool versionOf(const JournalEntry& e, Scheme& then) {
    std::string bytes;
    switch (readRecordVersion("", e, bytes)) {
        case VersionRead::NOT_KEPT:
            graphErrorBox(
                "Эта версия схемы не хранится:\nстарые версии прореживаются, а\nизменённую "
                "другой программой\nпрежнюю версию сохранить нельзя"_cp);
            return false;
        case VersionRead::DAMAGED:
            graphErrorBox("Файл этой версии схемы повреждён\nили подменён"_cp);
            return false;
        case VersionRead::READ:
            break;
    }
    if (e.record.after.absent) {
        then.elementCount = then.lineCount = then.labelCount = then.cardCount = 0;
        return true;
    }
    if (schemeFromBytes(bytes, then)) return true;
    graphErrorBox("Эта версия не читается как схема"_cp);
    return false;
}

}  // namespace

void openSchemeVersions(const char* schemeFileName) {
    openFile = schemeFileName;
    versionsOnRecord = fileHistoryShowsChanges("", openFile);
}

bool schemeHasVersions() {
    return versionsOnRecord;
}

void schemeVersionsCommand() {
    HistoryReading reading;
    readFileHistory("", openFile, reading);
    const std::string note = readingNote(reading);
    centreForPopup();
    if (!note.empty()) graphErrorBox("%s", note.c_str());
    const std::vector<JournalEntry>& changes = reading.entries;
    if (changes.empty()) {
        centreForPopup();
        graphErrorBox(
            "В истории этой схемы ещё нет\nизменений: они записываются\nпри каждом сохранении"_cp);
        return;
    }
    const int visible = std::min<int>(LIST_ROWS, int(changes.size()));
    RowsView v{int(changes.size()), 0, 0, visible};
    // The help line first: it takes the viewport, which the list's window
    // then has.
    graphHelpLine("%s", LIST_HELP);
    if (!openList(visible)) return;
    showListTitle();
    // A click on a row moves the bar there, a double click shows it; the
    // wheel is Up and Down; a click outside the list, or the right button,
    // is Esc.
    KeyFeed feed([&v](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (graphHelpLineMouseKeys(e, keys)) return;
        if (outsideIsEsc(e, placeInWindow(e.x, e.y) != PixelPlace::OUTSIDE, keys)) return;
        if (e.kind == InputEvent::Kind::WHEEL) {
            for (int n = 0; n < e.wheelY; ++n) keys.push_back(KEY_UP);
            for (int n = 0; n > e.wheelY; --n) keys.push_back(KEY_DOWN);
            return;
        }
        const int row = windowRowAtPixel(e.x, e.y) - 2;
        if (row < 0 || v.first + row >= v.count) return;
        for (int i = v.cursor; i < v.first + row; ++i) keys.push_back(KEY_DOWN);
        for (int i = v.cursor; i > v.first + row; --i) keys.push_back(KEY_UP);
        if (e.kind == InputEvent::Kind::DOUBLE_CLICK) keys.push_back(KEY_ENTER);
    });
    auto then = std::make_unique<Scheme>();
    bool broughtBack = false;
    for (;;) {
        drawPage(changes, v);
        setWindowCursor(2, int16_t(v.cursor - v.first + 2));
        invertCursorRow();
        const KeyCode key = feed.next();
        invertCursorRow();
        if (key == KEY_ESC) break;
        if (key != KEY_ENTER) {
            v = moveRows(v, key);
            continue;
        }
        const JournalEntry& chosen = changes[size_t(v.count - 1 - v.cursor)];
        if (!versionOf(chosen, *then)) continue;
        // The list gives the scheme area to the view, and comes back over
        // today's scheme.
        closeGraphWindow();
        const std::string caption = whenText(chosen.record) + ", " + whoText(chosen.record);
        broughtBack =
            showVersionView(*then, scheme, caption.c_str(), true) == VersionChoice::BRING_BACK;
        if (broughtBack) {
            scheme = *then;
            std::vector<uint8_t> image(MAX_SCHEME_FILE_SIZE);
            image.resize(size_t(encodeScheme(scheme, image.data())));
            noteVersionBroughtBack(openFile.c_str(), std::string(image.begin(), image.end()),
                                   whenText(chosen.record));
            break;
        }
        drawStatusLine();
        redrawScheme();
        graphHelpLine("%s", LIST_HELP);
        if (!openList(visible)) break;
        showListTitle();
    }
    if (!broughtBack) closeGraphWindow();
    drawStatusLine();
    redrawScheme();
    startEditorTitle();
}
