#include "demo_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void refuse(const char* what, int column, int row) {
    std::fprintf(stderr, "make_demo: %s at column %d, row %d\n", what, column, row);
    std::exit(1);
}

uint8_t gridValue(int value, int column, int row) {
    if (value < 1 || value > 254) refuse("grid point outside the grid", column, row);
    return uint8_t(value);
}

void copyField(char* field, const char* text, int column, int row) {
    if (std::strlen(text) >= TEXT_FIELD_SIZE) refuse("text longer than 20 characters", column, row);
    std::memset(field, 0, TEXT_BUFFER_SIZE);
    std::memcpy(field, text, std::strlen(text));
}

void addLine(uint8_t kind, uint8_t colour, int column1, int row1, int column2, int row2) {
    if (scheme.lineCount == MAX_LINES) refuse("too many lines", column1, row1);
    if (column1 == column2 && row1 == row2) refuse("line of one point", column1, row1);
    int16_t index = 0;
    if (lineExists(int16_t(column1), int16_t(row1), int16_t(column2), int16_t(row2), kind, index))
        refuse("line drawn twice", column1, row1);
    scheme.lines[scheme.lineCount++] = {kind,
                                        colour,
                                        gridValue(column1, column1, row1),
                                        gridValue(row1, column1, row1),
                                        gridValue(column2, column2, row2),
                                        gridValue(row2, column2, row2)};
}

void addLabel(uint8_t direction, uint8_t colour, int column, int row, const char* text) {
    int16_t index = 0;
    if (scheme.labelCount == MAX_LABELS) refuse("too many labels", column, row);
    if (findLabelAt(int16_t(column), int16_t(row), index)) refuse("two labels", column, row);
    SchemeLabel& l = scheme.labels[scheme.labelCount];
    l = {direction, colour, gridValue(column, column, row), gridValue(row, column, row), {}};
    copyField(l.text, text, column, row);
    ++scheme.labelCount;
}

}  // namespace

void beginScheme() {
    scheme.elementCount = 0;
    scheme.lineCount = 0;
    scheme.labelCount = 0;
    scheme.cardCount = 0;
}

void element(uint8_t type, uint8_t orientation, uint8_t colour, int column, int row) {
    int16_t index = 0;
    if (scheme.elementCount == MAX_ELEMENTS) refuse("too many elements", column, row);
    if (findElementAt(int16_t(column), int16_t(row), index)) refuse("two elements", column, row);
    scheme.elements[scheme.elementCount++] = {
        type, orientation, colour, gridValue(column, column, row), gridValue(row, column, row)};
}

void line(uint8_t colour, int column1, int row1, int column2, int row2) {
    addLine(LINE_KIND_LINE, colour, column1, row1, column2, row2);
}

void bus(uint8_t colour, int column1, int row1, int column2, int row2) {
    addLine(LINE_KIND_BUS, colour, column1, row1, column2, row2);
}

void label(uint8_t colour, int column, int row, const char* text) {
    addLabel(0, colour, column, row, text);
}

void verticalLabel(uint8_t colour, int column, int row, const char* text) {
    addLabel(1, colour, column, row, text);
}

void card(int column, int row, std::initializer_list<const char*> lines) {
    int16_t index = 0;
    if (!findElementAt(int16_t(column), int16_t(row), index))
        refuse("card without an element", column, row);
    if (findCardAt(int16_t(column), int16_t(row), index)) refuse("two cards", column, row);
    if (scheme.cardCount == MAX_CARDS) refuse("too many cards", column, row);
    if (lines.size() > CARD_LINES) refuse("card of more than 20 lines", column, row);
    ElementCard& c = scheme.cards[scheme.cardCount];
    c.point = {uint8_t(column), uint8_t(row)};
    int i = 0;
    for (const char* text : lines) copyField(c.textLines[i++], text, column, row);
    for (; i < CARD_LINES; ++i) std::memset(c.textLines[i], 0, TEXT_BUFFER_SIZE);
    ++scheme.cardCount;
}
