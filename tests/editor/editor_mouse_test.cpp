// The mouse in the editor: every mouse script here must leave the same scheme
// file and the same screen as the keys it stands for.
#include <algorithm>
#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "graphui/graph_menu.h"
#include "platform/utf8_literal.h"

namespace {

// On the VGA screen and on the EGA screen, whose cells are smaller.
class EditorMouseTest : public EditorTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The layout at the start of every editing session.
        openView(GetParam());
        start = view;
        closegraph();
    }

    struct Result {
        std::string file;
        std::vector<uint8_t> lastScreen;
    };
    Result edit(const std::string& script) {
        clearScheme();
        std::filesystem::remove(folder / "7.emp");
        Result r;
        backend.onKeyRead([&](KeyCode) {
            if (backend.keysLeft() == 0 && graphicsActive()) r.lastScreen = frame();
        });
        keys(script + "<Esc>");
        EXPECT_EQ(editScheme(STATION, "7.emp"), 1);
        EXPECT_FALSE(backend.exhausted());
        r.file = readFile("7.emp");
        return r;
    }

    // The pixel of a grid point of the first view, and a pixel beside it.
    std::string at(int column, int row, int dx = 0, int dy = 0) const {
        const int x =
            start.schemeArea.left + (column - 1) * start.cellWidth + start.halfCellWidth + dx;
        const int y =
            start.schemeArea.top + (row - 1) * start.cellHeight + start.halfCellHeight + dy;
        return std::to_string(x) + "," + std::to_string(y);
    }
    std::string cell(int type) const {
        const int x =
            start.menuStrip.left + 1 + type * start.paletteCellWidth + start.paletteHalfCellWidth;
        const int y = start.menuStrip.top + 1 + start.paletteHalfCellHeight;
        return std::to_string(x) + "," + std::to_string(y);
    }
    static std::string times(int n, const std::string& key) {
        std::string s;
        for (int i = 0; i < n; ++i) s += key;
        return s;
    }

    ViewGeometry start{};
};

}  // namespace

TEST_P(EditorMouseTest, EveryMouseActionDoesWhatItsKeysDo) {
    const int hw = start.halfCellWidth, hh = start.halfCellHeight;
    // The card opens centred: 22 cells by 20 rows of 10 pixels.
    const int cardTop = start.screen.bottom / 2 - (20 * 10 + 8 / 4) / 2;
    auto cardLine = [&](int line) {
        return std::to_string(start.screen.right / 2) + "," +
               std::to_string(cardTop + (line - 1) * 10 + 5);
    };
    const std::string helpLine = "10," + std::to_string(start.screen.bottom - 3);
    // The editor's help line, "CRраскрыть   Insнарисовать   …", is 71
    // characters of 8 pixels centred on its area: `position` counts them.
    // The label's, "Рисование надписи:   CRввести    Escотменить", is 44.
    auto helpAt = [](int position, int length = 71) {
        const ScreenRegion& a = helpLineArea();
        return std::to_string(a.left + (a.right - a.left) / 2 - 8 * (length / 2) + position * 8 +
                              4) +
               "," + std::to_string((a.top + a.bottom) / 2);
    };
    const int HELP_CR = 0, HELP_ESC = 63, LABEL_HELP_CR = 21, LABEL_HELP_ESC = 33;
    const std::string outside = at(start.visibleColumns, start.visibleRows);
    struct Case {
        const char* name;
        std::string mouse, keys;
        bool changes;  // the scheme is not left empty
    };
    const Case cases[] = {
        {"a click moves the cursor", "<click:" + at(5, 3) + "><F1><Enter>",
         times(4, "<Right>") + "<Down><Down><F1><Enter>", true},
        {"to the nearest grid point",
         "<click:" + at(5, 3, hw - 1, 1 - hh) + "><F1><Enter><click:" + at(5, 3, hw + 1, 0) +
             "><F1><Enter>",
         times(4, "<Right>") + "<Down><Down><F1><Enter><Right><F1><Enter>", true},
        {"back to the left and up", "<click:" + at(9, 9) + "><click:" + at(2, 4) + "><F1><Enter>",
         "<Right><Down><Down><Down><F1><Enter>", true},
        {"the status line and the help line are no grid points",
         "<click:10,2><click:" + helpLine + "><F1><Enter>", "<F1><Enter>", true},
        {"the edge of the view: the last whole column and row",
         "<click:" + std::to_string(start.schemeArea.right) + "," +
             std::to_string(start.schemeArea.bottom) + "><F1><Enter>",
         times(start.visibleColumns - 1, "<Right>") + times(start.visibleRows - 1, "<Down>") +
             "<F1><Enter>",
         true},
        {"a click on a scrolled view",
         times(start.visibleColumns, "<Right>") + "<click:" + at(1, 1) + "><F1><Enter>",
         times(start.visibleColumns, "<Right>") + times(start.visibleColumns - 1, "<Left>") +
             "<F1><Enter>",
         true},
        {"a double click opens the card",
         "<F1><Enter><click:" + at(3, 2) + "><dclick:" + at(1, 1) + "><Enter>ab<Enter><Esc>",
         "<F1><Enter><Right><Right><Down><Left><Left><Up><Enter><Enter>ab<Enter><Esc>", true},
        {"a click on a card line edits it",
         "<F1><Enter><dclick:" + at(1, 1) + "><click:" + cardLine(3) + ">xyz<Enter><Esc>",
         "<F1><Enter><Enter><Down><Down><Enter>xyz<Enter><Esc>", true},
        {"the wheel pages", "<wheel:-1><F1><Enter><wheel:1><Right><F1><Enter>",
         "<PgDn><F1><Enter><PgUp><Right><F1><Enter>", true},
        {"Shift and the wheel jump",
         "<wheel:-2><F1><Enter><s-wheel:1><Right><F1><Enter><s-wheel:-1><Right><F1><Enter>",
         "<PgDn><PgDn><F1><Enter><c-PgUp><Right><F1><Enter><c-PgDn><Right><F1><Enter>", true},
        {"the tilting wheel", "<hwheel:1><F1><Enter><hwheel:-1><F1><Enter>",
         "<c-Right><F1><Enter><c-Left><F1><Enter>", true},
        {"a click in the strip chooses",
         "<F1><click:" + cell(5) + "><Right><F1><click:" + cell(2) + ">",
         "<F1>" + times(5, "<Right>") + "<Enter><Right><F1>" + times(19, "<Right>") + "<Enter>",
         true},
        {"the strip takes no double click", "<F1><dclick:" + cell(3) + "><Esc>", "<F1><Esc>",
         false},
        {"a line's second point by a click", "<F2><click:" + at(6, 1) + "><Enter>",
         "<F2>" + times(5, "<Right>") + "<Enter>", true},
        {"a double click takes the second point", "<F3><dclick:" + at(1, 4) + ">",
         "<F3><Down><Down><Down><Enter>", true},
        {"a click outside an error box is its Esc, and the double click's second press is "
         "dropped",
         "<a-F1><click:" + at(3, 3) + "><dclick:" + at(3, 3) + "><F1><Enter>",
         "<a-F1><Esc><F1><Enter>", true},
        {"a click on the help line is its key",
         "<click:" + helpAt(18) + "><Enter><Enter><click:" + helpAt(1) + "><Esc>",
         "<Ins><Enter><Enter><Enter><Esc>", true},
        {"a click outside a menu and the right button on it are Esc",
         "<Ins><click:" + at(start.visibleColumns, start.visibleRows) +
             "><Del><rclick:" + at(1, 1) + "><F1><Enter>",
         "<Ins><Esc><Del><Esc><F1><Enter>", true},
        {"the pointer on the strip chooses nothing; the right button leaves it",
         "<F1><hover:" + cell(5) + "><rclick:" + cell(5) + "><F1><Enter>", "<F1><Esc><F1><Enter>",
         true},
        {"the right button gives up the second point",
         "<F2><Right><rclick:" + at(4, 4) + "><F1><Enter>", "<F2><Right><Esc><F1><Enter>", true},
        {"a click outside the card, the help line's Esc and the right button close it",
         "<F1><Enter><Enter><Enter>ab<Enter><click:" + outside + "><Enter><Down><Enter>cd<Enter>" +
             "<click:" + helpAt(HELP_ESC) + "><Enter><rclick:" + cardLine(5) + ">",
         "<F1><Enter><Enter><Enter>ab<Enter><Esc><Enter><Down><Enter>cd<Enter><Esc><Enter><Esc>",
         true},
        {"a card line being edited: a click outside, the help line's Esc and the right button "
         "give it up, the help line's CR takes it",
         "<F1><Enter><Enter><Enter>ab<click:" + outside + "><Enter>cd<rclick:" + cardLine(1) +
             "><Enter>ef<click:" + helpAt(HELP_ESC) + "><Down><Enter>gh<click:" + helpAt(HELP_CR) +
             "><Esc>",
         "<F1><Enter><Enter><Enter>ab<Esc><Enter>cd<Esc><Enter>ef<Esc><Down><Enter>gh<Enter><Esc>",
         true},
        {"the label prompt: a click outside, the help line's Esc and the right button give it "
         "up, the help line's CR takes it",
         "<F4>ab<click:" + outside + "><F4>cd<click:" + helpAt(LABEL_HELP_ESC, 44) +
             "><F4>ef<rclick:" + at(1, 1) + "><F4>gh<click:" + helpAt(LABEL_HELP_CR, 44) +
             "><Enter>",
         "<F4>ab<Esc><F4>cd<Esc><F4>ef<Esc><F4>gh<Enter><Enter>", true},
        {"the scale prompt: a click outside and the right button give it up, the help line's CR "
         "takes it",
         "<F9><Down><Enter>3<click:" + outside + "><F9><Down><Enter>4<rclick:" + at(1, 1) +
             "><F9><Down><Enter>2<click:" + helpAt(HELP_CR) + "><F1><Enter>",
         "<F9><Down><Enter>3<Esc><F9><Down><Enter>4<Esc><F9><Down><Enter>2<Enter><F1><Enter>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result byMouse = edit(c.mouse);
        const Result byKeys = edit(c.keys);
        EXPECT_EQ(byMouse.file, byKeys.file);
        EXPECT_TRUE(byMouse.lastScreen == byKeys.lastScreen);
        EXPECT_FALSE(byMouse.lastScreen.empty());
        EXPECT_EQ(byMouse.file != std::string(8, '\0'), c.changes);
    }
}

// The pointer resting on a symbol of the strip names it in the title; off
// the strip the title names the chosen one again.
TEST_P(EditorMouseTest, ThePointerOnTheStripNamesTheSymbol) {
    backend.titles.clear();
    edit("<F1><hover:" + cell(2) + "><hover:" + at(5, 5) + "><Esc>");
    const std::string hovered = u8s(u8"элемент 3 из 22: разъединитель");
    const std::string chosen = u8s(u8"элемент 1 из 22: нож");
    const auto at =
        std::find_if(backend.titles.begin(), backend.titles.end(),
                     [&](const std::string& t) { return t.find(hovered) != std::string::npos; });
    ASSERT_NE(at, backend.titles.end());
    ASSERT_NE(at + 1, backend.titles.end());
    EXPECT_NE((at + 1)->find(chosen), std::string::npos) << *(at + 1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, EditorMouseTest, ::testing::Values("vga", "ega"));
