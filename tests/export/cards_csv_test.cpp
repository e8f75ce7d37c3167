#include "export/cards_csv.h"

#include "editor/editor_title.h"
#include "export/export_fixture.h"
#include "platform/cp866_literal.h"

namespace {

// An RFC 4180 reader: records end in CRLF, fields are split by the
// separator, a quoted field may hold separators, doubled quotes and line
// breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text, bool& wellFormed,
                                               char separator = ',') {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    wellFormed = true;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"' && field.empty()) {
            ++i;
            for (;; ++i) {
                if (i >= text.size()) {
                    wellFormed = false;
                    return records;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
        }
        if (i >= text.size()) break;
        if (text[i] == separator) {
            record.push_back(field);
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
            i += 2;
        } else if (text[i] == '"' || text[i] == '\r' || text[i] == '\n') {
            wellFormed = false;  // a quote inside an unquoted field, or a bare line break
            return records;
        } else {
            field += text[i++];
        }
    }
    if (!field.empty() || !record.empty()) wellFormed = false;  // the last record lacks its CRLF
    return records;
}

}  // namespace

TEST_F(ExportTest, CardsRoundTripThroughACsvReader) {
    addSchemeElement(12, 0, 14, 5, 7);
    addSchemeElement(3, 2, 14, 200, 9);
    addSchemeCard(5, 7, {"ВМП-10, 630 А"_cp, "say \"hi\"", "", "   ", "a,\"b\",c"});
    std::string full(TEXT_FIELD_SIZE, 'x');  // no terminating zero in the field
    addSchemeCard(200, 9, {full, "\x0d\x0a"});
    addSchemeCard(77, 8, {"без элемента"_cp});

    bool wellFormed = false;
    const auto records = parseCsv(cardsCsv(), wellFormed);
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(records.size(), 4u);
    for (const auto& r : records) EXPECT_EQ(r.size(), 4u + CARD_LINES);
    EXPECT_EQ(records[0][0], u8s(u8"Столбец"));
    EXPECT_EQ(records[0][3], u8s(u8"Элемент"));
    EXPECT_EQ(records[0][4], u8s(u8"Текст 1"));
    EXPECT_EQ(records[0][23], u8s(u8"Текст 20"));

    EXPECT_EQ(records[1][0], "5");
    EXPECT_EQ(records[1][1], "7");
    EXPECT_EQ(records[1][2], "12");
    EXPECT_EQ(records[1][3], elementName(12));
    EXPECT_FALSE(records[1][3].empty());
    const std::string first = u8s(u8"ВМП-10, 630 А");
    EXPECT_EQ(records[1][4], first);  // UTF-8 from code page 866
    EXPECT_EQ(records[1][5], "say \"hi\"");
    EXPECT_EQ(records[1][7], "   ");
    EXPECT_EQ(records[1][8], "a,\"b\",c");
    EXPECT_EQ(records[1][23], "");

    EXPECT_EQ(records[2][2], "3");
    EXPECT_EQ(records[2][4], std::string(20, 'x'));  // the 20 characters a line holds
    const std::string pictures =
        u8s(u8"\u266A\u25D9");  // the screen's pictures of the control codes
    EXPECT_EQ(records[2][5], pictures);

    EXPECT_EQ(records[3][2], "");  // no element at the card's point
    EXPECT_EQ(records[3][3], "");
    const std::string orphan = u8s(u8"без элемента");
    EXPECT_EQ(records[3][4], orphan);
}

TEST_F(ExportTest, NoCardsGiveTheHeaderAlone) {
    bool wellFormed = false;
    const auto records = parseCsv(cardsCsv(), wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(records.size(), 1u);
}

// The form for a Russian-locale spreadsheet: a byte-order mark, semicolons,
// and no cell that the spreadsheet would run as a formula; the scripts' form
// keeps every text as it is.
TEST_F(ExportTest, TheSpreadsheetFormOpensAsItIsWritten) {
    addSchemeElement(1, 0, 14, 5, 7);
    const std::vector<std::string> lines = {"=1+2",   "@SUM(A1)", "+7", "-10 кВ"_cp,
                                            "1,78 %", "a;b",      "x=1"};
    addSchemeCard(5, 7, lines);
    const std::string excel = cardsCsv(CardsForm::CsvExcel);
    ASSERT_EQ(excel.substr(0, 3), "\xEF\xBB\xBF");
    bool wellFormed = false;
    const auto records = parseCsv(excel.substr(3), wellFormed, ';');
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].size(), 4u + CARD_LINES);
    const char8_t* shown[] = {u8"'=1+2",  u8"'@SUM(A1)", u8"'+7", u8"'-10 кВ",
                              u8"1,78 %", u8"a;b",       u8"x=1"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(records[1][4 + i], u8s(shown[i])) << i;

    const auto plain = parseCsv(cardsCsv(CardsForm::Csv), wellFormed);
    ASSERT_TRUE(wellFormed);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string written = u8s(shown[i]);
        EXPECT_EQ(plain[1][4 + i], written[0] == '\'' ? written.substr(1) : written) << i;
    }
}
