// The popup stack. Each popup keeps the console state from before it opened
// and, usually, a copy of the cells it covers; closing gives back both, so
// nothing beneath a popup is ever redrawn.
#include "textui/popup.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

FrameStyle popupFrameStyle = FRAME_SINGLE;
PopupPlacement popupPlacement = 0x11;
TextWindow* topWindow = nullptr;

// Where the inner area starts along one axis: at the cursor, centred on it,
// or ending at it. Placements other than 1 and 2 start at the cursor.
int placeStart(int cursor, int size, int placement) {
    switch (placement) {
        case 1:
            return cursor - size / 2;
        case 2:
            return cursor - size + 1;
        default:
            return cursor;
    }
}

}  // namespace

void setPopupFrameStyle(FrameStyle style) {
    popupFrameStyle = style;
}
FrameStyle getPopupFrameStyle() {
    return popupFrameStyle;
}
void setPopupPlacement(PopupPlacement placement) {
    popupPlacement = placement;
}
PopupPlacement getPopupPlacement() {
    return popupPlacement;
}

int16_t openTextWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t flags,
                       const char* title, uint8_t frameAttr, uint8_t titleAttr, uint8_t innerAttr) {
    int leftSide = popupFrameStyle & 3;
    int topSide = (popupFrameStyle >> 2) & 3;
    int rightSide = (popupFrameStyle >> 4) & 3;
    int bottomSide = (popupFrameStyle >> 6) & 3;
    const ConsoleState state = consoleState();
    bool showTitle = title != nullptr && title[0] != '\0';

    // Side by side: a side without a free cell beyond the inner area is
    // dropped and the inner area pulled to the screen's edge.
    int innerLeft = left, innerTop = top, innerRight = right, innerBottom = bottom;
    int outerLeft, outerTop, outerRight, outerBottom;
    if (innerLeft < 2) {
        innerLeft = outerLeft = 1;
        leftSide = 0;
    } else {
        outerLeft = leftSide != 0 ? innerLeft - 1 : innerLeft;
    }
    if (innerTop < 2) {
        innerTop = outerTop = 1;
        topSide = 0;
        showTitle = false;
    } else {
        outerTop = topSide != 0 ? innerTop - 1 : innerTop;
        if (topSide == 0) showTitle = false;
    }
    if (innerRight > state.screenWidth - 1) {
        innerRight = outerRight = state.screenWidth;
        rightSide = 0;
    } else {
        outerRight = rightSide != 0 ? innerRight + 1 : innerRight;
    }
    if (innerBottom > state.screenHeight - 1) {
        innerBottom = outerBottom = state.screenHeight;
        bottomSide = 0;
    } else {
        outerBottom = bottomSide != 0 ? innerBottom + 1 : innerBottom;
    }
    // An inner area turned inside out, or off the screen, can't be shown.
    if (innerLeft > innerRight || innerTop > innerBottom) return 0;

    auto* window = new (std::nothrow) TextWindow{};
    if (window == nullptr) return 0;
    window->flags = flags;
    window->state = state;
    window->left = uint8_t(outerLeft);
    window->top = uint8_t(outerTop);
    window->right = uint8_t(outerRight);
    window->bottom = uint8_t(outerBottom);
    window->saved = nullptr;
    if (flags & WINDOW_SAVES_SCREEN) {
        const size_t cells =
            size_t(outerRight - outerLeft + 1) * size_t(outerBottom - outerTop + 1);
        window->saved = static_cast<TextCell*>(std::malloc(cells * sizeof(TextCell)));
        if (window->saved == nullptr) {
            delete window;
            return 0;
        }
        consoleReadRect(outerLeft, outerTop, outerRight, outerBottom, window->saved);
    }

    consoleSetWindow(outerLeft, outerTop, outerRight, outerBottom);
    consoleSetAttribute(innerAttr);
    if (!(flags & WINDOW_NOT_CLEARED)) consoleClear();

    const FrameStyle keptFrameStyle = getWindowFrameStyle();
    consoleSetAttribute(frameAttr);
    setWindowFrameStyle(FrameStyle(bottomSide * 64 + rightSide * 16 + topSide * 4 + leftSide));
    drawWindowFrame();  // a frame that could not be drawn still leaves a usable popup
    setWindowFrameStyle(keptFrameStyle);

    if (showTitle) {
        consoleSetAttribute(titleAttr);
        printWindowTitle(title);
    }

    consoleSetWindow(innerLeft, innerTop, innerRight, innerBottom);
    consoleSetAttribute(innerAttr);

    if (flags & WINDOW_NOT_KEPT) {
        std::free(window->saved);
        delete window;
    } else {
        window->previous = topWindow;
        topWindow = window;
    }
    return 1;
}

int16_t openTextWindowAtCursor(int16_t width, int16_t height, const char* title, uint8_t frameAttr,
                               uint8_t titleAttr, uint8_t innerAttr) {
    const int x = cursorScreenColumn();
    const int y = cursorScreenRow();
    const int left = placeStart(x, width, popupPlacement & 0x0F);
    const int top = placeStart(y, height, popupPlacement >> 4);
    return openTextWindow(int16_t(left), int16_t(top), int16_t(left + width - 1),
                          int16_t(top + height - 1), WINDOW_SAVES_SCREEN, title, frameAttr,
                          titleAttr, innerAttr);
}

int16_t closeTextWindow() {
    TextWindow* window = topWindow;
    if (window == nullptr) return 0;
    if ((window->flags & WINDOW_SAVES_SCREEN) && window->saved != nullptr) {
        consoleWriteRect(window->left, window->top, window->right, window->bottom, window->saved);
    }
    restoreConsoleState(window->state);
    topWindow = window->previous;
    std::free(window->saved);
    delete window;
    return 1;
}

void restoreConsoleState(const ConsoleState& state) {
    consoleSelectMode(state.textMode);
    consoleSetWindow(state.windowLeft, state.windowTop, state.windowRight, state.windowBottom);
    consoleSetAttribute(state.attribute);
    consoleGoto(state.cursorColumn, state.cursorRow);
}

const TextWindow* topTextWindow() {
    return topWindow;
}

CellPlace placeInTopWindow(int column, int row) {
    const TextWindow* w = topWindow;
    if (w == nullptr || column < w->left || column > w->right || row < w->top || row > w->bottom)
        return CellPlace::OUTSIDE;
    // The inner area is the console window the popup left behind it; a
    // dropped side leaves no frame cell there.
    const ConsoleState s = consoleState();
    if (column >= s.windowLeft && column <= s.windowRight && row >= s.windowTop &&
        row <= s.windowBottom)
        return CellPlace::INSIDE;
    return CellPlace::FRAME;
}
