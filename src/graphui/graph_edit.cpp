// The graphics line editor and its prompt dialogs.
//
// The editor redraws the whole field after every key: a bar in the field
// colour as wide as the longest text may be, the text on it, and a cursor
// bar one character wide along the bottom of the cell at the insertion
// point. The cursor is taken away again by putting back the pixels it
// covered, so the field is never redrawn only to hide it. The very first key,
// when it is a character that may be typed, replaces the old text; any other
// first key keeps it for editing.
#include "graphui/graph_edit.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "textui/calendar.h"
#include "textui/edit_keys.h"
#include "textui/keyboard.h"

namespace {

constexpr int16_t PROMPT_FRAME = 3, PROMPT_BORDER = 14, PROMPT_FILL = 3, PROMPT_TEXT = 0;

constexpr const char* BOUNDS_TEXT = "Число должно быть в границах"_cp;

struct Field {
    int x, y;  // the anchor: left end, bottom line of the text
    int charWidth, charHeight, cursorHeight;
    int16_t fieldColour, textColour;
    int16_t maxLength;
};

void drawField(const Field& f, const char* text) {
    setfillstyle(SOLID_FILL, f.fieldColour);
    bar(f.x, f.y - f.charHeight, f.x + f.maxLength * f.charWidth, f.y);
    outtextxy(f.x, f.y, text);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p) {
    while (isDigit(*p)) ++p;
    return p;
}

// A text prompt's window: one row below the title, at the current position.
int16_t openPrompt(const char* title, int fieldColumns) {
    const int16_t columns = int16_t(std::max<int>(int(std::strlen(title)), fieldColumns) + 2);
    if (!openGraphWindow(columns, 1, title, PROMPT_FRAME, PROMPT_BORDER, PROMPT_FILL, PROMPT_TEXT))
        return 0;
    setcolor(PROMPT_TEXT);
    setfillstyle(SOLID_FILL, PROMPT_FILL);
    moveToCell(2, 1);
    return 1;
}

// The longest leading integer of the text (sign and digits), 0 when there
// is none. Wide enough that no text of the integer field wraps around.
long leadingInteger(const char* text) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long value = 0;
    for (; isDigit(*p) && value < 1000000000L; ++p) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

}  // namespace

double leadingNumber(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    p = skipDigits(p);
    bool mantissa = p > digits;
    if (*p == '.') {
        const char* fraction = p + 1;
        const char* end = skipDigits(fraction);
        mantissa = mantissa || end > fraction;
        p = end;
    }
    if (!mantissa) return 0;
    bool negativeExponent = false;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        negativeExponent = *e == '-';
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) p = skipDigits(e);
    }
    // from_chars knows no leading "+" and never looks at the locale.
    const char* first = *text == '+' ? text + 1 : text;
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(first, p, value, std::chars_format::general);
    const bool outOfRange = error == std::errc::result_out_of_range;
    const bool wrong = error != std::errc() || end != p;
#else
    // A C++ library without the floating-point from_chars (emscripten's): the
    // C library's strtod on exactly the checked characters, in the only
    // locale such a build has, "C".
    const std::string checked(first, p);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(checked.c_str(), &end);
    const bool outOfRange = errno == ERANGE;
    const bool wrong = end != checked.c_str() + checked.size();
#endif
    if (outOfRange) {
        const double magnitude = negativeExponent ? 0.0 : HUGE_VAL;
        return *text == '-' ? -magnitude : magnitude;
    }
    if (wrong) return 0;
    return value;
}

int16_t graphEditLine(char* buffer, const char* allowed, int16_t maxLength) {
    Field f;
    f.x = getx();
    f.y = gety();
    f.charWidth = textwidth("H");
    f.charHeight = textheight("H");
    f.cursorHeight = int(f.charHeight * 0.25);
    FillSettings fill;
    getfillsettings(&fill);
    f.fieldColour = fill.colour;
    f.textColour = getcolor();
    f.maxLength = maxLength;

    void* under = std::malloc(imagesize(0, 0, f.charWidth - 1, f.cursorHeight - 1));
    if (under == nullptr) return 0;
    int length = int(std::strlen(buffer));
    // The field as it was, for Esc: the text however long it is, and the
    // bytes after it that typing can reach.
    const size_t originalSize = size_t(std::max(length, int(maxLength))) + 1;
    char* original = static_cast<char*>(std::malloc(originalSize));
    if (original == nullptr) {
        std::free(under);
        return 0;
    }
    std::memcpy(original, buffer, originalSize);
    setcolor(f.textColour);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);

    LineEdit edit = startLineEdit(buffer, original, allowed, maxLength, int(originalSize));
    // The help line's "CR" is Enter; any other click outside the window the
    // field is in (the help line's "Esc" among them), or the right button
    // anywhere, is Esc, as in every box.
    KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
        std::vector<KeyCode> help;
        if (graphHelpLineMouseKeys(e, help) && help.size() == 1 && help[0] == KEY_ENTER) {
            keys.push_back(KEY_ENTER);
            dropSecondPress();
            return;
        }
        outsideIsEsc(e, placeInWindow(e.x, e.y) != PixelPlace::OUTSIDE, keys);
    });
    KeyCode key;
    do {
        flushKeyboard();
        drawField(f, buffer);
        const int cursorLeft = f.x + edit.point * f.charWidth, cursorTop = f.y - f.cursorHeight + 1;
        const int cursorRight = cursorLeft + f.charWidth - 1;
        getimage(cursorLeft, cursorTop, cursorRight, f.y, under);
        setfillstyle(SOLID_FILL, f.textColour);
        bar(cursorLeft, cursorTop, cursorRight, f.y);
        key = feed.next();
        putimage(cursorLeft, cursorTop, under, COPY_PUT);
        // Ins has no meaning here: it is refused like any key without a character.
    } while (!applyEditKey(edit, key));

    if (key == KEY_ESC) drawField(f, buffer);
    // The caller's field colour stays the fill colour, not the cursor's.
    setfillstyle(SOLID_FILL, f.fieldColour);
    std::free(original);
    std::free(under);
    moveto(f.x, f.y);
    return key == KEY_ENTER ? 1 : 0;
}

// Every attempt starts from the value as stored: a refused entry is not
// shown again.
int16_t graphEditReal(double& value, double low, double high) {
    for (;;) {
        char text[18];
#if defined(__cpp_lib_to_chars)
        const auto formatted =
            std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 2);
        *(formatted.ec == std::errc() ? formatted.ptr : text) = '\0';
#else
        const int n = std::snprintf(text, sizeof text, "%.2f", value);
        if (n < 0 || n >= int(sizeof text)) text[0] = '\0';
#endif
        if (!graphEditLine(text, "+-0123456789.eE", 15)) return 0;
        const double entered = leadingNumber(text);
        if (low <= entered && entered <= high) {
            value = entered;
            return 1;
        }
        graphErrorBox("Число должно быть в границах\nот %.2f до %.2f"_cp, low, high);
    }
}

int16_t graphEditInteger(int16_t& value, int16_t low, int16_t high) {
    for (;;) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", value);
        if (!graphEditLine(text, "+-0123456789", 6)) return 0;
        const long entered = leadingInteger(text);
        if (low <= entered && entered <= high) {
            value = int16_t(entered);
            return 1;
        }
        graphErrorBox("%s\noт %d до %d "_cp, BOUNDS_TEXT, low, high);
    }
}

int16_t graphEditDate(char* date) {
    for (;;) {
        char text[13];
        std::snprintf(text, sizeof text, "%s", date);
        if (!graphEditLine(text, "0123456789-", 12)) return 0;
        if (isValidDate(text)) {
            std::strcpy(date, text);
            return 1;
        }
        graphErrorBox("Даты %s не существует"_cp, text);
    }
}

int16_t graphPromptText(const char* title, char* buffer, const char* allowed, int16_t maxLength) {
    if (!openPrompt(title, maxLength)) return 0;
    const int16_t result = graphEditLine(buffer, allowed, maxLength);
    closeGraphWindow();
    return result;
}

int16_t graphPromptReal(const char* title, double& value, double low, double high) {
    if (!openPrompt(title, 15)) return 0;
    const int16_t result = graphEditReal(value, low, high);
    closeGraphWindow();
    return result;
}

int16_t graphPromptInteger(const char* title, int16_t& value, int16_t low, int16_t high) {
    if (!openPrompt(title, 6)) return 0;
    const int16_t result = graphEditInteger(value, low, high);
    closeGraphWindow();
    return result;
}

int16_t graphPromptDate(const char* title, char* date) {
    if (!openPrompt(title, 12)) return 0;
    const int16_t result = graphEditDate(date);
    closeGraphWindow();
    return result;
}
