// The line editor keeps the text, the insertion point and a first-key flag,
// and redraws the whole field before every key: the field shows the first
// `width` characters of the text and never scrolls. Ins only changes the
// cursor's look; there is no overwrite mode.
#include "textui/line_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "textui/calendar.h"
#include "textui/edit_keys.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"
#include "textui/message_text.h"
#include "textui/popup.h"
#include "textui/text_lines.h"

namespace {

// A click outside the popup being edited in, or the right button, gives up
// as Esc does; a field edited in place has no popup, and any click leaves it.
void editMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    const bool inside = topTextWindow() != nullptr &&
                        placeInTopWindow(mouseColumn(e), mouseRow(e)) != CellPlace::OUTSIDE;
    outsideIsEsc(e, inside, keys);
}

constexpr uint8_t PROMPT_FRAME = 0x13, PROMPT_TITLE = 0x13, PROMPT_INSIDE = 0x1F;

int16_t titleWidth(const char* title, int fieldWidth) {
    return int16_t(std::max<int>(int(std::strlen(title)), fieldWidth) + 2);
}

int16_t openPrompt(const char* title, int16_t innerWidth, int16_t innerHeight) {
    setPopupFrameStyle(FRAME_SINGLE);
    return openTextWindowAtCursor(innerWidth, innerHeight, title, PROMPT_FRAME, PROMPT_TITLE,
                                  PROMPT_INSIDE);
}

// Asks in a prompt until `accept` takes the text or the user presses Esc.
// Every attempt starts from the text that `show` makes of the stored value.
template <typename Show, typename Accept>
int16_t askUntilValid(const char* title, int16_t fieldWidth, const char* allowed, Show show,
                      Accept accept) {
    if (!openPrompt(title, titleWidth(title, fieldWidth), 1)) return 0;
    int16_t result = 0;
    for (;;) {
        char text[400];
        show(text, sizeof text);
        consoleGoto(2, 1);
        if (!editLine(text, allowed, fieldWidth)) break;
        if (accept(text)) {
            result = 1;
            break;
        }
    }
    closeTextWindow();
    return result;
}

}  // namespace

int16_t editLine(char* buffer, const char* allowed, int16_t width) {
    // The whole field typing can reach, for Esc.
    const size_t length = std::strlen(buffer);
    const std::string original(buffer, std::max(length, size_t(width)) + 1);
    LineEdit edit = startLineEdit(buffer, original.data(), allowed, width, int(original.size()));
    const int x = consoleCursorColumn();
    const int y = consoleCursorRow();
    int16_t insert = 1;
    setEditCursor(insert);

    KeyFeed feed(editMouseKeys);
    KeyCode key;
    for (;;) {
        consoleGoto(x, y);
        printField(width, "%s", buffer);
        consoleGoto(x + edit.point, y);
        key = feed.next();
        if (key == KEY_INS) {
            // Ins changes only the cursor's look: there is no overwrite mode.
            insert = !insert;
            setEditCursor(insert);
            edit.firstKey = false;
            continue;
        }
        if (applyEditKey(edit, key)) break;
    }

    if (key == KEY_ESC) {
        consoleGoto(x, y);
        printField(width, "%s", buffer);
    }
    setEditCursor(0);
    setCursorShape(HIDDEN_CURSOR);
    consoleGoto(x, y);
    return key == KEY_ENTER ? 1 : 0;
}

int16_t promptText(const char* title, char* buffer, const char* allowed, int16_t width) {
    if (!openPrompt(title, titleWidth(title, width), 1)) return 0;
    consoleGoto(2, 1);
    const int16_t result = editLine(buffer, allowed, width);
    closeTextWindow();
    return result;
}

int16_t promptInteger(const char* title, int16_t& value, int16_t low, int16_t high) {
    return askUntilValid(
        title, 6, "-0123456789",
        [&](char* text, size_t size) { std::snprintf(text, size, "%d", value); },
        [&](const char* text) {
            char* end = nullptr;
            const long number = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && number >= low && number <= high) {
                value = int16_t(number);
                return true;
            }
            // The message keeps its old spelling, with a Latin "o" in "oт".
            errorBox(" %s\n oт %d до %d "_cp, "Число должно быть в границах"_cp, low, high);
            return false;
        });
}

int16_t promptReal(const char* title, double& value, double low, double high) {
    return askUntilValid(
        title, 15, "0123456789+-.eE",
        [&](char* text, size_t size) { std::snprintf(text, size, "%f", value); },
        [&](const char* text) {
            char* end = nullptr;
            const double number = std::strtod(text, &end);
            if (end != text && *end == '\0' && number >= low && number <= high) {
                value = number;
                return true;
            }
            errorBox(
                "Число должно быть в границах"
                "\n"
                "от "
                "%f"
                " до "
                "%f"_cp,
                low, high);
            return false;
        });
}

int16_t promptDate(const char* title, char* date) {
    return askUntilValid(
        title, 12, "0123456789-",
        [&](char* text, size_t size) { std::snprintf(text, size, "%.12s", date); },
        [&](const char* text) {
            if (isValidDate(text)) {
                std::snprintf(date, 13, "%.12s", text);
                return true;
            }
            errorBox("Даты %s не существует"_cp, text);
            return false;
        });
}

int16_t promptTime(const char* title, char* time) {
    return askUntilValid(
        title, 8,
        "0123456789:", [&](char* text, size_t size) { std::snprintf(text, size, "%.8s", time); },
        [&](const char* text) {
            if (isValidTime(text)) {
                std::snprintf(time, 9, "%.8s", text);
                return true;
            }
            errorBox("Время %s ошибочно"_cp, text);
            return false;
        });
}

int16_t chooseFromList(const char* title, int16_t& selection, const char* items) {
    int16_t count = 0, longest = 0;
    measureMessage(items, count, longest);
    const int16_t width = int16_t(std::max<int>(int(std::strlen(title)), longest) + 4);
    if (!openPrompt(title, width, int16_t(count + 2))) return 0;
    consoleGoto(3, 2);
    printLines(items);
    flushKeyboard();

    int16_t current = std::clamp<int16_t>(selection, 0, int16_t(count - 1));
    // A click on an item chooses it as Home, Down to it and Enter; outside
    // the menu, or with the right button, it is Esc.
    const int itemsTop = consoleState().windowTop + 1;
    KeyFeed feed([count, itemsTop](const InputEvent& e, std::vector<KeyCode>& keys) {
        const CellPlace place = placeInTopWindow(mouseColumn(e), mouseRow(e));
        if (outsideIsEsc(e, place != CellPlace::OUTSIDE, keys)) return;
        const int item = mouseRow(e) - itemsTop;
        if (e.kind != InputEvent::Kind::CLICK || place != CellPlace::INSIDE || item < 0 ||
            item >= count)
            return;
        keys.push_back(KEY_HOME);
        for (int n = 0; n < item; ++n) keys.push_back(KEY_DOWN);
        keys.push_back(KEY_ENTER);
        dropSecondPress();
    });
    int16_t result = -1;
    while (result < 0) {
        consoleGoto(3, current + 2);
        toggleBar(longest);
        const KeyCode key = feed.next();
        consoleGoto(3, current + 2);
        toggleBar(longest);
        switch (key) {
            case KEY_HOME:
                current = 0;
                break;
            case KEY_UP:
            case KEY_PGUP:
                if (current > 0) --current;
                break;
            case KEY_END:
                current = int16_t(count - 1);
                break;
            case KEY_DOWN:
            case KEY_PGDN:
                if (current < count - 1) ++current;
                break;
            case KEY_ENTER:
                selection = current;
                result = 1;
                break;
            case KEY_ESC:
                result = 0;
                break;
            default:
                break;
        }
    }
    closeTextWindow();
    return result;
}
