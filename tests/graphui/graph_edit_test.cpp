#include "graphui/graph_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphui_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using GraphEditTest = GraphUiTest;

constexpr int ANCHOR_X = 100, ANCHOR_Y = 100;

// The insertion point shown at a key read: the cell under which the
// cursor bar (colour 1, the two bottom rows) stands.
char shownCursor(int maxLength) {
    for (int k = 0; k <= maxLength; ++k) {
        bool bar = true;
        for (int y = ANCHOR_Y - 1; y <= ANCHOR_Y && bar; ++y)
            for (int x = ANCHOR_X + 8 * k; x < ANCHOR_X + 8 * k + 8 && bar; ++x)
                bar = getpixel(x, y) == 1;
        if (bar) return char('0' + k);
    }
    return '-';
}

// The card's way of calling the editor: colour 1 on fill 3 at a position.
void prepareField() {
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setcolor(1);
    setfillstyle(SOLID_FILL, 3);
    moveto(ANCHOR_X, ANCHOR_Y);
}

TEST_F(GraphEditTest, LineEditorKeys) {
    struct Case {
        const char* text;
        const char* allowed;
        int16_t maxLength;
        const char* keys;
        int16_t result;
        const char* edited;
        const char* cursors;  // the insertion point at each key read
        std::vector<Tone> tones;
    };
    const std::vector<Tone> none;
    const Tone refused{261, 50}, full{130, 100};
    const Case cases[] = {
        {"abc", "", 20, "<End>d<Enter>", 1, "abcd", "034", none},
        {"abc", "", 20, "x<Enter>", 1, "x", "01", none},
        {"abc", "", 20, "<BS><End><Del><Enter>", 1, "abc", "0033", none},
        {"abc", "", 20, "<Right><BS><Enter>", 1, "bc", "010", none},
        {"abc", "", 20, "<Del><Enter>", 1, "bc", "00", none},
        {"abc", "", 20, "<Right><Right><Right><Right><Left>X<Home>Y<Enter>", 1, "YabXc",
         "012332301", none},
        {"abc", "", 20, "zz<Esc>", 0, "abc", "012", none},
        {"abc", "0123456789", 20, "x5<Enter>", 1, "5abc", "001", {refused}},
        {"abc", "", 20, "<Ins><F1><Enter>", 1, "abc", "000", {refused, refused}},
        {"abc", "", 3, "xyzw<Enter>", 1, "xyz", "01233", {full}},
        {"", "", 20, "<Enter>", 1, "", "0", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.keys);
        backend.tones.clear();
        std::string cursors;
        atEachKey([&] { cursors += shownCursor(c.maxLength); });
        keys(c.keys);
        char buffer[32];
        std::strcpy(buffer, c.text);
        prepareField();
        EXPECT_EQ(graphEditLine(buffer, c.allowed, c.maxLength), c.result);
        EXPECT_STREQ(buffer, c.edited);
        EXPECT_EQ(cursors, c.cursors);
        EXPECT_EQ(backend.tones, c.tones);
        EXPECT_EQ(getx(), ANCHOR_X);
        EXPECT_EQ(gety(), ANCHOR_Y);
        TextSettings text;
        gettextsettings(&text);
        EXPECT_EQ(text.horiz, LEFT_TEXT);
        EXPECT_EQ(text.vert, BOTTOM_TEXT);
    }
}

TEST_F(GraphEditTest, FieldCoversItsCellsAndEscShowsTheOldTextAgain) {
    paintBackground();
    const auto background = screen();
    char buffer[21] = "abc";
    keys("<Enter>");
    prepareField();
    ASSERT_EQ(graphEditLine(buffer, "", 20), 1);
    const auto shown = screen();
    EXPECT_EQ(changedArea(background),
              (ScreenRegion{ANCHOR_X, ANCHOR_Y - 8, ANCHOR_X + 20 * 8, ANCHOR_Y, 1}));
    EXPECT_EQ(coloursIn(ANCHOR_X, ANCHOR_Y - 8, ANCHOR_X + 160, ANCHOR_Y), (std::set<int>{1, 3}));
    FillSettings fill;
    getfillsettings(&fill);
    EXPECT_EQ(fill.colour, 3);

    paintBackground();
    keys("<End>zz<Left><Esc>");
    prepareField();
    EXPECT_EQ(graphEditLine(buffer, "", 20), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(screen() == shown);
}

// The scale prompt of the editor: " Введите масштаб ", 1 at first, 0 to 20.
TEST_F(GraphEditTest, ScalePrompt) {
    struct Case {
        const char* keys;
        int16_t result;
        double value;
        std::vector<Tone> tones;
        int boxReads;  // keys read while the bounds box was shown
    };
    const Tone refused{261, 50};
    const Case cases[] = {
        {"2<Enter>", 1, 2.0, {}, 0},
        {"<End>5<Enter>", 1, 1.005, {}, 0},
        {"25<Enter><Enter><Esc><End>5<Enter>", 1, 1.005, {}, 2},
        {"<Del><Del><Del><Del><Enter>", 1, 0.0, {}, 0},
        {"x<End>5<Enter>", 1, 1.005, {refused}, 0},
        {"12<Esc>", 0, 1.0, {}, 0},
        {"25<Enter><Esc><Esc>", 0, 1.0, {}, 1},
        {"-1<Enter><Esc>0<Enter>", 1, 0.0, {}, 1},
    };
    paintBackground();
    const auto before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        backend.tones.clear();
        std::vector<int> widths;
        atEachKey([&] { widths.push_back(viewport().right - viewport().left); });
        keys(c.keys);
        anchorAtCentre();
        double scale = 1.0;
        EXPECT_EQ(graphPromptReal(" Введите масштаб "_cp, scale, 0, 20), c.result);
        EXPECT_DOUBLE_EQ(scale, c.value);
        EXPECT_EQ(backend.tones, c.tones);
        ASSERT_FALSE(widths.empty());
        EXPECT_EQ(widths.front(), 19 * 8);
        // The box of "Число должно быть в границах" over "от 0.00 до 20.00".
        EXPECT_EQ(std::count(widths.begin(), widths.end(), 30 * 8), c.boxReads);
        EXPECT_EQ(std::count(widths.begin(), widths.end(), 19 * 8),
                  long(widths.size()) - c.boxReads);
        EXPECT_TRUE(screen() == before);
    }
}

TEST_F(GraphEditTest, LabelPromptRefusesThe21stCharacter) {
    int width = 0;
    atEachKey([&] { width = viewport().right - viewport().left; });
    keys(std::string(20, 'a') + "b<Enter>");
    anchorAtCentre();
    char label[21] = "";
    EXPECT_EQ(graphPromptText(" Введите надпись "_cp, label, "", 20), 1);
    EXPECT_EQ(std::string(label), std::string(20, 'a'));
    EXPECT_EQ(backend.tones, (std::vector<Tone>{{130, 100}}));
    EXPECT_EQ(width, 22 * 8);
}

TEST_F(GraphEditTest, LeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"", 0},       {"1.00", 1}, {"1.005", 1.005}, {"1e", 1},      {".", 0},
        {"-", 0},      {"+", 0},    {"e5", 0},        {"+3", 3},      {"-1.5", -1.5},
        {"1.5e1", 15}, {"2E+", 2},  {"2e-1", 0.2},    {"1.", 1},      {".5", 0.5},
        {"12-3", 12},  {"--1", 0},  {"1e-999", 0},    {"1.2.3", 1.2}, {"+.5e+1", 5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(leadingNumber("1e999")));
}

TEST_F(GraphEditTest, IntegerAndDatePrompts) {
    struct IntegerCase {
        const char* keys;
        int16_t result, value;
    };
    const IntegerCase integers[] = {
        {"42<Enter>", 1, 42},
        {"-7<Enter>", 1, -7},
        {"<End>0<Enter>", 1, 50},
        {"99999<Enter><Esc><Esc>", 0, 5},  // beyond 16 bits, not wrapped into range
        {"101<Enter><Esc>+9x<Enter>", 1, 9},
    };
    for (const IntegerCase& c : integers) {
        SCOPED_TRACE(c.keys);
        keys(c.keys);
        anchorAtCentre();
        int16_t value = 5;
        EXPECT_EQ(graphPromptInteger(" N ", value, -100, 100), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }

    struct DateCase {
        const char* keys;
        int16_t result;
        const char* date;
    };
    const DateCase dates[] = {
        {"29-02-2024<Enter>", 1, "29-02-2024"},
        {"31-02-2024<Enter><Esc><Esc>", 0, "01-01-2000"},
        {"31-02-2024<Enter><Esc><End><BS>1<Enter>", 1, "01-01-2001"},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.keys);
        keys(c.keys);
        anchorAtCentre();
        char date[13] = "01-01-2000";
        EXPECT_EQ(graphPromptDate(" Дата "_cp, date), c.result);
        EXPECT_STREQ(date, c.date);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

}  // namespace
