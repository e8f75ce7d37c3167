#include "export/cards_csv.h"

#include <cstring>

#include "export/export_text.h"
#include "scheme/scheme.h"

namespace {

// A field is quoted when it holds a comma, a quote or a line break, and its
// quotes are doubled.
void appendField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string csvField(const std::string& field) {
    std::string out;
    appendField(out, field);
    return out;
}

std::string cardsCsv() {
    std::string out = "column,row,type";
    for (int i = 1; i <= CARD_LINES; ++i) out += ",line" + std::to_string(i);
    out += "\r\n";
    for (int c = 0; c < scheme.cardCount; ++c) {
        const ElementCard& card = scheme.cards[c];
        int16_t index = 0;
        const bool element = findElementAt(card.point.column, card.point.row, index);
        out += std::to_string(card.point.column) + "," + std::to_string(card.point.row) + ",";
        if (element) out += std::to_string(scheme.elements[index].type);
        for (const char* line : card.textLines) {
            out += ',';
            // A line read from a file need not end within its field.
            appendField(out,
                        shownTextUtf8(std::string_view(line, strnlen(line, TEXT_FIELD_SIZE - 1))));
        }
        out += "\r\n";
    }
    return out;
}
