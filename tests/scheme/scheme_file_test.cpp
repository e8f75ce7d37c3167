#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "platform/files.h"
#include "scheme/scheme.h"
#include "support/faulty_file_ops.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

namespace {

std::string count16(int value) {
    return {char(value & 0xFF), char((value >> 8) & 0xFF)};
}

// A file image with every table at `counts`, filled with bytes that differ
// from record to record. Every text field holds a short text, its zero and
// leftovers after it, as files of the old installations do.
std::string schemeImage(int elements, int lines, int labels, int cards) {
    std::string out;
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return char((seed >> 16) & 0xFF);
    };
    auto text = [&] {
        std::string field = "Ячейка"_cp;
        field += '\0';
        while (field.size() < TEXT_FIELD_SIZE) field += next();
        return field;
    };
    out += count16(elements);
    for (int i = 0; i < elements * ELEMENT_RECORD_SIZE; ++i) out += next();
    out += count16(lines);
    for (int i = 0; i < lines * LINE_RECORD_SIZE; ++i) out += next();
    out += count16(labels);
    for (int i = 0; i < labels; ++i) {
        for (int j = 0; j < 4; ++j) out += next();
        out += text();
    }
    out += count16(cards);
    for (int i = 0; i < cards; ++i) {
        out += next();
        out += next();
        for (int j = 0; j < CARD_LINES; ++j) out += text();
    }
    return out;
}

bool noTemporaryFiles(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (isTemporaryFileName(entry.path().filename().c_str())) return false;
    return true;
}

class SchemeFileTest : public SystemTest {};

TEST_F(SchemeFileTest, WritesEachRecordFieldByFieldInTableOrder) {
    clearScheme();
    addSchemeElement(3, 0, 15, 5, 6);
    scheme.elements[0].orientation = 2;
    scheme.elements[0].colour = 14;
    addSchemeElement(21, 0, 15, 7, 8);
    addSchemeLine(LINE_KIND_LINE, 9, 1, 2, 3, 4);
    addSchemeLine(LINE_KIND_BUS, 4, 10, 2, 2, 2);
    addSchemeLine(LINE_KIND_LINE, 1, 255, 1, 1, 255);
    addSchemeCard(5, 6);
    std::strcpy(scheme.cards[0].textLines[0], "Тип"_cp);
    std::strcpy(scheme.cards[0].textLines[19], "20");
    ASSERT_EQ(saveScheme("12.emp"), 1);

    std::string expected =
        count16(2) + std::string("\x03\x02\x0e\x05\x06\x15\x00\x0f\x07\x08", 10) + count16(3) +
        std::string("\x01\x09\x01\x02\x03\x04\x03\x04\x0a\x02\x02\x02\x01\x01\xff\x01\x01\xff",
                    18) +
        count16(0) + count16(1) + "\x05\x06";
    std::string card(CARD_LINES * TEXT_FIELD_SIZE, '\0');
    card.replace(0, 3, "Тип"_cp);
    card.replace(19 * TEXT_FIELD_SIZE, 2, "20");
    expected += card;
    const std::string file = readFile("12.emp");
    EXPECT_EQ(file.size(), 458u);
    EXPECT_EQ(file, expected);
}

TEST_F(SchemeFileTest, FullTablesWithLeftoversAfterTextsComeBackByteForByte) {
    const std::string image = schemeImage(MAX_ELEMENTS, MAX_LINES, MAX_LABELS, MAX_CARDS);
    ASSERT_EQ(image.size(), size_t(MAX_SCHEME_FILE_SIZE));
    ASSERT_EQ(MAX_SCHEME_FILE_SIZE, 92808);
    writeFile("3.emp", image);

    ASSERT_EQ(loadScheme("3.emp"), 1);
    EXPECT_EQ(scheme.elementCount, MAX_ELEMENTS);
    EXPECT_EQ(scheme.lineCount, MAX_LINES);
    EXPECT_EQ(scheme.labelCount, MAX_LABELS);
    EXPECT_EQ(scheme.cardCount, MAX_CARDS);
    // The last card's point sits right behind the last card count's records.
    const size_t lastCard = image.size() - CARD_RECORD_SIZE;
    EXPECT_EQ(scheme.cards[MAX_CARDS - 1].point.column, uint8_t(image[lastCard]));
    EXPECT_EQ(scheme.cards[MAX_CARDS - 1].point.row, uint8_t(image[lastCard + 1]));
    EXPECT_STREQ(scheme.labels[0].text, "Ячейка"_cp);

    std::filesystem::remove(folder / "3.emp");
    ASSERT_EQ(saveScheme("3.emp"), 1);
    EXPECT_TRUE(readFile("3.emp") == image);
}

// A text field that an old file filled to all 21 bytes without a zero still
// ends inside its record, and goes back to the file as it came.
TEST_F(SchemeFileTest, TextFieldsWithoutTheirZeroStayInsideTheirRecords) {
    std::string image(2, '\0');           // no elements
    image += std::string(2, '\0');        // no lines
    image += std::string("\x01\x00", 2);  // one label
    image += std::string("\x00\x0E\x03\x04", 4) + std::string(21, 'X');
    image += std::string("\x01\x00", 2);  // one card
    image += std::string("\x03\x04", 2) + std::string(CARD_LINES * TEXT_FIELD_SIZE, 'Y');
    writeFile("4.emp", image);
    ASSERT_EQ(loadScheme("4.emp"), 1);
    EXPECT_EQ(std::strlen(scheme.labels[0].text), size_t(TEXT_FIELD_SIZE));
    EXPECT_EQ(std::strlen(scheme.cards[0].textLines[0]), size_t(TEXT_FIELD_SIZE));
    ASSERT_EQ(saveScheme("4.emp"), 1);
    EXPECT_TRUE(readFile("4.emp") == image);
}

TEST_F(SchemeFileTest, MissingFileIsAnEmptySchemeSavedAsEightZeroBytes) {
    clearScheme();
    addSchemeElement(0, 0, 15, 1, 1);
    addSchemeLine(LINE_KIND_LINE, 15, 1, 1, 2, 2);
    ASSERT_EQ(loadScheme("44.emp"), 1);
    EXPECT_EQ(scheme.elementCount + scheme.lineCount + scheme.labelCount + scheme.cardCount, 0);
    EXPECT_FALSE(fileExists("44.emp"));
    ASSERT_EQ(saveScheme("44.emp"), 1);
    EXPECT_EQ(readFile("44.emp"), std::string(8, '\0'));
}

// A file the system never writes is refused whole: the scheme stays empty
// and nothing of the file is taken for it.
TEST_F(SchemeFileTest, MalformedFilesAreRefusedAndExtraBytesIgnored) {
    const std::string good = schemeImage(3, 4, 2, 2);
    const size_t linesAt = 2 + 3 * 5, labelsAt = linesAt + 2 + 4 * 6,
                 cardsAt = labelsAt + 2 + 2 * 25;
    auto withCount = [&](size_t at, int value) {
        return std::string(good).replace(at, 2, count16(value));
    };
    struct Case {
        const char* what;
        std::string bytes;
        int16_t result;
    };
    const Case cases[] = {
        {"negative element count", withCount(0, -1), 0},
        {"negative card count", withCount(cardsAt, 0x8000), 0},
        {"1001 elements", schemeImage(MAX_ELEMENTS + 1, 0, 0, 0), 0},
        {"2001 lines", schemeImage(0, MAX_LINES + 1, 0, 0), 0},
        {"501 labels", schemeImage(0, 0, MAX_LABELS + 1, 0), 0},
        {"151 cards", schemeImage(0, 0, 0, MAX_CARDS + 1), 0},
        {"empty file", "", 0},
        {"one byte of the element count", good.substr(0, 1), 0},
        {"cut in the elements", good.substr(0, linesAt - 1), 0},
        {"cut before the line count", good.substr(0, linesAt), 0},
        {"cut in the lines", good.substr(0, linesAt + 2 + 6), 0},
        {"cut in a label's text", good.substr(0, labelsAt + 2 + 30), 0},
        {"cut before the card count", good.substr(0, cardsAt + 1), 0},
        {"last byte missing", good.substr(0, good.size() - 1), 0},
        {"exact file", good, 1},
        {"extra bytes after the cards", good + std::string("\x01\x02\x03", 3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("5.emp", c.bytes);
        clearScheme();
        addSchemeElement(0, 0, 15, 9, 9);
        addSchemeCard(9, 9);
        EXPECT_EQ(loadScheme("5.emp"), c.result);
        const int total =
            scheme.elementCount + scheme.lineCount + scheme.labelCount + scheme.cardCount;
        EXPECT_EQ(total, c.result ? 11 : 0);
    }
}

TEST_F(SchemeFileTest, ReadOnlySchemeIsReadButNeverWritten) {
    const std::string image = schemeImage(1, 1, 1, 1);
    writeFile("8.emp", image);
    ASSERT_EQ(::chmod("8.emp", 0444), 0);
    EXPECT_EQ(loadScheme("8.emp"), 1);
    EXPECT_EQ(scheme.elementCount, 1);
    EXPECT_TRUE(schemeFileReadOnly());
    clearScheme();
    addSchemeElement(0, 0, 15, 4, 4);
    EXPECT_EQ(saveScheme("8.emp"), 0);
    EXPECT_TRUE(readFile("8.emp") == image);
    EXPECT_TRUE(noTemporaryFiles(folder));
}

TEST_F(SchemeFileTest, FileIsFoundWhateverItsCaseAndKeepsItsName) {
    writeFile("7.EMP", schemeImage(2, 0, 0, 0));
    ASSERT_EQ(loadScheme("7.emp"), 1);
    EXPECT_EQ(scheme.elementCount, 2);
    addSchemeLine(LINE_KIND_LINE, 15, 1, 1, 3, 3);
    ASSERT_EQ(saveScheme("7.emp"), 1);
    EXPECT_FALSE(fileExists("7.emp"));
    const std::string file = readFile("7.EMP");
    EXPECT_EQ(file.size(), size_t(8 + 2 * 5 + 6));
}

TEST_F(SchemeFileTest, FailedSaveLeavesTheOldFileAsItWas) {
    const std::string image = schemeImage(5, 5, 5, 5);
    struct Case {
        const char* what;
        FaultyFileOps ops;
    };
    FaultyFileOps shortThenFailing(3, EIO, FaultyFileOps::bit(FaultyFileOps::WRITE));
    shortThenFailing.shortWrites = true;
    Case cases[] = {
        {"writes cut short, then one failing", shortThenFailing},
        {"every flush failing", FaultyFileOps::failingEvery(FaultyFileOps::FSYNC)},
        {"every rename failing", FaultyFileOps::failingEvery(FaultyFileOps::RENAME)},
        {"every close failing", FaultyFileOps::failingEvery(FaultyFileOps::CLOSE)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("9.emp", image);
        clearScheme();
        addSchemeElement(0, 0, 15, 1, 2);
        setFileOps(&c.ops);
        const int16_t saved = saveScheme("9.emp");
        setFileOps(nullptr);
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(readFile("9.emp") == image);
        EXPECT_TRUE(noTemporaryFiles(folder));
    }
}

}  // namespace
