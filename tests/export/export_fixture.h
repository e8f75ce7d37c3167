#pragma once
// The export's tests: a scheme test (an empty scheme, a fresh temporary
// folder as the current directory) and a small substation drawn the way the
// editor's users draw them: two bus sections with feeders between them,
// every symbol type in several orientations, slanted lines, and labels in
// both directions, some of them where a view's edge cuts them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

class ExportTest : public SchemeTest {
  protected:
    static void buildSubstation() {
        clearScheme();
        addSchemeLine(LINE_KIND_LINE, 11, 1, 1, 70, 45);
        addSchemeLine(LINE_KIND_LINE, 13, 2, 44, 69, 2);
        for (int i = 0; i < 22; ++i) {
            const uint8_t c = uint8_t(5 + 3 * i);
            addSchemeLine(LINE_KIND_LINE, uint8_t(1 + i % 14), c, 6, c, 30);
            addSchemeElement(uint8_t(i), uint8_t(i % 4), uint8_t(14 - i % 3), c,
                             uint8_t(10 + (i % 3) * 5));
            addSchemeElement(uint8_t(21 - i), uint8_t((i + 1) % 4), uint8_t(10 + i % 4), c, 24);
            addSchemeElement(uint8_t(i), uint8_t((i + 2) % 4), 9, uint8_t(c + 1), 36);
            if (i % 3 == 0) addSchemeLabel(1, 7, uint8_t(c - 1), 29, "Ф-10"_cp);
        }
        addSchemeLine(LINE_KIND_BUS, 12, 3, 6, 70, 6);
        addSchemeLine(LINE_KIND_BUS, 4, 3, 30, 70, 30);
        addSchemeLine(LINE_KIND_BUS, 12, 40, 6, 40, 30);  // the section tie
        addSchemeLabel(0, 15, 2, 5, "1 с.ш. 10 кВ"_cp);
        addSchemeLabel(0, 15, 36, 29, "2 с.ш. 10 кВ"_cp);  // runs across a view's right edge
        addSchemeLabel(0, 14, 30, 42, "Т-1 ТМ-630/10"_cp);
        addSchemeLabel(1, 10, 45, 40, "ВЛ-35"_cp);
        addSchemeLabel(0, 3, 60, 45, "0123456789ABCDEFGHIJK");  // fills the field, no end
        addSchemeCard(5, 10, {"ВМП-10"_cp, "630 А"_cp});
    }

    // Writes the scheme in memory to a file of the folder.
    void saveSchemeAs(const std::string& name) {
        std::vector<uint8_t> bytes(MAX_SCHEME_FILE_SIZE);
        const int length = encodeScheme(scheme, bytes.data());
        writeFile(name, std::string(reinterpret_cast<const char*>(bytes.data()), size_t(length)));
    }
};
