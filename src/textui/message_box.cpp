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
#include "textui/message_text.h"
#include "textui/popup.h"
#include "textui/text_lines.h"

namespace {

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

// The answer that the word of the screen row around a cell gives.
KeyCode answerAt(int column, int row) {
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return KeyCode(0);
    std::string line;
    for (const TextCell& cell : textScreen[row - 1]) line += char(cell.ch);
    return answerOfWordAt(line, size_t(column - 1));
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
    const KeyCode answer = answerAt(column, row);
    if (answer == 0) return;
    keys.push_back(answer);
    dropSecondPress();
}

}  // namespace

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
    const CentredBox box = openCentredBox(width, m.lines, QUESTION_TITLE, 0x70, 0x70, 0x70);
    printLines(m.text);
    KeyFeed feed(questionMouseKeys);
    const KeyCode key = readAnswer(feed);
    closeCentredBox(box);
    return isYesKey(key) ? 1 : 0;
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
