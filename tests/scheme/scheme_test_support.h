#pragma once
// Small builders for schemes in tests: each appends one record to the open
// scheme.
#include <cstring>

#include "scheme/scheme.h"

inline void clearScheme() {
    scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
}

inline void addElement(uint8_t column, uint8_t row, uint8_t type = 0) {
    scheme.elements[scheme.elementCount++] = SchemeElement{type, 0, 15, column, row};
}

inline void addLine(uint8_t c1, uint8_t r1, uint8_t c2, uint8_t r2, uint8_t kind = LINE_KIND_LINE,
                    uint8_t colour = 15) {
    scheme.lines[scheme.lineCount++] = SchemeLine{kind, colour, c1, r1, c2, r2};
}

inline void addLabel(uint8_t column, uint8_t row, const char* text = "") {
    SchemeLabel& label = scheme.labels[scheme.labelCount++];
    label = SchemeLabel{0, 15, column, row, {}};
    std::strncpy(label.text, text, TEXT_FIELD_SIZE - 1);
}

inline void addCard(uint8_t column, uint8_t row) {
    ElementCard& card = scheme.cards[scheme.cardCount++];
    std::memset(&card, 0, sizeof card);
    card.point = GridPoint{column, row};
}
