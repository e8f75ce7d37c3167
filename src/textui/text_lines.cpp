// Self-joining lines. A line never looks at what its own cells held: each
// cell gets the junction of the line's own arms and of the neighbours across
// the line, so drawing over a crossing line makes a tee or a cross, and
// drawing in the blank style rubs the line out but leaves the crossing line
// whole. The neighbours are fetched with at most four rectangle copies (the
// two cells beyond the ends, the rows or columns on either side) and the
// line goes back with one: the screen is never touched cell by cell.
// Neighbours outside the current window count as spaces, so a popup's frame
// never joins the lines of what lies around it.
#include "textui/text_lines.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/console.h"

namespace {

LineStyle currentLineStyle = LINE_SINGLE;
FrameStyle windowFrameStyle = FRAME_SINGLE;
// Until initCursorShapes has looked at the mode, the colour modes' shapes.
uint16_t normalCursorShape = 0x0607;
uint16_t insertCursorShape = 0x0507;

constexpr uint8_t SPACE = ' ';

uint8_t horizontalChar(LineStyle style) {
    return style == 1 ? 196 : style == 2 ? 205 : SPACE;
}
uint8_t verticalChar(LineStyle style) {
    return style == 1 ? 179 : style == 2 ? 186 : SPACE;
}

uint8_t readCell(int column, int row) {
    TextCell cell{SPACE, 0};
    consoleReadRect(column, row, column, row, &cell);
    return cell.ch;
}

// Cells of a strip beside the line, or spaces when the strip lies outside the
// window.
void readStrip(bool inside, int left, int top, int right, int bottom, TextCell* cells, int count) {
    if (inside && consoleReadRect(left, top, right, bottom, cells)) return;
    for (int i = 0; i < count; ++i) cells[i] = {SPACE, 0};
}

// Working memory for a line: the strips on both sides and the line itself.
struct LineCells {
    explicit LineCells(int count)
        : cells(new (std::nothrow) TextCell[3 * size_t(count)]), n(count) {}
    ~LineCells() { delete[] cells; }
    LineCells(const LineCells&) = delete;
    LineCells& operator=(const LineCells&) = delete;
    TextCell* before() { return cells; }
    TextCell* after() { return cells + n; }
    TextCell* line() { return cells + 2 * n; }
    TextCell* cells;
    int n;
};

// The new attribute of a highlighted cell: foreground and background swap
// their colours, blinking stays, and the foreground's brightness flips.
// Applied twice it gives the attribute back.
uint8_t invertAttribute(uint8_t a) {
    return uint8_t((a & 0x80) | ((a & 0x07) << 4) | ((a >> 4) & 0x07) | (~a & 0x08));
}

void invertRect(int left, int top, int right, int bottom) {
    if (left < 1) left = 1;
    if (top < 1) top = 1;
    if (right > SCREEN_COLUMNS) right = SCREEN_COLUMNS;
    if (bottom > SCREEN_ROWS) bottom = SCREEN_ROWS;
    if (left > right || top > bottom) return;
    const size_t count = size_t(right - left + 1) * size_t(bottom - top + 1);
    auto* cells = static_cast<TextCell*>(std::malloc(count * sizeof(TextCell)));
    if (cells == nullptr) return;
    if (consoleReadRect(left, top, right, bottom, cells)) {
        for (size_t i = 0; i < count; ++i) cells[i].attr = invertAttribute(cells[i].attr);
        consoleWriteRect(left, top, right, bottom, cells);
    }
    std::free(cells);
}

}  // namespace

void setLineStyle(LineStyle style) {
    currentLineStyle = style;
}
LineStyle getLineStyle() {
    return currentLineStyle;
}

int16_t drawHorizontalLine(int16_t length) {
    const ConsoleState s = consoleState();
    const int width = s.windowRight - s.windowLeft + 1;
    const int height = s.windowBottom - s.windowTop + 1;
    int count = std::abs(int(length));
    if (s.cursorColumn + count - 1 > width) count = width - s.cursorColumn + 1;
    if (count <= 0) return 1;

    LineCells work(count);
    if (work.cells == nullptr) return 0;
    const int first = s.windowLeft + s.cursorColumn - 1;  // screen coordinates
    const int last = first + count - 1;
    const int row = s.windowTop + s.cursorRow - 1;
    const uint8_t leftEnd = s.cursorColumn > 1 ? readCell(first - 1, row) : SPACE;
    const uint8_t rightEnd = last < s.windowRight ? readCell(last + 1, row) : SPACE;
    readStrip(s.cursorRow > 1, first, row - 1, last, row - 1, work.before(), count);
    readStrip(s.cursorRow < height, first, row + 1, last, row + 1, work.after(), count);

    const uint8_t own = horizontalChar(currentLineStyle);
    for (int i = 0; i < count; ++i) {
        const uint8_t left = i == 0 ? leftEnd : own;
        const uint8_t right = i == count - 1 ? rightEnd : own;
        work.line()[i] = {junctionChar(left, work.before()[i].ch, right, work.after()[i].ch),
                          s.attribute};
    }
    consoleWriteRect(first, row, last, row, work.line());
    return 1;
}

int16_t drawVerticalLine(int16_t length) {
    const ConsoleState s = consoleState();
    const int width = s.windowRight - s.windowLeft + 1;
    const int height = s.windowBottom - s.windowTop + 1;
    int count = std::abs(int(length));
    if (s.cursorRow + count - 1 > height) count = height - s.cursorRow + 1;
    if (count <= 0) return 1;

    LineCells work(count);
    if (work.cells == nullptr) return 0;
    const int column = s.windowLeft + s.cursorColumn - 1;  // screen coordinates
    const int first = s.windowTop + s.cursorRow - 1;
    const int last = first + count - 1;
    const uint8_t upperEnd = s.cursorRow > 1 ? readCell(column, first - 1) : SPACE;
    const uint8_t lowerEnd = last < s.windowBottom ? readCell(column, last + 1) : SPACE;
    readStrip(s.cursorColumn > 1, column - 1, first, column - 1, last, work.before(), count);
    readStrip(s.cursorColumn < width, column + 1, first, column + 1, last, work.after(), count);

    const uint8_t own = verticalChar(currentLineStyle);
    for (int i = 0; i < count; ++i) {
        const uint8_t up = i == 0 ? upperEnd : own;
        const uint8_t down = i == count - 1 ? lowerEnd : own;
        work.line()[i] = {junctionChar(work.before()[i].ch, up, work.after()[i].ch, down),
                          s.attribute};
    }
    consoleWriteRect(column, first, column, last, work.line());
    return 1;
}

void setWindowFrameStyle(FrameStyle style) {
    windowFrameStyle = style;
}
FrameStyle getWindowFrameStyle() {
    return windowFrameStyle;
}

namespace {

// Draws the four sides in the order left, top, right, bottom, so that each
// joins the ones before it and the corners come out by themselves. With
// `skipEmpty` a side of field 0 is left out, else it is drawn as spaces.
int16_t drawSides(int left, int top, int right, int bottom, bool skipEmpty) {
    const int column = consoleCursorColumn();
    const int row = consoleCursorRow();
    const LineStyle style = currentLineStyle;
    struct Side {
        int shift, column, row;
        bool vertical;
    };
    const Side sides[4] = {{0, left, top, true},
                           {2, left, top, false},
                           {4, right, top, true},
                           {6, left, bottom, false}};
    for (const Side& side : sides) {
        const LineStyle field = (windowFrameStyle >> side.shift) & 3;
        if (field == 0 && skipEmpty) continue;
        setLineStyle(field);
        consoleGoto(side.column, side.row);
        const int16_t ok = side.vertical ? drawVerticalLine(int16_t(bottom - top + 1))
                                         : drawHorizontalLine(int16_t(right - left + 1));
        if (!ok) return 0;
    }
    setLineStyle(style);
    consoleGoto(column, row);
    return 1;
}

}  // namespace

int16_t drawWindowFrame() {
    const ConsoleState s = consoleState();
    return drawSides(1, 1, s.windowRight - s.windowLeft + 1, s.windowBottom - s.windowTop + 1,
                     true);
}

int16_t drawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    return drawSides(left, top, right, bottom, false);
}

void printCentred(int16_t column, int16_t row, const char* text) {
    const int length = int(std::strlen(text));
    consoleGoto(column - length / 2 + 1, row);
    consoleWriteBytes(text, length);
}

void printWindowTitle(const char* text) {
    const ConsoleState s = consoleState();
    printCentred(int16_t((s.windowRight - s.windowLeft) / 2), 1, text);
}

void printField(int16_t width, const char* format, ...) {
    constexpr int WORK_AREA = 82;
    char field[WORK_AREA];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(field, sizeof field, format, args);
    va_end(args);
    const int w = width < 0 ? 0 : width > WORK_AREA - 1 ? WORK_AREA - 1 : width;
    if (length < 0) length = 0;
    if (length > w) length = w;
    std::memset(field + length, ' ', size_t(w - length));
    consoleWriteBytes(field, w);
}

void toggleBar(int16_t width) {
    if (width <= 0) return;
    const int column = cursorScreenColumn();
    const int row = cursorScreenRow();
    invertRect(column, row, column + width - 1, row);
}

void toggleRowBar() {
    const ConsoleState s = consoleState();
    const int row = cursorScreenRow();
    invertRect(s.windowLeft, row, s.windowRight, row);
}

void toggleColumnBar() {
    const ConsoleState s = consoleState();
    const int column = cursorScreenColumn();
    invertRect(column, s.windowTop, column, s.windowBottom - 1);
}

void setCursorShape(uint16_t shape) {
    setBiosCursorShape(shape);
}
uint16_t readCursorShape() {
    return biosCursorShape();
}

uint16_t initCursorShapes() {
    if (consoleState().textMode == TEXT_MODE_MONO) {
        normalCursorShape = 0x0A0C;
        insertCursorShape = 0x090C;
    } else {
        normalCursorShape = 0x0607;
        insertCursorShape = 0x0507;
    }
    return readCursorShape();
}

void setEditCursor(int16_t insert) {
    setCursorShape(insert ? insertCursorShape : normalCursorShape);
}
