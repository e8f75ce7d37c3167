// The graphics menu with the mouse: a click on an item chooses it as Enter
// would; everything else a mouse does there is ignored, or is Up and Down.
#include <string>

#include "graphui_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using GraphMenuMouseTest = GraphUiTest;

const char* const ITEMS = "Элемент (F1)\nЛинию   (F2)\nШину    (F3)\nНадпись (F4)"_cp;

}  // namespace

TEST_F(GraphMenuMouseTest, AClickChoosesTheItemUnderIt) {
    // Where the menu's inside stands, from a first opening closed with Esc.
    ScreenRegion inside{};
    atEachKey([&] { inside = viewport(); });
    keys("<Esc>");
    anchorAtCentre();
    int16_t unused = 0;
    ASSERT_EQ(graphMenu(" Нарисовать "_cp, unused, ITEMS), 0);
    atEachKey([] {});
    // Item i is on row i + 2 of the inside, 10 pixels a row.
    auto item = [&](int i, int dx = 20) {
        return std::to_string(inside.left + dx) + "," +
               std::to_string(inside.top + (i + 1) * 10 + 5);
    };
    const std::string x = std::to_string(inside.left + 20);
    struct Case {
        const char* name;
        std::string script;
        int16_t result, item;
    };
    const Case cases[] = {
        {"the third item", "<click:" + item(2) + ">", 1, 2},
        {"the last item from the first", "<click:" + item(3) + ">", 1, 3},
        {"the item's last row of pixels",
         "<click:" + x + "," + std::to_string(inside.top + 50) + ">", 1, 3},
        {"the blank row above the items, then the first",
         "<click:" + x + "," + std::to_string(inside.top + 5) + "><click:" + item(0) + ">", 1, 0},
        {"the blank row below the items",
         "<click:" + x + "," + std::to_string(inside.top + 55) + "><Esc>", 0, 1},
        {"the frame and the title",
         "<click:" + std::to_string(inside.left - 3) + "," + std::to_string(inside.top + 25) +
             "><click:" + x + "," + std::to_string(inside.top - 4) + "><Esc>",
         0, 1},
        {"outside the menu", "<click:5,5><click:600,400><Esc>", 0, 1},
        {"a double click's second press is no choice", "<dclick:" + item(2) + "><Esc>", 0, 1},
        {"the wheel, then Enter", "<wheel:-2><wheel:1><Enter>", 1, 2},
        {"keys, then a click", "<Down><Down><click:" + item(0) + ">", 1, 0},
    };
    paintBackground();
    const auto before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys(c.script);
        anchorAtCentre();
        int16_t chosen = 1;
        EXPECT_EQ(graphMenu(" Нарисовать "_cp, chosen, ITEMS), c.result);
        EXPECT_EQ(chosen, c.item);
        EXPECT_EQ(backend.keysLeft(), 0u);
        EXPECT_TRUE(screen() == before);
    }
    EXPECT_FALSE(backend.exhausted());
}
