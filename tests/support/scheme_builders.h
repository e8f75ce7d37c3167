#pragma once
// Schemes built record by record in tests, and the fixture of the tests that
// draw or export one. Each builder appends one record, its fields in the
// order the record holds them, to the scheme in memory (or the one given
// last) and gives the record back for a test that sets more of it. Texts are
// code page 866 and fill their field up to its 21 bytes: a text of 21 bytes
// has no zero after it, as in old files.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "scheme/scheme.h"
#include "support/test_support.h"

inline void clearScheme(Scheme& s = scheme) {
    s.elementCount = s.lineCount = s.labelCount = s.cardCount = 0;
}

inline SchemeElement& addSchemeElement(uint8_t type, uint8_t orientation, uint8_t colour,
                                       uint8_t column, uint8_t row, Scheme& s = scheme) {
    return s.elements[s.elementCount++] = {type, orientation, colour, column, row};
}

inline SchemeLine& addSchemeLine(uint8_t kind, uint8_t colour, uint8_t c1, uint8_t r1, uint8_t c2,
                                 uint8_t r2, Scheme& s = scheme) {
    return s.lines[s.lineCount++] = {kind, colour, c1, r1, c2, r2};
}

inline SchemeLabel& addSchemeLabel(uint8_t direction, uint8_t colour, uint8_t column, uint8_t row,
                                   const char* text, Scheme& s = scheme) {
    SchemeLabel& l = s.labels[s.labelCount++];
    l = {direction, colour, column, row, {}};
    std::memcpy(l.text, text, std::min(std::strlen(text), size_t(TEXT_FIELD_SIZE)));
    return l;
}

// A card at the element's point with these lines, the rest empty.
inline ElementCard& addSchemeCard(uint8_t column, uint8_t row,
                                  const std::vector<std::string>& lines = {}, Scheme& s = scheme) {
    ElementCard& c = s.cards[s.cardCount++];
    std::memset(&c, 0, sizeof c);
    c.point = {column, row};
    for (size_t i = 0; i < lines.size() && i < CARD_LINES; ++i)
        std::memcpy(c.textLines[i], lines[i].data(),
                    std::min<size_t>(lines[i].size(), TEXT_FIELD_SIZE));
    return c;
}

// A system test on an empty scheme. Graphics that the test opened are closed
// after it, and the adapter it chose (SUBSTATIONS_ADAPTER) is forgotten.
class SchemeTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        clearScheme();
    }
    void TearDown() override {
        if (graphicsActive()) closegraph();
        unsetenv("SUBSTATIONS_ADAPTER");
        SystemTest::TearDown();
    }
};
