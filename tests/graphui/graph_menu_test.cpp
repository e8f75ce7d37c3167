#include "graphui/graph_menu.h"

#include <cstring>
#include <string>

#include "graphui/graph_window.h"
#include "graphui_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using GraphMenuTest = GraphUiTest;

// The menu rows whose bar is shown (inverted cyan at the band's left end),
// as item digits; the inside is the viewport while the menu waits.
std::string highlightedItems(int items) {
    std::string out;
    for (int i = 0; i < items; ++i)
        if (getpixel(4, (i + 2) * 10 - 5) == 12) out += char('0' + i);
    return out.empty() ? "-" : out;
}

TEST_F(GraphMenuTest, DirectionMenuMovesWithoutWrappingAndGivesTheScreenBack) {
    struct Case {
        const char* keys;
        int16_t startItem;
        int16_t result, item;
        const char* highlights;  // the bar at each key read
    };
    const Case cases[] = {
        {"<Up><Down><Down><Enter>", 0, 1, 1, "0011"},
        {"<End><Home><Enter>", 0, 1, 0, "010"},
        {"<PgDn><PgUp><PgDn><Enter>", 0, 1, 1, "0101"},
        {"x<F1><Left><Enter>", 0, 1, 0, "0000"},
        {"<Up><Esc>", 1, 0, 1, "10"},
    };
    paintBackground();
    const auto before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string highlights;
        ScreenRegion inside{};
        atEachKey([&] {
            highlights += highlightedItems(2);
            inside = viewport();
        });
        keys(c.keys);
        anchorAtCentre();
        int16_t item = c.startItem;
        EXPECT_EQ(graphMenu(" Выберите направление "_cp, item, "Горизонтальное\nВертикальное"_cp),
                  c.result);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(highlights, c.highlights);
        EXPECT_EQ(inside.right - inside.left, 26 * 8);
        EXPECT_EQ(inside.bottom - inside.top, 4 * 10 + 2);
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(viewport(), (ScreenRegion{0, 0, 639, 479, 1}));
    }
}

TEST_F(GraphMenuTest, MenuDropsKeysTypedAhead) {
    backend.typeAhead("<Down>");
    keys("<Enter>");
    anchorAtCentre();
    int16_t item = 0;
    EXPECT_EQ(graphMenu(" M ", item, "a\nb"), 1);
    EXPECT_EQ(item, 0);
}

// What the boxes must give back: the caller's viewport, text settings,
// position and colours.
struct CallerSettings {
    ScreenRegion view;
    TextSettings text;
    int x, y, colour, fill;

    static CallerSettings now() {
        CallerSettings s;
        getviewsettings(&s.view);
        gettextsettings(&s.text);
        FillSettings fill;
        getfillsettings(&fill);
        s.x = getx(), s.y = gety(), s.colour = getcolor(), s.fill = fill.colour;
        return s;
    }
    bool operator==(const CallerSettings& o) const {
        return view == o.view && std::memcmp(&text, &o.text, sizeof text) == 0 && x == o.x &&
               y == o.y && colour == o.colour && fill == o.fill;
    }
};

void setOddCallerSettings() {
    setviewport(10, 10, 300, 200, 1);
    settextstyle(DEFAULT_FONT, VERT_DIR, 2);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    setcolor(9);
    setfillstyle(SOLID_FILL, 12);
    moveto(5, 7);
}

TEST_F(GraphMenuTest, ErrorBoxWaitsForEscOnlyAndGivesEverythingBack) {
    paintBackground();
    setOddCallerSettings();
    const auto before = screen();
    const CallerSettings caller = CallerSettings::now();
    bool looked = false;
    atEachKey([&] {
        if (looked) return;
        looked = true;
        const ScreenRegion inside = viewport();
        EXPECT_EQ(inside.right - inside.left, 22 * 8);
        EXPECT_EQ(inside.bottom - inside.top, 2 * 10 + 2);
        // The message in white from column 2; the prompt black, centred.
        EXPECT_EQ(coloursIn(0, 1, 7, 10), (std::set<int>{4}));
        EXPECT_EQ(coloursIn(8, 1, 127, 10), (std::set<int>{4, 15}));
        EXPECT_EQ(coloursIn(0, 11, 43, 20), (std::set<int>{4}));
        EXPECT_EQ(coloursIn(44, 11, 131, 20), (std::set<int>{0, 4}));
        EXPECT_EQ(coloursIn(132, 11, 176, 20), (std::set<int>{4}));
    });
    keys("<Enter><Space>x<F1><Esc>");
    graphErrorBox("%s", "123456789012345");
    EXPECT_TRUE(looked);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_TRUE(backend.tones.empty());
    EXPECT_TRUE(screen() == before);
    EXPECT_TRUE(CallerSettings::now() == caller);
}

TEST_F(GraphMenuTest, QuestionBoxAnswersOnlyToDAndN) {
    struct Case {
        const char* keys;
        int16_t answer;
    };
    const Case cases[] = {
        {"Д"_cp, 1}, {"д"_cp, 1},  {"Н"_cp, 0},
        {"н"_cp, 0}, {"<Esc>", 0}, {"yYnN<Enter><Space>д"_cp, 1},
    };
    paintBackground();
    setOddCallerSettings();
    const auto before = screen();
    const CallerSettings caller = CallerSettings::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScreenRegion inside{};
        atEachKey([&] { inside = viewport(); });
        keys(c.keys);
        EXPECT_EQ(graphAskYesNo("Удалить все линии,\nпроходящие через\nуказанные точки?"_cp),
                  c.answer);
        EXPECT_EQ(backend.keysLeft(), 0u);
        EXPECT_EQ(inside.right - inside.left, 25 * 8);
        EXPECT_EQ(inside.bottom - inside.top, 3 * 10 + 2);
        EXPECT_TRUE(screen() == before);
        EXPECT_TRUE(CallerSettings::now() == caller);
    }
}

TEST_F(GraphMenuTest, HelpLineIsCentredWithKeyNamesInWhite) {
    // Key names white (W), the rest light grey (G), one letter per visible
    // character.
    const std::string editorColours = "WW" + std::string(11, 'G') + "WWW" + std::string(13, 'G') +
                                      "WWW" + std::string(10, 'G') + "WW" + std::string(19, 'G') +
                                      "WWW" + std::string(5, 'G');
    struct Case {
        const char* text;
        int start;
        std::string colours;
    };
    const Case cases[] = {
        {"~CR~раскрыть   ~Ins~нарисовать   ~Del~стереть   ~F9~параметры_экрана   ~Esc~выход"_cp, 34,
         editorColours},
        {"abc", 306, "GGG"},
        {"~F1~x", 306, "WWG"},
    };
    const ScreenRegion area = helpLineArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        graphHelpLine("%s", c.text);
        EXPECT_EQ(viewport(), area);
        std::string visible;
        for (const char* p = c.text; *p; ++p)
            if (*p != '~') visible += *p;
        ASSERT_EQ(visible.size(), c.colours.size());
        // Blue everywhere but in the text's cells, and on the area's top row.
        const int end = c.start + 8 * int(visible.size());
        EXPECT_EQ(coloursIn(0, 0, 636, 0), (std::set<int>{1}));
        EXPECT_EQ(coloursIn(0, 0, c.start - 1, 8), (std::set<int>{1}));
        EXPECT_EQ(coloursIn(end, 0, 637, 8), (std::set<int>{1}));
        for (size_t k = 0; k < visible.size(); ++k) {
            const int x = c.start + 8 * int(k);
            const int ink = c.colours[k] == 'W' ? 15 : 7;
            const std::set<int> expected =
                visible[k] == ' ' ? std::set<int>{1} : std::set<int>{1, ink};
            EXPECT_EQ(coloursIn(x, 1, x + 7, 8), expected) << "character " << k;
        }
    }
}

}  // namespace
