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

#include "platform/console.h"
#include "textui/calendar.h"
#include "textui/keyboard.h"
#include "textui/message_box.h"
#include "textui/popup.h"
#include "textui/text_lines.h"

namespace {

constexpr int16_t REFUSED_KEY_HZ = 261, REFUSED_KEY_MS = 50;
constexpr int16_t FIELD_FULL_HZ = 130, FIELD_FULL_MS = 100;

bool isAllowed(KeyCode key, const char* allowed) {
    const size_t n = std::strlen(allowed);
    return n == 0 || std::memchr(allowed, key, n) != nullptr;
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
    const std::string original(buffer);
    int length = int(original.size());
    int point = 0;
    const int x = consoleCursorColumn();
    const int y = consoleCursorRow();
    int16_t insert = 1;
    setEditCursor(insert);
    bool firstKey = true;

    KeyCode key;
    do {
        consoleGoto(x, y);
        printField(width, "%s", buffer);
        consoleGoto(x + point, y);
        key = readKey();
        switch (key) {
            case KEY_BACKSPACE:
                if (point > 0) {
                    std::memmove(buffer + point - 1, buffer + point, size_t(length - point));
                    --point;
                    --length;
                }
                break;
            case KEY_ENTER:
                break;
            case KEY_ESC:
                std::memcpy(buffer, original.c_str(), original.size() + 1);
                length = int(original.size());
                break;
            case KEY_HOME:
                point = 0;
                break;
            case KEY_LEFT:
                if (point > 0) --point;
                break;
            case KEY_RIGHT:
                if (point < length) ++point;
                break;
            case KEY_END:
                point = length;
                break;
            case KEY_INS:
                insert = !insert;
                setEditCursor(insert);
                break;
            case KEY_DEL:
                if (point < length) {
                    std::memmove(buffer + point, buffer + point + 1, size_t(length - point - 1));
                    --length;
                }
                break;
            default:
                if (key >= 256 || !isAllowed(key, allowed)) {
                    beep(REFUSED_KEY_HZ, REFUSED_KEY_MS);
                    break;
                }
                if (firstKey) length = point = 0;
                if (length < width) {
                    std::memmove(buffer + point + 1, buffer + point, size_t(length - point));
                    buffer[point++] = char(key);
                    ++length;
                } else {
                    beep(FIELD_FULL_HZ, FIELD_FULL_MS);
                }
                break;
        }
        buffer[length] = '\0';
        firstKey = false;
    } while (key != KEY_ENTER && key != KEY_ESC);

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
            errorBox(" %s\n oт %d до %d ", "Число должно быть в границах", low, high);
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
                "%f",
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
            errorBox("Даты %s не существует", text);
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
            errorBox("Время %s ошибочно", text);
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
    int16_t result = -1;
    while (result < 0) {
        consoleGoto(3, current + 2);
        toggleBar(longest);
        const KeyCode key = readKey();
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
