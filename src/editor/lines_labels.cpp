// Lines, buses and labels: adding a line or bus between the cursor's point and
// a second point reached with the movement keys, erasing every line or bus of a
// kind through two points, and adding and erasing the label at the cursor.
#include "editor/lines_labels.h"

#include <cstring>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/scheme_view.h"
#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "graphui/graph_edit.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "textui/keyboard.h"

namespace {

void useSchemeArea() {
    int16_t width, height;
    setViewportFrom(view.schemeArea, width, height);
}

// Lets the user move the cursor to a second point: the movement keys move it
// (and scroll the view) as in the editor, Enter takes the point, Esc gives up
// with the cursor left where it was moved. Every other key is ignored. The
// mouse moves the cursor as in the editor; a double click takes the point,
// the right button gives up as Esc does.
int16_t chooseSecondPoint() {
    KeyFeed feed([](const InputEvent& e, std::vector<KeyCode>& keys) {
        if (e.kind == InputEvent::Kind::RIGHT_CLICK) {
            keys.push_back(KEY_ESC);
            return;
        }
        editorMouseKeys(e, keys);
    });
    for (;;) {
        const KeyCode key = feed.next();
        if (key == KEY_ENTER) return 1;
        if (key == KEY_ESC) return 0;
        if (isMovementKey(key)) moveCursor(key);
    }
}

// Draws the element at a grid point again, if one stands there, so that it
// covers the end of a line just drawn, as the full redraw would.
void redrawElementAt(int column, int row) {
    int16_t index;
    if (!findElementAt(int16_t(column), int16_t(row), index)) return;
    const SchemeElement& element = scheme.elements[index];
    useSchemeArea();
    const PixelPoint at = gridToPixel(element.column, element.row);
    drawElementSymbol(element.type, element.orientation, int16_t(at.x), int16_t(at.y), view.scale,
                      0, element.colour);
}

}  // namespace

int16_t addLine(int16_t kind) {
    if (scheme.lineCount >= MAX_LINES) {
        graphErrorBox("Слишком много линий (шин)"_cp);
        return 0;
    }
    graphHelpLine("Рисование линии (шины):   ~CR~конец_линии   ~Esc~отменить"_cp);
    const uint8_t column1 = editor.cursorColumn;
    const uint8_t row1 = editor.cursorRow;
    if (!chooseSecondPoint()) return 0;
    const uint8_t column2 = editor.cursorColumn;
    const uint8_t row2 = editor.cursorRow;
    if (column1 == column2 && row1 == row2) return 0;
    int16_t index;
    if (lineExists(column1, row1, column2, row2, kind, index)) {
        graphErrorBox("Дублирование линии (шины)"_cp);
        return 0;
    }

    SchemeLine& line = scheme.lines[scheme.lineCount];
    line.kind = uint8_t(kind);
    line.colour = uint8_t(editor.drawColour);
    line.column1 = column1;
    line.row1 = row1;
    line.column2 = column2;
    line.row2 = row2;
    ++scheme.lineCount;

    hideCursor();
    useSchemeArea();
    drawLine(kind, column1, row1, column2, row2, editor.drawColour);
    // The first end may have scrolled out of view while the second point was
    // chosen; an element there is then not on screen to be drawn again.
    if (isVisible(column1, row1)) redrawElementAt(column1, row1);
    redrawElementAt(column2, row2);
    showCursor();
    return 1;
}

int16_t eraseLines(int16_t kind) {
    graphHelpLine("Удаление линий (шин):    ~CR~вторая_точка    ~Esc~отменить"_cp);
    const uint8_t column1 = editor.cursorColumn;
    const uint8_t row1 = editor.cursorRow;
    if (!chooseSecondPoint()) return 0;
    const uint8_t column2 = editor.cursorColumn;
    const uint8_t row2 = editor.cursorRow;
    if (!graphAskYesNo("Удалить все линии,\nпроходящие через\nуказанные точки?"_cp)) return 0;

    // A removal moves the next record into the freed slot, so the search goes
    // on from the same position.
    int16_t index = 0;
    while (findLineThrough(column1, row1, column2, row2, kind, index)) removeLine(index);
    redrawScheme();
    return 1;
}

int16_t addLabel() {
    graphHelpLine("Рисование надписи:   ~CR~ввести    ~Esc~отменить"_cp);
    if (scheme.labelCount >= MAX_LABELS) {
        graphErrorBox("Слишком много надписей"_cp);
        return 0;
    }
    int16_t index;
    if (findLabelAt(editor.cursorColumn, editor.cursorRow, index)) {
        graphErrorBox("Дублирующая надпись"_cp);
        return 0;
    }

    // The text is typed straight into the next free record; the record only
    // counts once the direction has been chosen too.
    SchemeLabel& label = scheme.labels[scheme.labelCount];
    std::memset(label.text, 0, sizeof label.text);
    centreForPopup();
    if (!graphPromptText(" Введите надпись "_cp, label.text, "", TEXT_FIELD_SIZE - 1)) return 0;
    centreForPopup();
    int16_t direction = 0;
    if (!graphMenu(" Выберите направление "_cp, direction, "Горизонтальное\nВертикальное"_cp))
        return 0;

    label.direction = uint8_t(direction);
    label.column = editor.cursorColumn;
    label.row = editor.cursorRow;
    label.colour = uint8_t(editor.drawColour);
    ++scheme.labelCount;

    hideCursor();
    useSchemeArea();
    drawLabel(label.direction, label.text, label.column, label.row, label.colour);
    showCursor();
    return 1;
}

int16_t eraseLabel() {
    int16_t index;
    if (!findLabelAt(editor.cursorColumn, editor.cursorRow, index)) {
        graphErrorBox("Надпись отсутствует"_cp);
        return 0;
    }
    removeLabel(index);
    redrawScheme();
    return 1;
}
