#include "editor/card.h"

#include "editor/editor_command_fixture.h"
#include "platform/cp866_literal.h"
#include "support/file_images.h"

namespace {

using CardTest = EditorCommandTest;

TEST_F(CardTest, NoElementUnderTheCursor) {
    addSchemeCard(5, 5, {"left behind"});  // a card without an element does not count
    putCursor(5, 5);
    keys("<Esc>");
    EXPECT_EQ(openCard(), 0);
    EXPECT_TRUE(shown("Укажите курсором элемент"_cp));
    EXPECT_EQ(scheme.cardCount, 1);
}

TEST_F(CardTest, NewCardIsStoredOnlyWhenSomethingIsWrittenOnIt) {
    addSchemeElement(2, 0, 14, 7, 8);
    putCursor(7, 8);
    struct Case {
        const char* script;
        int16_t result;
    } cases[] = {
        {"<Esc>", 0},
        {"<Enter>   <Enter><Down><Enter> <Enter><Esc>", 0},  // spaces only
        {"<Enter>abc<Esc><Esc>", 0},                         // the typing was undone
        {"<Down><Down><Enter>110 кВ<Enter><Esc>"_cp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Frame before = screenAboveHelp();
        keys(c.script);
        EXPECT_EQ(openCard(), c.result);
        EXPECT_EQ(scheme.cardCount, c.result);
        EXPECT_EQ(screenAboveHelp(), before);
    }
    const ElementCard& stored = scheme.cards[0];
    EXPECT_EQ(stored.point.column, 7);
    EXPECT_EQ(stored.point.row, 8);
    EXPECT_STREQ(stored.textLines[2], "110 кВ"_cp);
    for (int line : {0, 1, 3, 19}) EXPECT_STREQ(stored.textLines[line], "") << line;
}

// A new card goes into the record a removed card left behind; its lines
// take their whole fields, old text and all: saved, each line is followed by
// zeros only.
TEST_F(CardTest, ANewCardFillsItsWholeFields) {
    addSchemeElement(2, 0, 14, 7, 8);
    ElementCard& old = addSchemeCard(1, 1, {"Старая характеристи"_cp});
    for (auto& line : old.textLines) std::memset(line, 'Z', TEXT_FIELD_SIZE - 1);
    scheme.cardCount = 0;
    putCursor(7, 8);
    keys("<Down><Enter>110 кВ<Enter><Esc>"_cp);
    ASSERT_EQ(openCard(), 1);
    ASSERT_EQ(saveScheme("1.emp"), 1);
    std::string lines = textField("") + textField("110 кВ"_cp);
    for (int i = 2; i < CARD_LINES; ++i) lines += textField("");
    const std::string expected = le16(1) + std::string{2, 0, 14, 7, 8} + le16(0) + le16(0) +
                                 le16(1) + std::string{7, 8} + lines;
    EXPECT_EQ(firstDifference(readFile("1.emp"), expected), "");
}

TEST_F(CardTest, KeysMoveBetweenTheTwentyLines) {
    struct Case {
        const char* moves;
        int line;
    } cases[] = {
        {"", 0},
        {"<Up>", 19},
        {"<PgUp>", 19},
        {"<End><Down>", 0},
        {"<End><PgDn>", 0},
        {"<Down><Down>", 2},
        {"<PgDn><Up>", 0},
        {"<End>", 19},
        {"<Down><Home>", 0},
        {"<End><Up>x<F1>", 18},  // keys without a meaning do nothing
    };
    addSchemeElement(1, 0, 14, 3, 3);
    putCursor(3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        scheme.cardCount = 0;
        keys(std::string(c.moves) + "<Enter>mark<Enter><Esc>");
        EXPECT_EQ(openCard(), 1);
        for (int line = 0; line < CARD_LINES; ++line) {
            EXPECT_STREQ(scheme.cards[0].textLines[line], line == c.line ? "mark" : "") << line;
        }
    }
}

TEST_F(CardTest, ExistingCardIsEditedInPlaceAndRemovedWhenLeftBlank) {
    addSchemeElement(1, 0, 14, 3, 3);
    addSchemeElement(1, 0, 14, 9, 3);
    addSchemeCard(1, 1, {"first"});
    ElementCard& mine = addSchemeCard(3, 3, {"Т-1000"_cp});
    std::strcpy(mine.textLines[1], "старое"_cp);
    addSchemeCard(9, 3, {"last"});
    putCursor(3, 3);

    // A changed line stays; Esc in the second one gives back its old text.
    keys("<Enter>ТМ-1000<Enter><Down><Enter>xyz<Esc><Esc>"_cp);
    EXPECT_EQ(openCard(), 1);
    ASSERT_EQ(scheme.cardCount, 3);
    EXPECT_STREQ(scheme.cards[1].textLines[0], "ТМ-1000"_cp);
    EXPECT_STREQ(scheme.cards[1].textLines[1], "старое"_cp);

    // Emptied, and the other line made spaces: the card goes, the later one moves down.
    keys("<Enter><Del><Del><Del><Del><Del><Del><Del><Enter><Down><Enter>  <Enter><Esc>");
    EXPECT_EQ(openCard(), 0);
    ASSERT_EQ(scheme.cardCount, 2);
    EXPECT_STREQ(scheme.cards[1].textLines[0], "last");
}

TEST_F(CardTest, FullTableRefusesOnlyANewCard) {
    addSchemeElement(1, 0, 14, 3, 3);
    addSchemeElement(1, 0, 14, 5, 3);
    addSchemeCard(5, 3, {"Т-1"_cp});
    while (scheme.cardCount < MAX_CARDS) addSchemeCard(250, 250, {"filler"});
    putCursor(3, 3);
    keys("<Esc>");
    EXPECT_EQ(openCard(), 0);
    EXPECT_TRUE(shown("Слишком много характеристик"_cp));
    EXPECT_EQ(scheme.cardCount, MAX_CARDS);

    putCursor(5, 3);
    keys("<Down><Enter>2<Enter><Esc>");
    EXPECT_EQ(openCard(), 1);
    EXPECT_STREQ(scheme.cards[0].textLines[1], "2");
    EXPECT_EQ(scheme.cardCount, MAX_CARDS);
}

TEST_F(CardTest, CardWindowShowsTheLinesInItsColours) {
    addSchemeElement(1, 0, 14, 3, 3);
    addSchemeCard(3, 3, {"Ратинг 25"_cp});
    putCursor(3, 3);
    ASSERT_EQ(frameHeight(), 480);
    // 22 columns by 20 lines centred on the screen: the inside is 231..407 by
    // 138..340, the cyan frame eight pixels further out.
    onKey = [](const Frame& f) {
        auto at = [&f](int x, int y) { return f[y * frameWidth() + x]; };
        EXPECT_EQ(at(223, 130), 3);
        EXPECT_EQ(at(415, 348), 3);
        EXPECT_EQ(at(222, 130), 0);
        EXPECT_EQ(at(416, 348), 0);
    };
    keys("<Down><Esc>");  // the first line is highlighted until Down
    EXPECT_EQ(openCard(), 1);
    EXPECT_TRUE(shown("Характеристики"_cp, 0));
    EXPECT_TRUE(shown("Ратинг 25"_cp, 1));
}

}  // namespace
