#include <string>
#include <vector>

#include "platform/cp866_literal.h"
#include "scheme/scheme.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

namespace {

class SchemeLookupTest : public ::testing::Test {
  protected:
    void SetUp() override { clearScheme(); }
};

// The three look-ups by grid point share their rules; each is run over the
// same table of points, with its own table filled the same way. Records at
// columns 0 and 255 show that -1 and 256 are not cut down to a byte.
TEST_F(SchemeLookupTest, PointLookUpsFindTheFirstMatchOrGiveTheCount) {
    using Find = int16_t (*)(int16_t, int16_t, int16_t&);
    using Add = void (*)(uint8_t, uint8_t);
    struct Table {
        const char* name;
        Find find;
        Add add;
        const int16_t* count;
    };
    const Table tables[] = {
        {"elements", findElementAt, [](uint8_t c, uint8_t r) { addSchemeElement(0, 0, 15, c, r); },
         &scheme.elementCount},
        {"labels", findLabelAt, [](uint8_t c, uint8_t r) { addSchemeLabel(0, 15, c, r, ""); },
         &scheme.labelCount},
        {"cards", findCardAt, [](uint8_t c, uint8_t r) { addSchemeCard(c, r); }, &scheme.cardCount},
    };
    struct Case {
        int16_t column, row;
        int16_t result, index;
    };
    const Case cases[] = {
        {5, 5, 1, 0},   {6, 5, 1, 1},    {7, 5, 0, 5},   {5, 6, 0, 5},
        {0, 7, 1, 2},   {255, 7, 1, 3},  {256, 7, 0, 5}, {-1, 7, 0, 5},
        {0, 263, 0, 5}, {-256, 7, 0, 5}, {9, 9, 1, 4},
    };
    for (const Table& t : tables) {
        clearScheme();
        t.add(5, 5);
        t.add(6, 5);
        t.add(0, 7);
        t.add(255, 7);
        t.add(9, 9);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(c.column) + "," +
                         std::to_string(c.row));
            int16_t index = -7;
            EXPECT_EQ(t.find(c.column, c.row, index), c.result);
            EXPECT_EQ(index, c.index);
        }
        int16_t index = -7;
        EXPECT_EQ(t.find(1, 1, index), 0);
        EXPECT_EQ(index, *t.count);
    }
}

TEST_F(SchemeLookupTest, FirstOfTwoRecordsAtOnePointWins) {
    addSchemeElement(1, 0, 15, 3, 3);
    addSchemeElement(2, 0, 15, 4, 4);
    addSchemeElement(3, 0, 15, 4, 4);
    int16_t index = 0;
    ASSERT_EQ(findElementAt(4, 4, index), 1);
    EXPECT_EQ(index, 1);
}

TEST_F(SchemeLookupTest, DuplicateLineNeedsSameKindAndEndsInTheSameOrder) {
    addSchemeLine(LINE_KIND_LINE, 15, 5, 1, 1, 1);
    addSchemeLine(LINE_KIND_BUS, 15, 1, 1, 5, 1);
    addSchemeLine(LINE_KIND_LINE, 15, 1, 1, 5, 1);
    addSchemeLine(LINE_KIND_LINE, 15, 1, 1, 5, 1);
    struct Case {
        int16_t c1, r1, c2, r2, kind;
        int16_t result, index;
    };
    const Case cases[] = {
        {1, 1, 5, 1, LINE_KIND_LINE, 1, 2},
        {5, 1, 1, 1, LINE_KIND_LINE, 1, 0},
        {1, 1, 5, 1, LINE_KIND_BUS, 1, 1},
        {5, 1, 1, 1, LINE_KIND_BUS, 0, 4},
        {1, 1, 4, 1, LINE_KIND_LINE, 0, 4},
        {1, 1, 5, 1, 2, 0, 4},
        {1, 1, 5, 1, 257, 0, 4},
        {257, 1, 5, 1, LINE_KIND_LINE, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c1) + "," + std::to_string(c.r1) + " " +
                     std::to_string(c.c2) + "," + std::to_string(c.r2) + " kind " +
                     std::to_string(c.kind));
        int16_t index = -1;
        EXPECT_EQ(lineExists(c.c1, c.r1, c.c2, c.r2, c.kind, index), c.result);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(SchemeLookupTest, LineThroughTwoPointsMustCoverTheWholeStretch) {
    struct Case {
        const char* what;
        uint8_t c1, r1, c2, r2;  // the stored line
        int16_t pc, pr, qc, qr;  // the two points
        bool matches;
    };
    const Case cases[] = {
        {"inner stretch", 2, 2, 10, 2, 4, 2, 8, 2, true},
        {"both ends", 2, 2, 10, 2, 2, 2, 10, 2, true},
        {"ends reversed", 2, 2, 10, 2, 10, 2, 2, 2, true},
        {"one inner point", 2, 2, 10, 2, 6, 2, 6, 2, true},
        {"end point alone", 2, 2, 10, 2, 10, 2, 10, 2, true},
        {"stretch beyond an end", 2, 2, 10, 2, 1, 2, 4, 2, false},
        {"parallel row", 2, 2, 10, 2, 4, 3, 8, 3, false},
        {"one point off", 2, 2, 10, 2, 4, 2, 8, 3, false},
        {"vertical, inner", 4, 9, 4, 1, 4, 3, 4, 7, true},
        {"vertical, beyond", 4, 9, 4, 1, 4, 3, 4, 10, false},
        {"vertical, other column", 4, 9, 4, 1, 5, 3, 5, 7, false},
        {"slanted, grid point on it", 1, 1, 5, 3, 3, 2, 3, 2, true},
        {"slanted, both ends", 1, 1, 5, 3, 5, 3, 1, 1, true},
        {"slanted, off the line", 1, 1, 5, 3, 2, 1, 4, 2, false},
        {"slanted, on the line beyond", 1, 1, 5, 3, 3, 2, 7, 4, false},
        {"crossing line", 1, 1, 5, 5, 1, 5, 5, 1, false},
        {"long diagonal", 1, 1, 255, 255, 200, 200, 2, 2, true},
        {"long diagonal, one off", 1, 1, 255, 255, 200, 201, 2, 2, false},
        {"steep, large products", 0, 0, 254, 255, 254, 255, 0, 0, true},
        {"steep, near miss", 0, 0, 254, 255, 253, 254, 0, 0, false},
        {"point outside the grid", 0, 0, 255, 0, -1, 0, 3, 0, false},
        {"point beyond the grid", 0, 0, 255, 0, 256, 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearScheme();
        addSchemeLine(LINE_KIND_BUS, 15, c.c1, c.r1, c.c2, c.r2);
        int16_t index = 0;
        EXPECT_EQ(findLineThrough(c.pc, c.pr, c.qc, c.qr, LINE_KIND_BUS, index), c.matches ? 1 : 0);
        EXPECT_EQ(index, c.matches ? 0 : 1);
        index = 0;
        EXPECT_EQ(findLineThrough(c.pc, c.pr, c.qc, c.qr, LINE_KIND_LINE, index), 0);
    }
}

TEST_F(SchemeLookupTest, LineSearchStartsWhereTheCallerSays) {
    addSchemeLine(LINE_KIND_LINE, 15, 1, 3, 5, 3);
    addSchemeLine(LINE_KIND_LINE, 15, 3, 1, 3, 5);
    addSchemeLine(LINE_KIND_LINE, 15, 3, 3, 9, 3);
    int16_t index = 1;
    ASSERT_EQ(findLineThrough(3, 3, 3, 3, LINE_KIND_LINE, index), 1);
    EXPECT_EQ(index, 1);
    index = 2;
    ASSERT_EQ(findLineThrough(3, 3, 3, 3, LINE_KIND_LINE, index), 1);
    EXPECT_EQ(index, 2);
    index = 3;
    EXPECT_EQ(findLineThrough(3, 3, 3, 3, LINE_KIND_LINE, index), 0);
    EXPECT_EQ(index, 3);
}

// The erase command's loop: search from 0, remove, search again at the same
// place. Every bus through the point goes, whatever its place in the table.
TEST_F(SchemeLookupTest, ErasingBusesThroughAPointKeepsLinesAndOtherBuses) {
    addSchemeLine(LINE_KIND_BUS, 15, 1, 3, 5, 3);
    addSchemeLine(LINE_KIND_LINE, 15, 3, 3, 8, 3);
    addSchemeLine(LINE_KIND_BUS, 15, 3, 1, 3, 6);
    addSchemeLine(LINE_KIND_BUS, 15, 3, 3, 3, 3 + 5);
    addSchemeLine(LINE_KIND_BUS, 15, 1, 1, 9, 9);
    addSchemeLine(LINE_KIND_BUS, 15, 1, 1, 9, 8);
    int16_t index = 0;
    while (findLineThrough(3, 3, 3, 3, LINE_KIND_BUS, index)) removeLine(index);
    ASSERT_EQ(scheme.lineCount, 2);
    EXPECT_EQ(scheme.lines[0].kind, LINE_KIND_LINE);
    EXPECT_EQ(scheme.lines[1].row2, 8);
    EXPECT_EQ(scheme.lines[1].column2, 9);
}

TEST_F(SchemeLookupTest, RemovalClosesTheGapInOrder) {
    struct Case {
        int16_t index;
        std::vector<uint8_t> left;  // columns of the elements that stay
    };
    const Case cases[] = {{0, {2, 3, 4}}, {2, {1, 2, 4}}, {3, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        clearScheme();
        for (uint8_t column = 1; column <= 4; ++column) addSchemeElement(0, 0, 15, column, 1);
        removeElement(c.index);
        ASSERT_EQ(scheme.elementCount, 3);
        std::vector<uint8_t> left;
        for (int i = 0; i < scheme.elementCount; ++i) left.push_back(scheme.elements[i].column);
        EXPECT_EQ(left, c.left);
    }
    clearScheme();
    addSchemeElement(0, 0, 15, 1, 1);
    removeElement(0);
    EXPECT_EQ(scheme.elementCount, 0);
}

TEST_F(SchemeLookupTest, RemovalWorksOnEveryTable) {
    addSchemeLine(LINE_KIND_LINE, 15, 1, 1, 2, 2);
    addSchemeLine(LINE_KIND_LINE, 15, 3, 3, 4, 4);
    addSchemeLine(LINE_KIND_LINE, 15, 5, 5, 6, 6);
    removeLine(1);
    ASSERT_EQ(scheme.lineCount, 2);
    EXPECT_EQ(scheme.lines[1].column1, 5);

    addSchemeLabel(0, 15, 1, 1, "А"_cp);
    addSchemeLabel(0, 15, 2, 2, "Б"_cp);
    addSchemeLabel(0, 15, 3, 3, "В"_cp);
    removeLabel(0);
    ASSERT_EQ(scheme.labelCount, 2);
    EXPECT_STREQ(scheme.labels[0].text, "Б"_cp);
    EXPECT_STREQ(scheme.labels[1].text, "В"_cp);

    addSchemeCard(1, 1);
    addSchemeCard(2, 2);
    std::strcpy(scheme.cards[1].textLines[19], "последняя"_cp);
    addSchemeCard(3, 3);
    removeCard(0);
    ASSERT_EQ(scheme.cardCount, 2);
    EXPECT_EQ(scheme.cards[0].point.column, 2);
    EXPECT_STREQ(scheme.cards[0].textLines[19], "последняя"_cp);
    EXPECT_EQ(scheme.cards[1].point.column, 3);
}

TEST_F(SchemeLookupTest, LargestUsedColumnAndRowTakeEveryTableAndAreAtLeastOne) {
    struct Case {
        const char* what;
        void (*build)();
        int16_t column, row;
    };
    const Case cases[] = {
        {"empty", [] {}, 1, 1},
        {"line only", [] { addSchemeLine(LINE_KIND_LINE, 15, 3, 40, 12, 7); }, 12, 40},
        {"line's second end", [] { addSchemeLine(LINE_KIND_LINE, 15, 12, 7, 3, 40); }, 12, 40},
        {"element",
         [] {
             addSchemeElement(0, 0, 15, 30, 20);
             addSchemeLine(LINE_KIND_LINE, 15, 3, 4, 5, 6);
         },
         30, 20},
        {"label",
         [] {
             addSchemeLabel(0, 15, 200, 9, "длинная надпись"_cp);
             addSchemeElement(0, 0, 15, 3, 3);
         },
         200, 9},
        {"card",
         [] {
             addSchemeElement(0, 0, 15, 3, 3);
             addSchemeCard(255, 254);
         },
         255, 254},
        {"only zeros",
         [] {
             addSchemeElement(0, 0, 15, 0, 0);
             addSchemeLabel(0, 15, 0, 0, "");
         },
         1, 1},
        {"mixed",
         [] {
             addSchemeElement(0, 0, 15, 9, 2);
             addSchemeLabel(0, 15, 2, 90, "");
         },
         9, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearScheme();
        c.build();
        EXPECT_EQ(largestUsedColumn(), c.column);
        EXPECT_EQ(largestUsedRow(), c.row);
    }
}

}  // namespace
