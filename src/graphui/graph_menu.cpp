// Menus, message boxes and the key help line of the graphics screen.
//
// The menu opens where the caller stands; the two boxes centre themselves on
// the whole screen and give the caller's viewport, text settings, position
// and colours back when they close, so they may be called from anywhere,
// also from inside another window.
#include "graphui/graph_menu.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "textui/help_line.h"
#include "textui/keyboard.h"
#include "textui/message_text.h"

namespace {

// The VGA layout until the graphics start-up lays the help line out.
ScreenRegion helpArea = {1, 470, 638, 478, 1};

constexpr int16_t MENU_FRAME = 3, MENU_BORDER = 14, MENU_FILL = 3, MENU_TEXT = 0;
constexpr int16_t HELP_BACKGROUND = 1, HELP_NORMAL = 7, HELP_HIGHLIGHT = 15;

// A help text has at most 99 characters.
constexpr int HELP_AREA = 100;

// The help text last drawn, with where it starts and the width of a cell,
// for the mouse.
std::string shownHelp;
int shownHelpLeft = 0, shownHelpCell = 0;

// What a centred box keeps of its caller and gives back.
struct CallerState {
    ScreenRegion view;
    TextSettings text;
    FillSettings fill;
    int16_t colour;
    int x, y;
};

CallerState centreOnScreen() {
    CallerState s;
    s.x = getx();
    s.y = gety();
    getviewsettings(&s.view);
    gettextsettings(&s.text);
    getfillsettings(&s.fill);
    s.colour = getcolor();
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    moveto(getmaxx() / 2, getmaxy() / 2);
    return s;
}

void giveBack(const CallerState& s) {
    int16_t width, height;
    setViewportFrom(s.view, width, height);
    setTextSettingsFrom(s.text);
    setfillstyle(s.fill.pattern, s.fill.colour);
    setcolor(s.colour);
    moveto(s.x, s.y);
}

// The answer that the word of the question's title under a pixel gives. The
// title stands centred on the frame's top side, a cell a character.
KeyCode titleAnswerAt(int x, int y) {
    const GraphWindow* w = currentGraphWindow();
    const int cw = windowCellWidth(), ch = windowCellHeight();
    if (w == nullptr || cw <= 0 || y < w->outerTop || y > w->outerTop + ch) return KeyCode(0);
    const std::string_view title(QUESTION_TITLE);
    const int width = w->outerRight - w->outerLeft;
    const int left = w->outerLeft + width / 2 - int(title.size()) * cw / 2;
    if (x < left) return KeyCode(0);
    return answerOfWordAt(title, size_t((x - left) / cw));
}

}  // namespace

int16_t graphMenu(const char* title, int16_t& item, const char* items) {
    int16_t lines, longest;
    measureMessage(items, lines, longest);
    const int16_t columns = int16_t(std::max<int>(int(std::strlen(title)), longest) + 4);
    if (!openGraphWindow(columns, int16_t(lines + 2), title, MENU_FRAME, MENU_BORDER, MENU_FILL,
                         MENU_TEXT))
        return 0;
    setWindowCursor(3, 2);
    writeLinesAtCursor(items);
    flushKeyboard();

    int16_t i = std::clamp<int16_t>(item, 0, int16_t(lines - 1));
    // A click on an item chooses it as Enter would: Home, Down to it, Enter.
    // The second press of a double click is not a choice of its own, nor is
    // a click beside the items; the wheel is Up and Down. A click outside the
    // menu, or the right button, is Esc.
    KeyFeed feed([lines](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (outsideIsEsc(e, placeInWindow(e.x, e.y) != PixelPlace::OUTSIDE, keys)) return;
        if (e.kind == InputEvent::Kind::WHEEL) {
            for (int n = 0; n < e.wheelY; ++n) keys.push_back(KEY_UP);
            for (int n = 0; n > e.wheelY; --n) keys.push_back(KEY_DOWN);
            return;
        }
        const int row = windowRowAtPixel(e.x, e.y);
        if (e.kind != InputEvent::Kind::CLICK || row < 2 || row > lines + 1) return;
        keys.push_back(KEY_HOME);
        for (int n = 2; n < row; ++n) keys.push_back(KEY_DOWN);
        keys.push_back(KEY_ENTER);
        dropSecondPress();
    });
    for (;;) {
        setWindowCursor(3, int16_t(i + 2));
        invertCursorRow();
        const KeyCode key = feed.next();
        invertCursorRow();
        switch (key) {
            case KEY_ENTER:
                item = i;
                closeGraphWindow();
                return 1;
            case KEY_ESC:
                closeGraphWindow();
                return 0;
            case KEY_HOME:
                i = 0;
                break;
            case KEY_END:
                i = int16_t(lines - 1);
                break;
            case KEY_UP:
            case KEY_PGUP:
                if (i > 0) --i;
                break;
            case KEY_DOWN:
            case KEY_PGDN:
                if (i < lines - 1) ++i;
                break;
            default:
                break;
        }
    }
}

void graphErrorBox(const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);

    const CallerState caller = centreOnScreen();
    const int16_t columns = int16_t(std::max<int16_t>(m.longest, 20) + 2);
    if (openGraphWindow(columns, int16_t(m.lines + 1), " Ошибка "_cp, 4, 15, 4, 15)) {
        setWindowCursor(2, 1);
        writeLinesAtCursor(m.text);
        setWindowFillColour(4);
        setWindowTextColour(0);
        setWindowCursor(2, int16_t(m.lines + 1));
        writeCentredRow("Нажмите ESC"_cp);
        // A click inside the box is its Esc, as is one outside it; a click
        // on the frame is taken for a slip and does nothing.
        KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
            const PixelPlace place = placeInWindow(e.x, e.y);
            if (outsideIsEsc(e, place != PixelPlace::OUTSIDE, keys)) return;
            if (e.kind == InputEvent::Kind::CLICK && place == PixelPlace::INSIDE) {
                keys.push_back(KEY_ESC);
                dropSecondPress();
            }
        });
        while (feed.next() != KEY_ESC) {
        }
        closeGraphWindow();
    }
    giveBack(caller);
}

int16_t graphAskYesNo(const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);

    const char* const TITLE = QUESTION_TITLE;
    const CallerState caller = centreOnScreen();
    const int16_t columns = int16_t(std::max<int>(int(sizeof QUESTION_TITLE - 1), m.longest) + 2);
    KeyCode answer = KEY_ESC;
    if (openGraphWindow(columns, m.lines, TITLE, 7, 1, 7, 0)) {
        setWindowCursor(2, 1);
        writeLinesAtCursor(m.text);
        // The title's words answer: "Д" and "да" yes, "Н" and "нет" no; a
        // click outside is Esc.
        KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
            const PixelPlace place = placeInWindow(e.x, e.y);
            if (outsideIsEsc(e, place != PixelPlace::OUTSIDE, keys)) return;
            if (e.kind != InputEvent::Kind::CLICK || place != PixelPlace::FRAME) return;
            if (const KeyCode key = titleAnswerAt(e.x, e.y); key != 0) {
                keys.push_back(key);
                dropSecondPress();
            }
        });
        answer = readAnswer(feed);
        closeGraphWindow();
    }
    giveBack(caller);
    return isYesKey(answer) ? 1 : 0;
}

void clearHelpLine() {
    shownHelp.clear();
    int16_t width, height;
    setViewportFrom(helpArea, width, height);
    setfillstyle(SOLID_FILL, HELP_BACKGROUND);
    bar(0, 0, width, height);
}

// Each "~" ends the piece before it and switches between the normal and the
// highlight colour; the "~" itself takes no room, so the visible characters
// alone are centred.
void graphHelpLine(const char* format, ...) {
    int16_t width, height;
    setViewportFrom(helpArea, width, height);
    setfillstyle(SOLID_FILL, HELP_BACKGROUND);
    bar(0, 0, width, height);

    char text[HELP_AREA];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    const int visible = int(std::strlen(text) - std::count(text, text + std::strlen(text), '~'));
    shownHelp = text;
    shownHelpLeft = helpArea.left + width / 2 - textwidth("H") * visible / 2;
    shownHelpCell = textwidth("H");
    moveto(width / 2 - textwidth("H") * visible / 2, height);

    bool highlight = false;
    char* piece = text;
    for (char* p = text;; ++p) {
        if (*p != '~' && *p != '\0') continue;
        const bool end = *p == '\0';
        *p = '\0';
        setcolor(highlight ? HELP_HIGHLIGHT : HELP_NORMAL);
        outtext(piece);
        if (end) break;
        piece = p + 1;
        highlight = !highlight;
    }
}

bool graphHelpLineMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    if (e.kind != InputEvent::Kind::CLICK || e.y < helpArea.top || e.y > helpArea.bottom ||
        e.x < helpArea.left || e.x > helpArea.right || shownHelpCell <= 0)
        return false;
    const int x = e.x - shownHelpLeft;
    if (x < 0) return true;
    if (const KeyCode key = helpKeyAt(shownHelp.c_str(), x / shownHelpCell); key != 0)
        keys.push_back(key);
    return true;
}

void setHelpLineArea(const ScreenRegion& area) {
    helpArea = area;
}
const ScreenRegion& helpLineArea() {
    return helpArea;
}

// Leaves its window open: the caller closes it.
int16_t graphInfoBox(const char* title, const char* format, ...) {
    Message m;
    va_list args;
    va_start(args, format);
    formatMessage(m, format, args);
    va_end(args);
    const int16_t columns = int16_t(std::max<int>(int(std::strlen(title)), m.longest) + 2);
    if (!openGraphWindow(columns, m.lines, title, 1, 15, 1, 15)) return 0;
    setWindowCursor(2, 1);
    writeLinesAtCursor(m.text);
    return 1;
}
