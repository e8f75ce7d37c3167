#include "editor/editor_title.h"

#include <algorithm>
#include <set>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "platform/utf8_literal.h"

namespace {

const std::string OPENING = u8s(u8"Южная — Схема электрических цепей");
const std::string PROGRAM = u8s(u8"Схема электрических цепей");

std::string place(int column, int row, int scale, const char8_t* colour) {
    return u8s(u8"Южная, столбец ") + std::to_string(column) + u8s(u8", строка ") +
           std::to_string(row) + u8s(u8", масштаб ") + std::to_string(scale) + u8s(u8", цвет ") +
           u8s(colour) + u8s(u8" — Схема электрических цепей");
}

std::string element(int number, const char8_t* name) {
    return u8s(u8"Южная, элемент ") + std::to_string(number) + u8s(u8" из 22: ") + u8s(name) +
           u8s(u8" — Схема электрических цепей");
}

}  // namespace

TEST(EditorTitleNames, EveryColourAndSymbolHasItsOwnName) {
    std::set<std::string> colours, symbols;
    for (int c = 0; c < 16; ++c) colours.insert(colourName(c));
    for (int t = 0; t < 22; ++t) symbols.insert(elementName(t));
    EXPECT_EQ(colours.size(), 16u);
    EXPECT_EQ(symbols.size(), 22u);
    EXPECT_FALSE(colours.count("") || symbols.count(""));
    EXPECT_STREQ(colourName(14), u8s(u8"жёлтый"));
    EXPECT_STREQ(colourName(1), u8s(u8"синий"));
    EXPECT_STREQ(elementName(2), u8s(u8"разъединитель"));
    EXPECT_STREQ(elementName(6), u8s(u8"выключатель включённый"));
    EXPECT_STREQ(colourName(16), "");
    EXPECT_STREQ(elementName(-1), "");
    EXPECT_STREQ(elementName(22), "");
}

class EditorTitle : public EditorTest {
  protected:
    std::vector<std::string> edit(const char* script) {
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        keys(script);
        EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
        return backend.titles;
    }
};

// The title follows the cursor, the scale and the drawing colour from the
// first picture of the scheme and after every key, also inside a command,
// in one form throughout; the window is asked only for a new text.
TEST_F(EditorTitle, TellsWhereTheCursorIsAndWhatItDraws) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"Esc at once", "<Esc>", {OPENING, place(1, 1, 2, u8"жёлтый"), PROGRAM}},
        {"moves",
         "<Right><Down><Left><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"), place(2, 1, 2, u8"жёлтый"),
          place(2, 2, 2, u8"жёлтый"), place(1, 2, 2, u8"жёлтый"), PROGRAM}},
        {"keys that change nothing",
         "<Left><Up><F5><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"), PROGRAM}},
        {"inside a line's second point",
         "<F2><Right><Right><Esc><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"), place(2, 1, 2, u8"жёлтый"),
          place(3, 1, 2, u8"жёлтый"), PROGRAM}},
        {"drawing colour",
         "<F9><Enter><Tab><Tab><Enter><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"), place(1, 1, 2, u8"зелёный"), PROGRAM}},
        {"scale",
         "<F9><Down><Enter>2<Enter><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"), place(1, 1, 4, u8"жёлтый"), PROGRAM}},
        {"element strip",
         "<F1><Right><Right><Left><Esc><Esc>",
         {OPENING, place(1, 1, 2, u8"жёлтый"),
          element(1, u8"нож (заземляющий нож, выключатель нагрузки)"),
          element(2, u8"разрыв с упором"), element(3, u8"разъединитель"),
          element(2, u8"разрыв с упором"), place(1, 1, 2, u8"жёлтый"), PROGRAM}},
    };
    for (const Case& c : cases) {
        backend.titles.clear();
        EXPECT_EQ(edit(c.keys), c.titles) << c.name;
    }
}

// A scheme that only is shown says so in the title, beside the substation.
TEST_F(EditorTitle, AViewOnlySchemeSaysSo) {
    schemesViewOnly = true;
    const std::vector<std::string> titles = edit("<Esc><Right><Esc>");  // the box first
    schemesViewOnly = false;
    const std::string viewOnly =
        u8s(u8"Южная, только просмотр, столбец 2, строка 1, масштаб 2, "
            u8"цвет жёлтый — Схема электрических цепей");
    EXPECT_NE(std::find(titles.begin(), titles.end(), viewOnly), titles.end());
    backend.titles.clear();
    edit("<Esc>");
    EXPECT_EQ(backend.titles[1].find(u8s(u8"только просмотр")), std::string::npos);
}

// A scheme edited without a lock file (a folder that takes none, the user
// having said so) says so in the title; one only shown says that instead.
TEST(EditorTitleNotes, WithoutALockFileOrOnlyShown) {
    const char* before = editor.stationName;
    editor.stationName = "Южная"_cp;
    setEditorUnlocked(true);
    EXPECT_EQ(editorTitleText().rfind(u8s(u8"Южная, без блокировки, столбец "), 0), 0u)
        << editorTitleText();
    setEditorViewOnly(true);
    EXPECT_EQ(editorTitleText().rfind(u8s(u8"Южная, только просмотр, столбец "), 0), 0u)
        << editorTitleText();
    setEditorViewOnly(false);
    setEditorUnlocked(false);
    editor.stationName = before;
}
