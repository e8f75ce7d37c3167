#include "export/cards_csv.h"

#include "export/export_fixture.h"
#include "platform/cp866_literal.h"

namespace {

// An RFC 4180 reader: records end in CRLF, fields are split by commas, a
// quoted field may hold commas, doubled quotes and line breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text, bool& wellFormed) {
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
        if (text[i] == ',') {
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
    addElement(12, 0, 14, 5, 7);
    addElement(3, 2, 14, 200, 9);
    addCard(5, 7, {"ВМП-10, 630 А"_cp, "say \"hi\"", "", "   ", "a,\"b\",c"});
    std::string full(TEXT_FIELD_SIZE, 'x');  // no terminating zero in the field
    addCard(200, 9, {full, "\x0d\x0a"});
    addCard(77, 8, {"без элемента"_cp});

    bool wellFormed = false;
    const auto records = parseCsv(cardsCsv(), wellFormed);
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(records.size(), 4u);
    for (const auto& r : records) EXPECT_EQ(r.size(), 3u + CARD_LINES);
    EXPECT_EQ(records[0][0], "column");
    EXPECT_EQ(records[0][3], "line1");
    EXPECT_EQ(records[0][22], "line20");

    EXPECT_EQ(records[1][0], "5");
    EXPECT_EQ(records[1][1], "7");
    EXPECT_EQ(records[1][2], "12");
    const std::string first = utf8(u8"ВМП-10, 630 А");
    EXPECT_EQ(records[1][3], first);  // UTF-8 from code page 866
    EXPECT_EQ(records[1][4], "say \"hi\"");
    EXPECT_EQ(records[1][6], "   ");
    EXPECT_EQ(records[1][7], "a,\"b\",c");
    EXPECT_EQ(records[1][22], "");

    EXPECT_EQ(records[2][2], "3");
    EXPECT_EQ(records[2][3], std::string(20, 'x'));  // the 20 characters a line holds
    const std::string pictures =
        utf8(u8"\u266A\u25D9");  // the screen's pictures of the control codes
    EXPECT_EQ(records[2][4], pictures);

    EXPECT_EQ(records[3][2], "");  // no element at the card's point
    const std::string orphan = utf8(u8"без элемента");
    EXPECT_EQ(records[3][3], orphan);
}

TEST_F(ExportTest, NoCardsGiveTheHeaderAlone) {
    bool wellFormed = false;
    const auto records = parseCsv(cardsCsv(), wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(records.size(), 1u);
}
