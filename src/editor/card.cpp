// The characteristics card of an element: twenty lines of free text kept at
// the element's grid point, edited one line at a time in a popup window.
//
// The lines are edited in the card table's record itself. A new card is the
// next free record, which counts only when it is left with something written
// on it; an existing card that is left blank is removed.
#include "editor/card.h"

#include <cstring>

#include "editor/editor.h"
#include "editor/view_geometry.h"
#include "graphui/graph_edit.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "textui/keyboard.h"

namespace {

constexpr int16_t CARD_COLUMNS = 22;
constexpr int16_t TEXT_COLUMN = 2;
constexpr int16_t CARD_TEXT_COLOUR = 1;
constexpr int16_t CARD_FILL_COLOUR = 3;

bool isBlank(const ElementCard& card) {
    for (const auto& line : card.textLines) {
        for (const char* c = line; *c != 0; ++c) {
            if (*c != ' ') return false;
        }
    }
    return true;
}

// Moves between the lines and edits them until Esc.
void editCardLines(ElementCard& card) {
    for (int line = 0; line < CARD_LINES; ++line) {
        setWindowCursor(TEXT_COLUMN, int16_t(line + 1));
        writeAtCursor(card.textLines[line]);
    }
    int current = 0;
    // A click on a line edits it, as Home, Down to it and Enter; the wheel
    // is Up and Down. A click outside the card, or the right button, is Esc.
    KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (outsideIsEsc(e, placeInWindow(e.x, e.y) != PixelPlace::OUTSIDE, keys)) return;
        if (e.kind == InputEvent::Kind::WHEEL) {
            for (int n = 0; n < e.wheelY; ++n) keys.push_back(KEY_UP);
            for (int n = 0; n > e.wheelY; --n) keys.push_back(KEY_DOWN);
            return;
        }
        const int row = windowRowAtPixel(e.x, e.y);
        if (e.kind != InputEvent::Kind::CLICK || row < 1 || row > CARD_LINES) return;
        keys.push_back(KEY_HOME);
        for (int n = 1; n < row; ++n) keys.push_back(KEY_DOWN);
        keys.push_back(KEY_ENTER);
    });
    for (;;) {
        setWindowCursor(TEXT_COLUMN, int16_t(current + 1));
        invertCursorRow();
        const KeyCode key = feed.next();
        invertCursorRow();
        switch (key) {
            case KEY_ENTER:
                moveToCell(TEXT_COLUMN, int16_t(current + 1));
                setcolor(CARD_TEXT_COLOUR);
                setfillstyle(SOLID_FILL, CARD_FILL_COLOUR);
                graphEditLine(card.textLines[current], "", TEXT_FIELD_SIZE - 1);
                break;
            case KEY_UP:
            case KEY_PGUP:
                current = (current + CARD_LINES - 1) % CARD_LINES;
                break;
            case KEY_DOWN:
            case KEY_PGDN:
                current = (current + 1) % CARD_LINES;
                break;
            case KEY_HOME:
                current = 0;
                break;
            case KEY_END:
                current = CARD_LINES - 1;
                break;
            case KEY_ESC:
                return;
            default:
                break;
        }
    }
}

}  // namespace

int16_t openCard() {
    const uint8_t column = editor.cursorColumn;
    const uint8_t row = editor.cursorRow;
    int16_t index;
    if (!findElementAt(column, row, index)) {
        graphErrorBox("Укажите курсором элемент"_cp);
        return 0;
    }
    const bool existing = findCardAt(column, row, index) != 0;
    if (!existing) {
        if (scheme.cardCount >= MAX_CARDS) {
            graphErrorBox("Слишком много характеристик"_cp);
            return 0;
        }
        index = scheme.cardCount;
        std::memset(scheme.cards[index].textLines, 0, sizeof scheme.cards[index].textLines);
    }
    ElementCard& card = scheme.cards[index];

    centreForPopup();
    if (!openGraphWindow(CARD_COLUMNS, CARD_LINES, " Характеристики "_cp, 3, 0, CARD_FILL_COLOUR,
                         CARD_TEXT_COLOUR)) {
        graphErrorBox("Маловато памяти"_cp);
        return 0;
    }
    editCardLines(card);
    closeGraphWindow();

    if (existing) {
        if (!isBlank(card)) return 1;
        removeCard(index);
        return 0;
    }
    if (isBlank(card)) return 0;
    card.point = GridPoint{column, row};
    ++scheme.cardCount;
    return 1;
}
