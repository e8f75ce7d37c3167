// The console keeps the screen as plain cells and a little state around it:
// the window, the attributes, the mode and the cursor. Every operation works
// on the cells directly; the presenter reads them when it draws the window.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

TextCell textScreen[SCREEN_ROWS][SCREEN_COLUMNS];

namespace {

struct Console {
    int left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS;
    uint8_t attribute = NORMAL_ATTRIBUTE;
    uint8_t mode = TEXT_MODE_C80;
    int column = 1, row = 1;  // window coordinates
    uint16_t cursorShape = 0x0607;
};

Console console;

int windowWidth() {
    return console.right - console.left + 1;
}
int windowHeight() {
    return console.bottom - console.top + 1;
}

void fillRow(int screenRow, int fromColumn, int toColumn, uint8_t attribute) {
    for (int c = fromColumn; c <= toColumn; ++c)
        textScreen[screenRow - 1][c - 1] = {' ', attribute};
}

void scrollWindowUp() {
    for (int r = console.top; r < console.bottom; ++r) {
        std::memmove(&textScreen[r - 1][console.left - 1], &textScreen[r][console.left - 1],
                     sizeof(TextCell) * windowWidth());
    }
    fillRow(console.bottom, console.left, console.right, console.attribute);
}

bool rectOnScreen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= SCREEN_COLUMNS && bottom <= SCREEN_ROWS &&
           left <= right && top <= bottom;
}

}  // namespace

void consoleSetWindow(int left, int top, int right, int bottom) {
    if (!rectOnScreen(left, top, right, bottom)) return;
    console.left = left;
    console.top = top;
    console.right = right;
    console.bottom = bottom;
    console.column = 1;
    console.row = 1;
}

void consoleSetAttribute(uint8_t attribute) {
    console.attribute = attribute;
}

void consoleSetForeground(int colour) {
    console.attribute = uint8_t((console.attribute & 0x70) | (colour & 0x8F));
}

void consoleSetBackground(int colour) {
    console.attribute = uint8_t((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t consoleAttribute() {
    return console.attribute;
}

void consoleClear() {
    for (int r = console.top; r <= console.bottom; ++r)
        fillRow(r, console.left, console.right, console.attribute);
    console.column = 1;
    console.row = 1;
}

void consoleGoto(int column, int row) {
    if (column < 1 || row < 1 || column > windowWidth() || row > windowHeight()) return;
    console.column = column;
    console.row = row;
}

int consoleCursorColumn() {
    return console.column;
}
int consoleCursorRow() {
    return console.row;
}

void consoleWriteBytes(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        textScreen[console.top + console.row - 2][console.left + console.column - 2] = {
            uint8_t(text[i]), console.attribute};
        if (++console.column > windowWidth()) {
            console.column = 1;
            if (++console.row > windowHeight()) {
                scrollWindowUp();
                console.row = windowHeight();
            }
        }
    }
}

void consoleWrite(const char* text) {
    consoleWriteBytes(text, int(std::strlen(text)));
}

void consolePrintf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) consoleWriteBytes(buffer, n < int(sizeof buffer) ? n : int(sizeof buffer) - 1);
}

int consoleReadRect(int left, int top, int right, int bottom, void* cells) {
    if (!rectOnScreen(left, top, right, bottom)) return 0;
    auto* out = static_cast<uint8_t*>(cells);
    const size_t rowBytes = sizeof(TextCell) * (right - left + 1);
    for (int r = top; r <= bottom; ++r, out += rowBytes)
        std::memcpy(out, &textScreen[r - 1][left - 1], rowBytes);
    return 1;
}

int consoleWriteRect(int left, int top, int right, int bottom, const void* cells) {
    if (!rectOnScreen(left, top, right, bottom)) return 0;
    const auto* in = static_cast<const uint8_t*>(cells);
    const size_t rowBytes = sizeof(TextCell) * (right - left + 1);
    for (int r = top; r <= bottom; ++r, in += rowBytes)
        std::memcpy(&textScreen[r - 1][left - 1], in, rowBytes);
    return 1;
}

ConsoleState consoleState() {
    return ConsoleState{uint8_t(console.left),
                        uint8_t(console.top),
                        uint8_t(console.right),
                        uint8_t(console.bottom),
                        console.attribute,
                        NORMAL_ATTRIBUTE,
                        console.mode,
                        uint8_t(SCREEN_ROWS),
                        uint8_t(SCREEN_COLUMNS),
                        uint8_t(console.column),
                        uint8_t(console.row)};
}

void consoleSelectMode(uint8_t mode) {
    const bool changed = mode != console.mode;
    console.mode = mode;
    console.left = 1;
    console.top = 1;
    console.right = SCREEN_COLUMNS;
    console.bottom = SCREEN_ROWS;
    console.attribute = NORMAL_ATTRIBUTE;
    console.column = 1;
    console.row = 1;
    if (changed) consoleClear();
}

void setBiosCursorShape(uint16_t shape) {
    console.cursorShape = shape;
}
uint16_t biosCursorShape() {
    return console.cursorShape;
}
int cursorScreenColumn() {
    return console.left + console.column - 1;
}
int cursorScreenRow() {
    return console.top + console.row - 1;
}

void resetConsole() {
    console = Console{};
    for (auto& row : textScreen) {
        for (auto& cell : row) cell = {' ', NORMAL_ATTRIBUTE};
    }
}
