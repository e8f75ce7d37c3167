#include "export/cards_csv.h"

#include <cstring>

#include "editor/editor_title.h"
#include "export/export_text.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"

namespace {

// A field is quoted when it holds the separator, a quote or a line break,
// and its quotes are doubled.
void appendField(std::string& out, const std::string& field, char separator) {
    const char special[] = {separator, '"', '\r', '\n', 0};
    if (field.find_first_of(special) == std::string::npos) {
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

bool startsFormula(const std::string& field) {
    return !field.empty() && std::strchr("=+-@\t\r", field[0]) != nullptr;
}

}  // namespace

std::vector<std::string> cardHeader(const std::vector<std::string>& front) {
    std::vector<std::string> header = front;
    for (const char8_t* name : {u8"Столбец", u8"Строка", u8"Тип", u8"Элемент"})
        header.push_back(u8s(name));
    for (int i = 1; i <= CARD_LINES; ++i) header.push_back(u8s(u8"Текст ") + std::to_string(i));
    return header;
}

void appendCardRows(CardTable& table, const std::vector<std::string>& front) {
    for (int c = 0; c < scheme.cardCount; ++c) {
        const ElementCard& card = scheme.cards[c];
        int16_t index = 0;
        const bool element = findElementAt(card.point.column, card.point.row, index);
        std::vector<std::string> row = front;
        row.push_back(std::to_string(card.point.column));
        row.push_back(std::to_string(card.point.row));
        row.push_back(element ? std::to_string(scheme.elements[index].type) : "");
        row.push_back(element ? elementName(scheme.elements[index].type) : "");
        // A line read from a file need not end within its field.
        for (const char* line : card.textLines)
            row.push_back(
                shownTextUtf8(std::string_view(line, strnlen(line, TEXT_FIELD_SIZE - 1))));
        table.push_back(std::move(row));
    }
}

std::vector<bool> cardNumberColumns(size_t front, bool numberedFront) {
    std::vector<bool> numbers(front + 4 + CARD_LINES, false);
    if (front > 0) numbers[0] = numberedFront;
    numbers[front] = numbers[front + 1] = numbers[front + 2] = true;
    return numbers;
}

CardTable schemeCardTable() {
    CardTable table{cardHeader()};
    appendCardRows(table);
    return table;
}

std::string csvText(const CardTable& table, CardsForm form) {
    const bool excel = form == CardsForm::CsvExcel;
    const char separator = excel ? ';' : ',';
    std::string out = excel ? "\xEF\xBB\xBF" : "";
    for (const std::vector<std::string>& row : table) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += separator;
            appendField(out, excel && startsFormula(row[i]) ? "'" + row[i] : row[i], separator);
        }
        out += "\r\n";
    }
    return out;
}

std::string cardsCsv(CardsForm form) {
    return csvText(schemeCardTable(), form);
}
