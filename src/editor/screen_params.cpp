// The menu of screen parameters: the drawing colour, the scale, the element
// menu strip and the labels. None of them is kept beyond the open scheme.
#include "editor/screen_params.h"

#include <cmath>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/elements.h"
#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "graphui/graph_edit.h"
#include "graphui/graph_menu.h"
#include "platform/cp866_literal.h"
#include "textui/keyboard.h"

namespace {

constexpr int16_t CURSOR_COLOUR = 15;
constexpr int16_t MIN_SCALE = 1;
constexpr int16_t MAX_SCALE = 20;

// The candidate colour is shown in the cursor cross while the user steps
// through the colours 1 to 14 with Tab.
void chooseDrawColour() {
    hideCursor();
    int16_t candidate = editor.drawColour;
    editor.cursorColour = candidate;
    graphHelpLine("~Tab~переключить_цвет      ~CR~выбрать_цвет      ~Esc~отменить"_cp);
    // The mouse has the help line's keys; the right button is Esc.
    KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (e.kind == InputEvent::Kind::RIGHT_CLICK) {
            keys.push_back(KEY_ESC);
            return;
        }
        graphHelpLineMouseKeys(e, keys);
    });
    KeyCode key;
    do {
        showCursor();
        key = feed.next();
        hideCursor();
        if (key == KEY_TAB) {
            candidate = int16_t(candidate % 14 + 1);
            editor.cursorColour = candidate;
        } else if (key == KEY_ENTER) {
            editor.drawColour = candidate;
        }
    } while (key != KEY_ENTER && key != KEY_ESC);
    editor.cursorColour = CURSOR_COLOUR;
    showCursor();
}

uint8_t clampToLast(uint8_t position, uint8_t first, uint8_t visible) {
    int last = int(first) + int(visible) - 1;
    if (last < first) last = first;
    return position > last ? uint8_t(last) : position;
}

// The entered value multiplies the scale; the view stays where it is and the
// cursor is pulled onto the last whole column and row if it fell outside.
void chooseScale() {
    centreForPopup();
    double factor = 1;
    if (!graphPromptReal(" Введите масштаб "_cp, factor, 0, 20)) return;
    double product = std::trunc(view.scale * factor);
    if (product < MIN_SCALE) product = MIN_SCALE;
    if (product > MAX_SCALE) product = MAX_SCALE;

    destroyCursor();
    setScale(int16_t(product));
    editor.cursorColumn = clampToLast(editor.cursorColumn, view.firstColumn, view.visibleColumns);
    editor.cursorRow = clampToLast(editor.cursorRow, view.firstRow, view.visibleRows);
    createCursor();
    redrawScheme();
}

}  // namespace

void screenParameters() {
    centreForPopup();
    int16_t item = 0;
    if (!graphMenu(" Параметры экрана "_cp, item,
                   "Ввести цвет рисования\n"
                   "Ввести масштаб схемы\n"
                   "Меню элементов   (Вкл/Выкл)\n"
                   "Надписи на схеме (Вкл/Выкл)"_cp)) {
        return;
    }
    switch (item) {
        case 0:
            chooseDrawColour();
            break;
        case 1:
            chooseScale();
            break;
        case 2:
            if (editor.elementMenuOn) {
                hideElementMenu();
            } else {
                showElementMenu();
            }
            break;
        case 3:
            editor.labelsOn = int16_t(1 - editor.labelsOn);
            redrawScheme();
            break;
        default:
            break;
    }
}
