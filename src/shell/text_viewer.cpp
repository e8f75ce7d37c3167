// The viewer opens a popup that covers the screen above the help line,
// double-framed, the instruction's title on the top side and the position
// in the text on the bottom side, and draws a page of lines per key. The
// text is read once, bounded, and kept as one string with the lines as
// offsets into it; tabs are expanded only for the columns a row shows.
#include "shell/text_viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/main_screen.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"
#include "textui/popup.h"

namespace {

constexpr uint8_t FRAME_ATTRIBUTE = 0x1B;  // light cyan on blue
constexpr uint8_t TITLE_ATTRIBUTE = 0x1E;  // yellow on blue
constexpr uint8_t TEXT_ATTRIBUTE = 0x1F;   // white on blue
constexpr uint8_t NOTE_ATTRIBUTE = 0x1E;
constexpr uint8_t DOUBLE_HORIZONTAL = 0xCD;
constexpr int LEFT = 2, TOP = 2;  // the text area's first cell on the screen
constexpr int SIDEWAYS_STEP = 8;

const char* const VIEWER_HELP =
    "~\x18\x19~строка  ~PgUp~/~PgDn~страница  ~Home~начало  ~End~конец  ~\x1B\x1A~сдвиг  "
    "~Esc~выход";
const char* const CUT_NOTE = "Файл длиннее 2 Мбайт: дальше текст не показан";

enum class ReadResult { READ, MISSING, UNREADABLE };

// Reads at most MAX_VIEWED_BYTES of the file; `cut` when it holds more. Only
// a regular file is read: a device or a pipe under the name would never end.
ReadResult readBounded(const char* fileName, std::string& bytes, bool& cut) {
    if (!dataFileExists(fileName)) return ReadResult::MISSING;
    if (!readTextFile(fileName, bytes, MAX_VIEWED_BYTES + 1)) return ReadResult::UNREADABLE;
    cut = bytes.size() > MAX_VIEWED_BYTES;
    if (cut) bytes.resize(MAX_VIEWED_BYTES);
    return ReadResult::READ;
}

int32_t lineWidth(std::string_view line) {
    int32_t column = 0;
    for (const char c : line)
        column = c == '\t' ? (column / TEXT_TAB_WIDTH + 1) * TEXT_TAB_WIDTH : column + 1;
    return column;
}

void writeRow(int screenRow, const std::string& cells, uint8_t attribute) {
    TextCell row[SCREEN_COLUMNS];
    const int width = int(cells.size());
    for (int i = 0; i < width; ++i) row[i] = {uint8_t(cells[size_t(i)]), attribute};
    consoleWriteRect(LEFT, screenRow, LEFT + width - 1, screenRow, row);
}

int32_t rowCount(const ViewedText& text) {
    return int32_t(text.lines.size()) + (text.cut ? 1 : 0);
}

void drawPage(const ViewedText& text, TextViewPosition at) {
    for (int r = 0; r < TEXT_VIEW_ROWS; ++r) {
        const size_t line = size_t(at.firstLine) + size_t(r);
        if (line < text.lines.size()) {
            writeRow(TOP + r, visibleColumns(text, line, at.firstColumn, TEXT_VIEW_COLUMNS),
                     TEXT_ATTRIBUTE);
        } else {
            std::string note(TEXT_VIEW_COLUMNS, ' ');
            if (text.cut && line == text.lines.size())
                note.replace(0, std::strlen(CUT_NOTE), CUT_NOTE);
            writeRow(TOP + r, note, NOTE_ATTRIBUTE);
        }
    }
    // Where the page stands, on the bottom side of the frame.
    const int32_t last = std::min(at.firstLine + TEXT_VIEW_ROWS, rowCount(text));
    char where[64];
    std::snprintf(where, sizeof where, " Строки %d-%d из %d ", int(at.firstLine + 1), int(last),
                  int(rowCount(text)));
    std::string side(40, char(DOUBLE_HORIZONTAL));
    const size_t length = std::min(std::strlen(where), side.size());
    side.replace(side.size() - length, length, where, length);
    TextCell cells[40];
    for (size_t i = 0; i < side.size(); ++i) cells[i] = {uint8_t(side[i]), FRAME_ATTRIBUTE};
    consoleWriteRect(LEFT + TEXT_VIEW_COLUMNS - 41, TOP + TEXT_VIEW_ROWS,
                     LEFT + TEXT_VIEW_COLUMNS - 2, TOP + TEXT_VIEW_ROWS, cells);
}

}  // namespace

ViewedText splitViewedText(std::string_view fileBytes, bool cut) {
    ViewedText text;
    const size_t end = std::min(fileBytes.find('\x1A'), fileBytes.size());
    text.bytes.assign(fileBytes.substr(0, end));
    text.cut = cut && end == fileBytes.size();
    const std::string& b = text.bytes;
    size_t start = 0;
    for (size_t i = 0; i <= b.size(); ++i) {
        if (i < b.size() && b[i] != '\n' && b[i] != '\r') continue;
        const std::string_view line(b.data() + start, i - start);
        text.lines.push_back({uint32_t(start), uint32_t(line.size())});
        text.widest = std::max(text.widest, lineWidth(line));
        if (i == b.size()) break;
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A final line end ends the last line; it does not begin another one.
    if (text.lines.size() > 1 && text.lines.back().length == 0 &&
        text.lines.back().start == b.size())
        text.lines.pop_back();
    return text;
}

std::string visibleColumns(const ViewedText& text, size_t line, int32_t firstColumn,
                           int32_t width) {
    std::string shown(size_t(width), ' ');
    const TextLine& l = text.lines[line];
    const int32_t stop = firstColumn + width;
    int32_t column = 0;
    for (uint32_t i = 0; i < l.length && column < stop; ++i) {
        const char c = text.bytes[l.start + i];
        if (c == '\t') {
            column = (column / TEXT_TAB_WIDTH + 1) * TEXT_TAB_WIDTH;
            continue;
        }
        if (column >= firstColumn) shown[size_t(column - firstColumn)] = c;
        ++column;
    }
    return shown;
}

TextViewPosition moveTextView(TextViewPosition p, KeyCode key, int32_t lineCount, int32_t widest) {
    const int32_t lastTop = std::max(lineCount - TEXT_VIEW_ROWS, 0);
    const int32_t lastLeft = std::max(widest - TEXT_VIEW_COLUMNS, 0);
    const int32_t page = TEXT_VIEW_ROWS - 1;
    switch (key) {
        case KEY_UP:
            p.firstLine -= 1;
            break;
        case KEY_DOWN:
            p.firstLine += 1;
            break;
        case KEY_PGUP:
            p.firstLine -= page;
            break;
        case KEY_PGDN:
            p.firstLine += page;
            break;
        case KEY_HOME:
            p.firstLine = 0;
            p.firstColumn = 0;
            break;
        case KEY_END:
            p.firstLine = lastTop;
            break;
        case KEY_LEFT:
            p.firstColumn -= SIDEWAYS_STEP;
            break;
        case KEY_RIGHT:
            p.firstColumn = std::min(p.firstColumn + SIDEWAYS_STEP, lastLeft);
            break;
        default:
            break;
    }
    p.firstLine = std::clamp(p.firstLine, 0, lastTop);
    p.firstColumn = std::max(p.firstColumn, 0);
    return p;
}

void showInstructionText(const char* fileName, const char* title) {
    std::string bytes;
    bool cut = false;
    switch (readBounded(fileName, bytes, cut)) {
        case ReadResult::MISSING:
            errorBox("Не найден файл инструкции\n%s", fileName);
            return;
        case ReadResult::UNREADABLE:
            errorBox("Ошибка чтения файла инструкции\n%s", fileName);
            return;
        case ReadResult::READ:
            break;
    }
    const ViewedText text = splitViewedText(bytes, cut);
    bytes.clear();
    bytes.shrink_to_fit();

    const std::string caption =
        std::string(" ") + (title != nullptr && title[0] ? title : fileName) + " ";
    consoleSetWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    const FrameStyle kept = getPopupFrameStyle();
    setPopupFrameStyle(FRAME_DOUBLE);
    const int16_t opened = openTextWindow(
        LEFT, TOP, LEFT + TEXT_VIEW_COLUMNS - 1, TOP + TEXT_VIEW_ROWS - 1, WINDOW_SAVES_SCREEN,
        caption.c_str(), FRAME_ATTRIBUTE, TITLE_ATTRIBUTE, TEXT_ATTRIBUTE);
    setPopupFrameStyle(kept);
    if (!opened) return;
    drawHelpLine(VIEWER_HELP);

    TextViewPosition at{0, 0};
    for (;;) {
        drawPage(text, at);
        const KeyCode key = readKey();
        if (key == KEY_ESC) break;
        at = moveTextView(at, key, rowCount(text), text.widest);
    }
    closeTextWindow();
}
