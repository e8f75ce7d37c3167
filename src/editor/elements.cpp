// The element menu strip and the commands that place and erase elements.
//
// The strip is a row of 22 cells along the top of the scheme area, one per
// element type, each showing its symbol in the orientation remembered for that
// type. Either it is shown for good (the scheme area then starts below it), or
// it pops up over the top of the scheme while an element is being chosen and
// gives the pixels it covered back when the choice ends, so the scheme is not
// redrawn for it.
#include "editor/elements.h"

#include "editor/cursor.h"
#include "editor/editor_title.h"
#include "editor/scheme_view.h"
#include "editor/symbols.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "textui/keyboard.h"

namespace {

constexpr int16_t STRIP_COLOUR = 3;
constexpr int16_t NORMAL_FILL = 3;
constexpr int16_t NORMAL_SYMBOL = 1;
constexpr int16_t SELECTED_FILL = 0;

void useRegion(const ScreenRegion& region) {
    int16_t width, height;
    setViewportFrom(region, width, height);
}

// Clears the strip, frames it and draws every cell as a normal one. The strip
// is the viewport afterwards.
void drawPaletteStrip() {
    useRegion(view.menuStrip);
    clearviewport();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(STRIP_COLOUR);
    rectangle(0, 0, ELEMENT_TYPES * view.paletteCellWidth + 2, view.paletteCellHeight + 2);
    for (int16_t type = 0; type < ELEMENT_TYPES; ++type)
        drawPaletteCell(type, NORMAL_FILL, NORMAL_SYMBOL);
}

void drawElementAtCursor(const SchemeElement& element) {
    useRegion(view.schemeArea);
    const PixelPoint at = gridToPixel(element.column, element.row);
    drawElementSymbol(element.type, element.orientation, int16_t(at.x), int16_t(at.y), view.scale,
                      0, element.colour);
}

// Keeps the cursor on a whole visible row after the scheme area got smaller.
void clampCursorRow() {
    int lastRow = int(view.firstRow) + int(view.visibleRows) - 1;
    if (lastRow < view.firstRow) lastRow = view.firstRow;
    if (editor.cursorRow > lastRow) editor.cursorRow = uint8_t(lastRow);
}

}  // namespace

void drawPaletteCell(int16_t type, int16_t fillColour, int16_t colour) {
    const int16_t ux = view.paletteUnitX;
    const int cx = view.paletteCellWidth * type + view.paletteHalfCellWidth + 1;
    const int cy = view.paletteHalfCellHeight + 1;
    setfillstyle(SOLID_FILL, fillColour);
    bar(cx - view.paletteHalfCellWidth, 1, cx + view.paletteHalfCellWidth,
        cy + view.paletteHalfCellHeight);
    drawElementSymbol(type, editor.paletteOrientation[type], int16_t(cx), int16_t(cy), ux,
                      fillColour, colour);
}

int16_t choosePaletteElement() {
    graphHelpLine("Рисование элемента:   ~Tab~повернуть   ~CR~выбрать   ~Esc~отменить"_cp);
    const ScreenRegion& strip = view.menuStrip;
    if (editor.elementMenuOn) {
        useRegion(strip);
    } else {
        useRegion(view.screen);
        const uint32_t size = imagesize(strip.left, strip.top, strip.right, strip.bottom);
        if (editor.paletteSave.size() < size) editor.paletteSave.resize(size);
        getimage(strip.left, strip.top, strip.right, strip.bottom, editor.paletteSave.data());
        drawPaletteStrip();
    }

    // A click on a cell chooses its symbol as Enter would: Right to it, Enter.
    // The wheel is Left and Right; the help line has its keys; a click below
    // the strip, or the right button, gives up as Esc. The pointer resting on
    // a cell names its symbol in the window title.
    auto cellAt = [&strip](int px, int py) {
        const int x = px - strip.left - 1;
        if (view.paletteCellWidth <= 0 || x < 0 || py < strip.top ||
            py > strip.top + view.paletteCellHeight + 2)
            return -1;
        const int type = x / view.paletteCellWidth;
        return type < ELEMENT_TYPES ? type : -1;
    };
    KeyFeed feed(
        [&cellAt](const InputEvent& e, std::vector<KeyCode>& keys) {
            if (graphHelpLineMouseKeys(e, keys)) return;
            if (e.kind == InputEvent::Kind::WHEEL) {
                for (int n = 0; n < e.wheelY; ++n) keys.push_back(KEY_LEFT);
                for (int n = 0; n > e.wheelY; --n) keys.push_back(KEY_RIGHT);
                return;
            }
            const int type = cellAt(e.x, e.y);
            if (outsideIsEsc(e, type >= 0, keys)) return;
            if (e.kind != InputEvent::Kind::CLICK || type < 0) return;
            const int steps =
                ((type - editor.paletteType) % ELEMENT_TYPES + ELEMENT_TYPES) % ELEMENT_TYPES;
            for (int n = 0; n < steps; ++n) keys.push_back(KEY_RIGHT);
            keys.push_back(KEY_ENTER);
            dropSecondPress();
        },
        [&cellAt](const InputEvent& e) {
            const int type = cellAt(e.x, e.y);
            if (type >= 0) {
                showPaletteHoverTitle(int16_t(type));
            } else {
                updatePaletteTitle();
            }
        });
    KeyCode key;
    do {
        drawPaletteCell(editor.paletteType, SELECTED_FILL, editor.drawColour);
        updatePaletteTitle();
        key = feed.next();
        drawPaletteCell(editor.paletteType, NORMAL_FILL, NORMAL_SYMBOL);
        int16_t& orientation = editor.paletteOrientation[editor.paletteType];
        switch (key) {
            case KEY_TAB:
                orientation = int16_t((orientation + 1) % 4);
                break;
            case KEY_LEFT:
                editor.paletteType =
                    int16_t((editor.paletteType + ELEMENT_TYPES - 1) % ELEMENT_TYPES);
                break;
            case KEY_RIGHT:
                editor.paletteType = int16_t((editor.paletteType + 1) % ELEMENT_TYPES);
                break;
            default:
                break;
        }
    } while (key != KEY_ENTER && key != KEY_ESC);

    useRegion(view.screen);
    if (!editor.elementMenuOn) putimage(strip.left, strip.top, editor.paletteSave.data(), COPY_PUT);
    return key == KEY_ENTER ? 1 : 0;
}

int16_t placeElement() {
    if (scheme.elementCount >= MAX_ELEMENTS) {
        graphErrorBox("Слишком много элементов"_cp);
        return 0;
    }
    int16_t index;
    if (findElementAt(editor.cursorColumn, editor.cursorRow, index)) {
        graphErrorBox("Дублирующий элемент"_cp);
        return 0;
    }
    if (!choosePaletteElement()) return 0;

    SchemeElement& element = scheme.elements[scheme.elementCount];
    element.type = uint8_t(editor.paletteType);
    element.orientation = uint8_t(editor.paletteOrientation[editor.paletteType]);
    element.colour = uint8_t(editor.drawColour);
    element.column = editor.cursorColumn;
    element.row = editor.cursorRow;
    ++scheme.elementCount;

    hideCursor();
    drawElementAtCursor(element);
    showCursor();
    return 1;
}

int16_t eraseElement() {
    int16_t index;
    if (!findElementAt(editor.cursorColumn, editor.cursorRow, index)) {
        graphErrorBox("Элемент отсутствует"_cp);
        return 0;
    }
    removeElement(index);
    // The card belongs to the element's grid point; it goes with the element.
    if (findCardAt(editor.cursorColumn, editor.cursorRow, index)) removeCard(index);
    redrawScheme();
    return 1;
}

void showElementMenu() {
    if (editor.elementMenuOn) return;
    editor.elementMenuOn = 1;
    destroyCursor();
    useRegion(view.schemeArea);
    clearviewport();
    drawPaletteStrip();
    view.schemeArea.top = int16_t(view.menuStrip.bottom + 1);
    setScale(view.scale);
    clampCursorRow();
    createCursor();
    redrawScheme();
}

void hideElementMenu() {
    if (!editor.elementMenuOn) return;
    editor.elementMenuOn = 0;
    destroyCursor();
    view.schemeArea.top = int16_t(view.statusArea.bottom + 1);
    setScale(view.scale);
    createCursor();
    redrawScheme();
}
