#include "textui/line_editor.h"

#include <cstring>
#include <vector>

#include "platform/cp866_literal.h"
#include "textui/keyboard.h"
#include "textui_fixture.h"

static std::ostream& operator<<(std::ostream& out, const Tone& t) {
    return out << t.frequencyHz << " Hz " << t.durationMs << " ms";
}

// The prompt stands on rows 11 to 13, columns 25 to 55: a click inside it
// edits on, one outside it or the right button gives up as Esc.
TEST_F(TextUiTest, PromptGivesUpOnAClickOutsideIt) {
    struct Case {
        const char* name;
        std::string script;
        int16_t result;
        const char* text;
    };
    auto at = [](const char* kind, int column, int row) {
        return "<" + std::string(kind) + ":" + std::to_string(cellPixelX(column)) + "," +
               std::to_string(cellPixelY(row)) + ">";
    };
    const Case cases[] = {
        {"inside and on the frame",
         "Но"_cp + at("click", 30, 12) + at("click", 25, 11) + "вая<Enter>"_cp, 1, "Новая"_cp},
        {"outside", "Другая"_cp + at("click", 5, 3), 0, "Старое"_cp},
        {"the right button", "Другая"_cp + at("rclick", 30, 12), 0, "Старое"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consoleGoto(40, 12);
        char name[21] = {};
        std::strcpy(name, "Старое"_cp);
        keys(c.script);
        EXPECT_EQ(promptText("Введите название подстанции"_cp, name, "", 20), c.result);
        EXPECT_STREQ(name, c.text);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

namespace {

const Tone REFUSED{261, 50};
const Tone FULL{130, 100};

const char* const TWENTY = "abcdefghijklmnopqrst";
const char* const TWENTY_FIVE = "abcdefghijklmnopqrstuvwxy";

}  // namespace

// Script in: the text, the field and the keys; out: the text, the result and
// the tones sounded.
TEST_F(TextUiTest, LineEditorKeyTable) {
    struct Case {
        const char* text;
        const char* allowed;
        int16_t width;
        const char* script;
        const char* edited;
        int16_t result;
        std::vector<Tone> tones;
    };
    const Case cases[] = {
        // The first key, an allowed character, replaces the whole text.
        {"Ивано"_cp, "", 20, "П<Enter>"_cp, "П"_cp, 1, {}},
        {TWENTY, "", 20, "x<Enter>", "x", 1, {}},
        // Any other first key keeps the text for editing.
        {"Ивано"_cp, "", 20, "<End>7<Enter>", "Ивано7"_cp, 1, {}},
        {"Ивано"_cp, "", 20, "<Home><Del><Enter>", "вано"_cp, 1, {}},
        {"Ивано"_cp, "", 20, "<Del><Enter>", "вано"_cp, 1, {}},
        {"abc", "", 20, "<Right><Right>X<Enter>", "abXc", 1, {}},
        {"abc", "", 20, "<End><Left><BS><Enter>", "ac", 1, {}},
        {"abc", "", 20, "<Ins>Z<Ins>Y<Enter>", "ZYabc", 1, {}},  // no overwrite mode
        {"abc", "", 20, "<F1>z<Enter>", "zabc", 1, {REFUSED}},
        {"123", "0123456789", 20, "a7<Enter>", "7123", 1, {REFUSED}},
        // Nothing to remove: no change and no sound.
        {"abc", "", 20, "<Home><BS><Left><End><Del><Right><Enter>", "abc", 1, {}},
        // Keys without a character that the editor does not handle.
        {"abc",
         "",
         20,
         "<F1><Up><Down><PgUp><PgDn><c-Left><Enter>",
         "abc",
         1,
         {REFUSED, REFUSED, REFUSED, REFUSED, REFUSED, REFUSED}},
        // A full field refuses with the low tone until there is room again.
        {TWENTY, "", 20, "<End>x<BS>y<Enter>", "abcdefghijklmnopqrsy", 1, {FULL}},
        {TWENTY_FIVE,
         "",
         20,
         "<End>x<BS><BS><BS><BS><BS>y<BS>z<Enter>",
         "abcdefghijklmnopqrsz",
         1,
         {FULL, FULL}},
        // An empty allowed set takes control characters the table doesn't name.
        {"", "", 20, "<Tab><Enter>", "\t", 1, {}},
        {"", "-0123456789", 6, "-12a<Enter>", "-12", 1, {REFUSED}},
        {"12", "-0123456789", 3, "9876<Enter>", "987", 1, {FULL}},
        // Esc brings the old text back whatever was done.
        {"Ивано"_cp, "", 20, "<End>xyz<Home><Del><Esc>", "Ивано"_cp, 0, {}},
        {"Ивано"_cp, "", 20, "Q<Esc>", "Ивано"_cp, 0, {}},
        {"", "", 20, "<Enter>", "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" " << c.script);
        backend.tones.clear();
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        consoleGoto(5, 3);
        keys(c.script);
        EXPECT_EQ(editLine(buffer, c.allowed, c.width), c.result);
        EXPECT_STREQ(buffer, c.edited);
        EXPECT_EQ(backend.tones, c.tones);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST_F(TextUiTest, LineEditorFieldAndCursor) {
    initCursorShapes();
    consoleSetWindow(11, 5, 60, 10);
    consoleSetAttribute(0x1F);
    consoleGoto(3, 2);
    char buffer[32] = {};
    std::strcpy(buffer, "Ивано"_cp);
    struct Seen {
        std::string field;
        int column;
        uint16_t shape;
    };
    std::vector<Seen> seen;
    backend.onKeyRead([&](KeyCode) {
        seen.push_back({screenText(6, 13, 33), cursorScreenColumn(), readCursorShape()});
    });
    keys("<End>x<Ins><Home><Esc>");
    EXPECT_EQ(editLine(buffer, "", 20), 0);

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].field, "Ивано"_cp + std::string(16, ' '));
    EXPECT_EQ(seen[0].column, 13);
    EXPECT_EQ(seen[0].shape, 0x0507);  // the insert shape while editing
    EXPECT_EQ(seen[1].column, 18);     // after End
    EXPECT_EQ(seen[2].field,
              "Ивано"
              "x"_cp +
                  std::string(15, ' '));
    EXPECT_EQ(seen[2].column, 19);
    EXPECT_EQ(seen[3].shape, 0x0607);  // Ins: the normal shape
    EXPECT_EQ(seen[4].column, 13);     // after Home
    // After Esc the field shows the old text again; the cursor is back at the
    // field's left end and hidden.
    EXPECT_EQ(screenText(6, 13, 33), "Ивано"_cp + std::string(16, ' '));
    EXPECT_EQ(attributeAt(32, 6), 0x1F);
    EXPECT_EQ(consoleCursorColumn(), 3);
    EXPECT_EQ(consoleCursorRow(), 2);
    EXPECT_EQ(readCursorShape(), HIDDEN_CURSOR);
}

TEST_F(TextUiTest, LineEditorShowsTheFirstCharactersOfALongText) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", TWENTY_FIVE);
    consoleGoto(5, 3);
    keys("<Enter>");
    EXPECT_EQ(editLine(buffer, "", 20), 1);
    EXPECT_EQ(screenText(3, 5, 25), std::string(TWENTY) + " ");
    EXPECT_STREQ(buffer, TWENTY_FIVE);
}

TEST_F(TextUiTest, PromptForANewSubstation) {
    const std::string before = screenImage();
    consoleGoto(40, 12);
    setPopupPlacement(0x11);
    char name[21] = "";
    bool looked = false;
    backend.onKeyRead([&](KeyCode) {
        looked = true;
        EXPECT_EQ(screenText(10, 24, 56), std::string(33, ' '));
        EXPECT_EQ(screenText(11, 24, 56), " ┌─Введите название подстанции─┐ "_cp);
        EXPECT_EQ(screenText(12, 24, 56), " │"_cp + std::string(29, ' ') + "│ "_cp);
        EXPECT_EQ(screenText(13, 24, 56), " └─────────────────────────────┘ "_cp);
        EXPECT_EQ(attributeAt(25, 11), 0x13);
        EXPECT_EQ(attributeAt(30, 11), 0x13);  // the title
        for (int column = 26; column <= 54; ++column)
            EXPECT_EQ(attributeAt(column, 12), 0x1F) << column;
        EXPECT_EQ(cursorScreenColumn(), 27);  // the field starts in column 27
        EXPECT_EQ(cursorScreenRow(), 12);
    });
    keys("<Enter>");
    EXPECT_EQ(promptText("Введите название подстанции"_cp, name, "", 20), 1);
    EXPECT_TRUE(looked);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(screenImage(), before);
    EXPECT_EQ(cursorScreenColumn(), 40);
    EXPECT_EQ(cursorScreenRow(), 12);
}

TEST_F(TextUiTest, PromptTypesAName) {
    consoleGoto(40, 12);
    char name[21] = {};
    std::strcpy(name, "Старое"_cp);
    backend.onKeyRead([&](KeyCode key) {
        if (key == KEY_ENTER) {
            EXPECT_EQ(screenText(12, 27, 46), "Новая"_cp + std::string(15, ' '));
        }
    });
    keys("Новая<Enter>"_cp);
    EXPECT_EQ(promptText("Введите название подстанции"_cp, name, "", 20), 1);
    EXPECT_STREQ(name, "Новая"_cp);
    keys("Другая<Esc>"_cp);
    EXPECT_EQ(promptText("Введите название подстанции"_cp, name, "", 20), 0);
    EXPECT_STREQ(name, "Новая"_cp);
}

namespace {

// The text of the rows of the error box that stands in the middle of the
// screen, taken when its Esc is read.
class PromptTest : public TextUiTest {
  protected:
    std::vector<std::string> errors;
    std::string firstField;  // the prompt's row when the first key was read
    void watchErrors() {
        backend.onKeyRead([this](KeyCode key) {
            if (firstField.empty()) firstField = screenText(12);
            if (key != KEY_ESC || screenText(10).find("Ошибка"_cp) == std::string::npos) return;
            std::string text;
            for (int row = 11; row <= 13; ++row) text += screenText(row) + "\n";
            errors.push_back(text);
        });
    }
    bool errorShows(size_t index, const std::string& part) const {
        return index < errors.size() && errors[index].find(part) != std::string::npos;
    }
};

}  // namespace

TEST_F(PromptTest, IntegerWithinBounds) {
    watchErrors();
    consoleGoto(40, 12);
    int16_t value = 5;
    keys("42<Enter><Esc>-<Enter><Esc>10<Enter>");
    EXPECT_EQ(promptInteger("Количество"_cp, value, 1, 10), 1);
    EXPECT_EQ(value, 10);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errorShows(0, " Число должно быть в границах"_cp));
    EXPECT_TRUE(errorShows(0, " oт 1 до 10 "_cp));

    keys("<End>3<Esc>");
    EXPECT_EQ(promptInteger("Количество"_cp, value, 1, 10), 0);
    EXPECT_EQ(value, 10);
}

TEST_F(PromptTest, EveryAttemptStartsFromTheStoredValue) {
    watchErrors();
    consoleGoto(40, 12);
    int16_t value = 5;
    // The second attempt edits "5" again, not the refused "57".
    keys("<End>7<Enter><Esc><End>0<Enter>");
    EXPECT_EQ(promptInteger("Количество"_cp, value, 1, 55), 1);
    EXPECT_EQ(value, 50);
}

TEST_F(PromptTest, RealWithinBounds) {
    watchErrors();
    consoleGoto(40, 12);
    double value = 1.5;
    keys("3<Enter><Esc>2.5e-1<Enter>");
    EXPECT_EQ(promptReal("Масштаб"_cp, value, 0.0, 2.0), 1);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_NE(firstField.find("1.500000"), std::string::npos);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errorShows(0, "Число должно быть в границах"_cp));
    EXPECT_TRUE(errorShows(0, "от 0.000000 до 2.000000"_cp));
}

TEST_F(PromptTest, DateAndTime) {
    watchErrors();
    consoleGoto(40, 12);
    char date[13] = "01-01-2024";
    keys("31-02-2023<Enter><Esc>29-02-2024<Enter>");
    EXPECT_EQ(promptDate("Дата"_cp, date), 1);
    EXPECT_STREQ(date, "29-02-2024");
    EXPECT_TRUE(errorShows(0, "Даты 31-02-2023 не существует"_cp));

    char time[9] = "12:00:00";
    keys("24:00:00<Enter><Esc>23:59:59<Enter>");
    EXPECT_EQ(promptTime("Время"_cp, time), 1);
    EXPECT_STREQ(time, "23:59:59");
    EXPECT_TRUE(errorShows(1, "Время 24:00:00 ошибочно"_cp));

    keys("<Esc>");
    EXPECT_EQ(promptTime("Время"_cp, time), 0);
    EXPECT_STREQ(time, "23:59:59");
}

TEST_F(TextUiTest, ListChooser) {
    struct Case {
        int16_t start;
        const char* script;
        int16_t result, selection;
    };
    const Case cases[] = {
        {1, "<Down><Down><Down><Enter>", 1, 2},
        {1, "<PgUp><Up><Enter>", 1, 0},
        {0, "<End><PgDn><Up><Enter>", 1, 1},
        {2, "<Home><F1>x<Enter>", 1, 0},
        {1, "<Down><Esc>", 0, 1},
    };
    const std::string before = screenImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        consoleGoto(40, 12);
        int16_t selection = c.start;
        keys(c.script);
        EXPECT_EQ(chooseFromList("Выбор"_cp, selection, "один\nдва\nтри"_cp), c.result);
        EXPECT_EQ(selection, c.selection);
        EXPECT_EQ(screenImage(), before);
    }
}

TEST_F(TextUiTest, ListChooserMarksTheItemAndDropsTypedAhead) {
    consoleGoto(40, 12);
    // Width max(5, 6) + 4 = 10, height 5: inner columns 35-44, rows 10-14.
    std::vector<int> markedRows;
    backend.onKeyRead([&](KeyCode) {
        for (int row = 11; row <= 13; ++row)
            if (attributeAt(37, row) == 0x71 && attributeAt(42, row) == 0x71 &&
                attributeAt(43, row) == 0x1F)
                markedRows.push_back(row);
    });
    backend.typeAhead("<Enter>");
    keys("<Down><Enter>");
    int16_t selection = 0;
    EXPECT_EQ(chooseFromList("Выбор"_cp, selection, "один\nдва\nчетыре"_cp), 1);
    EXPECT_EQ(selection, 1);
    // The Enter typed ahead is dropped before the mark is drawn; the two keys
    // read after it find the first and then the second item marked.
    EXPECT_EQ(markedRows, (std::vector<int>{11, 12}));
}
