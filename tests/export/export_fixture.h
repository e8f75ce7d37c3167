#pragma once
// The export's tests: a system test (a fresh temporary folder as the current
// directory) and a small substation drawn the way the editor's users draw
// them: two bus sections with feeders between them, every symbol type in
// several orientations, slanted lines, and labels in both directions, some
// of them where a view's edge cuts them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"
#include "support/test_support.h"

// A UTF-8 literal as the std::string that the exported files hold.
class ExportTest : public SystemTest {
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

    static void clearScheme() {
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
    }
    static void addElement(uint8_t type, uint8_t orientation, uint8_t colour, uint8_t column,
                           uint8_t row) {
        scheme.elements[scheme.elementCount++] = {type, orientation, colour, column, row};
    }
    static void addLine(uint8_t kind, uint8_t colour, uint8_t c1, uint8_t r1, uint8_t c2,
                        uint8_t r2) {
        scheme.lines[scheme.lineCount++] = {kind, colour, c1, r1, c2, r2};
    }
    static void addLabel(uint8_t direction, uint8_t colour, uint8_t column, uint8_t row,
                         const char* text) {
        SchemeLabel& l = scheme.labels[scheme.labelCount++];
        l = {direction, colour, column, row, {}};
        std::strncpy(l.text, text, sizeof l.text);
    }
    static void addCard(uint8_t column, uint8_t row, std::vector<std::string> lines) {
        ElementCard& c = scheme.cards[scheme.cardCount++];
        std::memset(&c, 0, sizeof c);
        c.point = {column, row};
        for (size_t i = 0; i < lines.size() && i < CARD_LINES; ++i)
            std::memcpy(c.textLines[i], lines[i].data(),
                        std::min<size_t>(lines[i].size(), TEXT_FIELD_SIZE));
    }

    static void buildSubstation() {
        clearScheme();
        addLine(LINE_KIND_LINE, 11, 1, 1, 70, 45);
        addLine(LINE_KIND_LINE, 13, 2, 44, 69, 2);
        for (int i = 0; i < 22; ++i) {
            const uint8_t c = uint8_t(5 + 3 * i);
            addLine(LINE_KIND_LINE, uint8_t(1 + i % 14), c, 6, c, 30);
            addElement(uint8_t(i), uint8_t(i % 4), uint8_t(14 - i % 3), c,
                       uint8_t(10 + (i % 3) * 5));
            addElement(uint8_t(21 - i), uint8_t((i + 1) % 4), uint8_t(10 + i % 4), c, 24);
            addElement(uint8_t(i), uint8_t((i + 2) % 4), 9, uint8_t(c + 1), 36);
            if (i % 3 == 0) addLabel(1, 7, uint8_t(c - 1), 29, "Ф-10"_cp);
        }
        addLine(LINE_KIND_BUS, 12, 3, 6, 70, 6);
        addLine(LINE_KIND_BUS, 4, 3, 30, 70, 30);
        addLine(LINE_KIND_BUS, 12, 40, 6, 40, 30);  // the section tie
        addLabel(0, 15, 2, 5, "1 с.ш. 10 кВ"_cp);
        addLabel(0, 15, 36, 29, "2 с.ш. 10 кВ"_cp);  // runs across a view's right edge
        addLabel(0, 14, 30, 42, "Т-1 ТМ-630/10"_cp);
        addLabel(1, 10, 45, 40, "ВЛ-35"_cp);
        addLabel(0, 3, 60, 45, "0123456789ABCDEFGHIJK");  // fills the field, no end
        addCard(5, 10, {"ВМП-10"_cp, "630 А"_cp});
    }

    // Writes the scheme in memory to a file of the folder.
    void saveSchemeAs(const std::string& name) {
        std::vector<uint8_t> bytes(MAX_SCHEME_FILE_SIZE);
        const int length = encodeScheme(scheme, bytes.data());
        writeFile(name, std::string(reinterpret_cast<const char*>(bytes.data()), size_t(length)));
    }
};
