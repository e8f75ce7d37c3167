// Popup windows of the graphics screen.
//
// A window copies the screen rectangle it is about to cover into a heap
// image, draws its frame and title over it and then makes its inside the
// viewport; everything written into the window is clipped there. Closing
// puts the copy back in copy mode, so the screen underneath is given back
// pixel for pixel and nothing below a popup is ever redrawn for it. Windows
// are a stack linked through their `previous` fields.
//
// The text grid: with a cell width cw and a row height rh, cell (c, r) spans
// x from (c - 1) * cw to c * cw - 1 and y from (r - 1) * rh + 1 to r * rh;
// text stands left-justified with its bottom on y = r * rh.
#include "graphui/graph_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

GraphWindow* current = nullptr;

// Measured from "H" in the style current when a window opens or becomes
// current again; the default font at size 1 gives 8, 8 and 10.
int16_t cellWidth = 8;
int16_t cellHeight = 8;
int16_t rowHeight = 10;

void measureCells() {
    cellWidth = textwidth("H");
    cellHeight = textheight("H");
    rowHeight = int16_t(cellHeight * 5 / 4);
}

int16_t rowTop(int r) {
    return int16_t(r * rowHeight - rowHeight + 1);
}
int16_t rowBottom(int r) {
    return int16_t(r * rowHeight);
}

// The width and height of the current viewport, which is the inside of the
// current window.
void viewportSize(int& width, int& height) {
    ScreenRegion v;
    getviewsettings(&v);
    width = v.right - v.left;
    height = v.bottom - v.top;
}

int clampTo(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

// Inverts a rectangle of the viewport through a temporary image. Without
// memory for the image nothing happens, so a second call that would take
// the highlight away again does nothing either.
void invertRectangle(int left, int top, int right, int bottom) {
    void* image = std::malloc(imagesize(left, top, right, bottom));
    if (image == nullptr) return;
    getimage(left, top, right, bottom, image);
    putimage(left, top, image, NOT_PUT);
    std::free(image);
}

// Writes `text` over the cells from the cursor, clearing them and `cells`
// cells in all (the text's own cells and one more as a rule).
void writeCells(const char* text, int cells) {
    const int c = current->cursorColumn, r = current->cursorRow;
    setfillstyle(SOLID_FILL, current->fillColour);
    setcolor(current->textColour);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    bar((c - 1) * cellWidth, rowTop(r), (c - 1 + cells) * cellWidth - 1, rowBottom(r));
    outtextxy((c - 1) * cellWidth, rowBottom(r), text);
}

}  // namespace

int16_t openGraphWindow(int16_t columns, int16_t rows, const char* title, int16_t frameColour,
                        int16_t borderColour, int16_t fillColour, int16_t textColour) {
    auto* window = new (std::nothrow) GraphWindow{};
    if (window == nullptr) return 0;

    getviewsettings(&window->savedViewport);
    const ScreenRegion& view = window->savedViewport;
    const int ax = view.left + getx(), ay = view.top + gety();
    const int maxX = getmaxx(), maxY = getmaxy();

    measureCells();
    const int w = columns * cellWidth;
    const int h = rows * rowHeight + cellHeight / 4;

    window->textColour = textColour;
    window->fillColour = fillColour;
    window->cursorColumn = 1;
    window->cursorRow = 1;
    TextSettings text;
    gettextsettings(&text);
    window->font = text.font;
    window->charSize = text.charSize;

    int left = ax, right = ax + w;
    if (text.horiz == CENTER_TEXT) left = ax - w / 2, right = ax + w / 2;
    if (text.horiz == RIGHT_TEXT) left = ax - w, right = ax;
    int top = ay - h, bottom = ay;
    if (text.vert == CENTER_TEXT) top = ay - h / 2, bottom = ay + h / 2;
    if (text.vert == TOP_TEXT) top = ay, bottom = ay + h;

    // Both rectangles are cut at the screen's edges. Each edge is held on
    // the screen, so a window anchored wholly off it still has a (thin)
    // rectangle that the viewport accepts.
    const int insideLeft = clampTo(left, 0, maxX), insideRight = clampTo(right, 0, maxX);
    const int insideTop = clampTo(top, 0, maxY), insideBottom = clampTo(bottom, 0, maxY);
    window->outerLeft = int16_t(clampTo(left - cellWidth, 0, maxX));
    window->outerTop = int16_t(clampTo(top - cellWidth, 0, maxY));
    window->outerRight = int16_t(clampTo(right + cellWidth, 0, maxX));
    window->outerBottom = int16_t(clampTo(bottom + cellWidth, 0, maxY));

    setviewport(0, 0, maxX, maxY, 1);
    window->savedImage = std::malloc(
        imagesize(window->outerLeft, window->outerTop, window->outerRight, window->outerBottom));
    if (window->savedImage == nullptr) {
        setviewport(view.left, view.top, view.right, view.bottom, view.clip);
        moveto(ax - view.left, ay - view.top);
        delete window;
        return 0;
    }
    getimage(window->outerLeft, window->outerTop, window->outerRight, window->outerBottom,
             window->savedImage);

    // The frame, drawn in thin solid lines whatever the caller had set.
    LineSettings lines;
    getlinesettings(&lines);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setviewport(window->outerLeft, window->outerTop, window->outerRight, window->outerBottom, 1);
    const int W = window->outerRight - window->outerLeft,
              H = window->outerBottom - window->outerTop;
    setfillstyle(SOLID_FILL, frameColour);
    bar(0, 0, W, H);
    setcolor(borderColour);
    rectangle(cellWidth / 2, cellHeight / 2, W - cellWidth / 2, H - cellHeight / 2);
    const int gap = int(std::strlen(title)) * cellWidth / 2;
    setcolor(frameColour);
    line(W / 2 - gap, cellHeight / 2, W / 2 + gap, cellHeight / 2);
    setcolor(borderColour);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(W / 2, cellHeight / 2, title);
    setlinestyle(lines.style, lines.pattern, lines.thickness);

    setfillstyle(SOLID_FILL, fillColour);
    setcolor(textColour);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    setviewport(insideLeft, insideTop, insideRight, insideBottom, 1);
    bar(0, 0, insideRight - insideLeft, insideBottom - insideTop);

    window->insideLeft = int16_t(insideLeft);
    window->insideTop = int16_t(insideTop);
    window->insideRight = int16_t(insideRight);
    window->insideBottom = int16_t(insideBottom);
    window->previous = current;
    current = window;
    return 1;
}

int16_t closeGraphWindow() {
    GraphWindow* window = current;
    if (window == nullptr) return 0;
    current = window->previous;

    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    putimage(window->outerLeft, window->outerTop, window->savedImage, COPY_PUT);
    std::free(window->savedImage);
    const ScreenRegion& view = window->savedViewport;
    setviewport(view.left, view.top, view.right, view.bottom, view.clip);
    delete window;

    if (current != nullptr) {
        settextstyle(current->font, HORIZ_DIR, current->charSize);
        settextjustify(LEFT_TEXT, BOTTOM_TEXT);
        setfillstyle(SOLID_FILL, current->fillColour);
        setcolor(current->textColour);
        measureCells();
    }
    return 1;
}

void setWindowCursor(int16_t column, int16_t row) {
    current->cursorColumn = uint8_t(column);
    current->cursorRow = uint8_t(row);
}
int16_t windowCursorColumn() {
    return current->cursorColumn;
}
int16_t windowCursorRow() {
    return current->cursorRow;
}

void setWindowFillColour(int16_t colour) {
    current->fillColour = colour;
}
void setWindowTextColour(int16_t colour) {
    current->textColour = colour;
    setcolor(colour);
}
int16_t windowFillColour() {
    return current->fillColour;
}
int16_t windowTextColour() {
    return current->textColour;
}

void writeAtCursor(const char* text) {
    const int n = int(std::strlen(text));
    writeCells(text, n + 1);
    current->cursorColumn = uint8_t(current->cursorColumn + n);
}

void writeCentredRow(const char* text) {
    const int r = current->cursorRow;
    int width, height;
    viewportSize(width, height);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    setfillstyle(SOLID_FILL, current->fillColour);
    setcolor(current->textColour);
    bar(0, rowTop(r), width, rowBottom(r));
    outtextxy(width / 2, rowBottom(r), text);
}

void writeLinesAtCursor(const char* text) {
    const int16_t column = current->cursorColumn;
    std::string line;
    for (const char* p = text;; ++p) {
        if (*p != '\n' && *p != '\0') {
            line += *p;
            continue;
        }
        writeAtCursor(line.c_str());
        setWindowCursor(column, int16_t(current->cursorRow + 1));
        line.clear();
        if (*p == '\0') break;
    }
}

void invertCursorRow() {
    const int r = current->cursorRow;
    int width, height;
    viewportSize(width, height);
    invertRectangle(cellWidth / 2, rowTop(r), width - cellWidth / 2, rowBottom(r) - 1);
}

int16_t windowRowAtPixel(int x, int y) {
    if (current == nullptr || rowHeight <= 0) return 0;
    if (x < current->insideLeft || x > current->insideRight || y < current->insideTop ||
        y > current->insideBottom)
        return 0;
    // Row r covers rowTop(r) to rowBottom(r) of the inside.
    const int r = (y - current->insideTop + rowHeight - 1) / rowHeight;
    return int16_t(r < 1 ? 1 : r);
}

PixelPlace placeInWindow(int x, int y) {
    const GraphWindow* w = current;
    if (w == nullptr || x < w->outerLeft || x > w->outerRight || y < w->outerTop ||
        y > w->outerBottom)
        return PixelPlace::OUTSIDE;
    if (x >= w->insideLeft && x <= w->insideRight && y >= w->insideTop && y <= w->insideBottom)
        return PixelPlace::INSIDE;
    return PixelPlace::FRAME;
}

const GraphWindow* currentGraphWindow() {
    return current;
}

void moveToCell(int16_t column, int16_t row) {
    moveto((column - 1) * cellWidth, rowBottom(row));
}

void setViewportFrom(const ScreenRegion& region, int16_t& width, int16_t& height) {
    setviewport(region.left, region.top, region.right, region.bottom, region.clip);
    width = int16_t(region.right - region.left);
    height = int16_t(region.bottom - region.top);
}

void setTextSettingsFrom(const TextSettings& settings) {
    settextstyle(settings.font, settings.direction, settings.charSize);
    settextjustify(settings.horiz, settings.vert);
}

void fillWindowInside() {
    int width, height;
    viewportSize(width, height);
    setfillstyle(SOLID_FILL, current->fillColour);
    bar(0, 0, width, height);
}

void invertCursorCells(int16_t count) {
    const int c = current->cursorColumn, r = current->cursorRow;
    const int left = (c - 1) * cellWidth;
    invertRectangle(left, rowTop(r) + 1, left + count * cellWidth, rowBottom(r));
}

// A field of `width` cells (0: as wide as the text, at most 100) at the
// cursor; longer text is cut at the field's end.
void writeFieldAtCursor(int16_t width, const char* format, ...) {
    constexpr int LONGEST_FIELD = 100;
    char text[LONGEST_FIELD + 1];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);
    int n = width == 0 ? int(std::strlen(text)) : std::min<int>(width, LONGEST_FIELD);
    n = std::max(n, 0);
    text[std::min<size_t>(size_t(n), std::strlen(text))] = '\0';
    writeCells(text, n + 1);
    current->cursorColumn = uint8_t(current->cursorColumn + n);
}

int16_t windowCellWidth() {
    return cellWidth;
}
int16_t windowCellHeight() {
    return cellHeight;
}
int16_t windowRowHeight() {
    return rowHeight;
}
