// The error and question boxes centre themselves on the whole screen: they
// keep the caller's console state and popup placement, make the screen the
// window, open their popup on its middle and give everything back after the
// answer. When the popup can't be opened the message is still written where
// the cursor stands and the keys are still awaited, so the user sees it and
// the question still gets its answer.
#include "textui/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "textui/keyboard.h"
#include "textui/popup.h"
#include "textui/text_lines.h"

namespace {

// A message may have at most 257 characters after formatting.
constexpr int MESSAGE_AREA = 258;

struct Message {
    char text[MESSAGE_AREA];
    int16_t lines;
    int16_t longest;
};

void formatMessage(Message& m, const char* format, va_list args) {
    if (std::vsnprintf(m.text, sizeof m.text, format, args) < 0) m.text[0] = '\0';
    measureMessage(m.text, m.lines, m.longest);
}

// What a centred box keeps of its caller and gives back.
struct CentredBox {
    ConsoleState state;
    PopupPlacement placement;
    bool opened;
};

CentredBox openCentredBox(int16_t width, int16_t height, const char* title, uint8_t frameAttr,
                          uint8_t titleAttr, uint8_t innerAttr) {
    CentredBox box{consoleState(), getPopupPlacement(), false};
    consoleSetWindow(1, 1, box.state.screenWidth, box.state.screenHeight);
    setPopupPlacement(0x11);
    consoleGoto(box.state.screenWidth / 2, box.state.screenHeight / 2);
    setPopupFrameStyle(FRAME_SINGLE);
    box.opened = openTextWindowAtCursor(width, height, title, frameAttr, titleAttr, innerAttr) != 0;
    if (box.opened) consoleGoto(2, 1);
    return box;
}

void closeCentredBox(const CentredBox& box) {
    if (box.opened) closeTextWindow();
    restoreConsoleState(box.state);
    setPopupPlacement(box.placement);
}

constexpr int16_t NO_ANSWER_HZ = 261, NO_ANSWER_MS = 50;

// The letter word of the screen row around a cell: what the user sees there.
std::string wordAt(int column, int row) {
    auto letter = [row](int c) {
        if (c < 1 || c > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return false;
        const uint8_t ch = textScreen[row - 1][c - 1].ch;
        return (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF1);
    };
    if (!letter(column)) return {};
    int from = column, to = column;
    while (letter(from - 1)) --from;
    while (letter(to + 1)) ++to;
    std::string word;
    for (int c = from; c <= to; ++c) word += char(textScreen[row - 1][c - 1].ch);
    return word;
}

// A click inside an error box is its Esc; on its frame, nothing.
void errorBoxMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    const CellPlace place = placeInTopWindow(mouseColumn(e), mouseRow(e));
    if (outsideIsEsc(e, place != CellPlace::OUTSIDE, keys)) return;
    if (e.kind == InputEvent::Kind::CLICK && place == CellPlace::INSIDE) {
        keys.push_back(KEY_ESC);
        dropSecondPress();
    }
}

// The question's answers are the words of its title: "Д" and "да" answer
// yes, "Н" and "нет" no; a click outside the box is Esc.
void questionMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    const int column = mouseColumn(e), row = mouseRow(e);
    const CellPlace place = placeInTopWindow(column, row);
    if (outsideIsEsc(e, place != CellPlace::OUTSIDE, keys)) return;
    if (e.kind != InputEvent::Kind::CLICK || place != CellPlace::FRAME ||
        row != topTextWindow()->top)
        return;
    const std::string word = wordAt(column, row);
    if (word == "\x84" || word == "\xA4\xA0") {
        keys.push_back(KEY_CAPITAL_DE);
    } else if (word == "\x8D" || word == "\xAD\xA5\xE2") {
        keys.push_back(KEY_CAPITAL_EN);
    } else {
        return;
    }
    dropSecondPress();
}

bool isAnswerKey(KeyCode key) {
    return key == KEY_ESC || key == KEY_CAPITAL_DE || key == KEY_SMALL_DE ||
           key == KEY_CAPITAL_EN || key == KEY_SMALL_EN;
}

}  // namespace

void measureMessage(const char* text, int16_t& lines, int16_t& longest) {
    lines = 1;
    longest = 0;
    int16_t current = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            longest = std::max(longest, current);
            if (*p == '\0') break;
            ++lines;
            current = 0;
        } else {
            ++current;
        }
    }
}

void printLines(const char* text) {
    const int column = consoleCursorColumn();
    int row = consoleCursorRow();
    for (const char* line = text;;) {
        const char* end = std::strchr(line, '\n');
        const int length = end != nullptr ? int(end - line) : int(std::strlen(line));
        consoleWriteBytes(line, length);
        consoleGoto(column, ++row);
        if (end == nullptr) break;
        line = end + 1;
    }
}

void errorBox(const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);

    const int16_t width = int16_t(std::max<int>(m.longest, 20) + 2);
    const int16_t height = int16_t(m.lines + 1);
    const CentredBox box = openCentredBox(width, height, " Ошибка "_cp, 0x4F, 0xCF, 0x4F);
    printLines(m.text);
    consoleSetAttribute(0x47);
    if (box.opened) {
        printCentred(width / 2, height, "Нажмите ESC"_cp);
    } else {
        consoleWrite("Нажмите ESC"_cp);
    }
    KeyFeed feed(errorBoxMouseKeys);
    while (feed.next() != KEY_ESC) {
    }
    closeCentredBox(box);
}

int16_t askYesNo(const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);

    const int16_t width = int16_t(std::max<int>(m.longest, 30) + 2);
    const CentredBox box =
        openCentredBox(width, m.lines, " Ответьте Д/Н (да/нет) "_cp, 0x70, 0x70, 0x70);
    printLines(m.text);
    // A key that answers nothing is refused aloud, so that a user on a
    // Latin layout hears why the box stays.
    KeyFeed feed(questionMouseKeys);
    KeyCode key;
    for (;;) {
        key = feed.next();
        if (isAnswerKey(key)) break;
        beep(NO_ANSWER_HZ, NO_ANSWER_MS);
    }
    closeCentredBox(box);
    return key == KEY_CAPITAL_DE || key == KEY_SMALL_DE ? 1 : 0;
}

void infoBox(const char* title, const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);

    const int16_t width = int16_t(std::max<int>(int(std::strlen(title)), m.longest) + 2);
    setPopupFrameStyle(FRAME_SINGLE);
    if (openTextWindowAtCursor(width, m.lines, title, 0x1F, 0x1F, 0x1F)) consoleGoto(2, 1);
    printLines(m.text);
}
