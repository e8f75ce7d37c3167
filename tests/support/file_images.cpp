#include "support/file_images.h"

#include <cassert>

std::string le16(int value) {
    return {char(value & 0xff), char((value >> 8) & 0xff)};
}

std::string textField(std::string_view text, size_t size) {
    assert(text.size() <= size);
    std::string field(text);
    field.resize(size, '\0');
    return field;
}

std::string registerBytes(const std::vector<RegisterRow>& rows, RegisterView view, int count) {
    assert(rows.size() <= 100);
    std::string bytes = le16(count < 0 ? int(rows.size()) : count) + le16(view.firstVisible) +
                        le16(view.cursor) + le16(36);
    for (const RegisterRow& row : rows) bytes += le16(row.id) + textField(row.name);
    bytes.resize(2308, '\0');
    return bytes;
}

std::string registerBytes(const StationTable& table) {
    std::string bytes =
        le16(table.count) + le16(table.firstVisible) + le16(table.cursor) + le16(table.visibleRows);
    for (const StationRecord& row : table.rows)
        bytes += le16(row.id) + std::string(row.name, row.name + 21);
    return bytes;
}

std::string schemeBytes(const Scheme& s) {
    std::string bytes = le16(s.elementCount);
    for (int i = 0; i < s.elementCount; ++i) {
        const SchemeElement& e = s.elements[i];
        bytes += {char(e.type), char(e.orientation), char(e.colour), char(e.column), char(e.row)};
    }
    bytes += le16(s.lineCount);
    for (int i = 0; i < s.lineCount; ++i) {
        const SchemeLine& l = s.lines[i];
        bytes += {char(l.kind), char(l.colour),  char(l.column1),
                  char(l.row1), char(l.column2), char(l.row2)};
    }
    bytes += le16(s.labelCount);
    for (int i = 0; i < s.labelCount; ++i) {
        const SchemeLabel& b = s.labels[i];
        bytes += {char(b.direction), char(b.colour), char(b.column), char(b.row)};
        bytes += std::string(b.text, b.text + 21);
    }
    bytes += le16(s.cardCount);
    for (int i = 0; i < s.cardCount; ++i) {
        const ElementCard& c = s.cards[i];
        bytes += {char(c.point.column), char(c.point.row)};
        for (const auto& line : c.textLines) bytes += std::string(line, line + 21);
    }
    return bytes;
}

std::string firstDifference(const std::string& got, const std::string& expected) {
    if (got == expected) return {};
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const auto hex = [at](const std::string& bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (size_t i = at; i < bytes.size() && i < at + 24; ++i) {
            text += digits[uint8_t(bytes[i]) >> 4];
            text += digits[uint8_t(bytes[i]) & 15];
            text += ' ';
        }
        return text;
    };
    return "differ at byte " + std::to_string(at) + " of " + std::to_string(got.size()) +
           " (expected " + std::to_string(expected.size()) + "): got " + hex(got) + "| expected " +
           hex(expected);
}
