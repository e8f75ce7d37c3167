// The graphics menu with the mouse: a click on an item chooses it as Enter
// would; everything else a mouse does there is ignored, or is Up and Down.
#include <string>

#include "graphui_fixture.h"
#include "platform/cp866_literal.h"
#include "textui/keyboard.h"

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
        {"outside the menu is Esc", "<click:5,5>", 0, 1},
        {"the right button is Esc", "<rclick:" + item(2) + ">", 0, 1},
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

// The graphics question: the words of its title " Ответьте Д/Н (да/нет) "
// answer it, a click outside it is Esc, a click on its inside or the rest of
// its frame does nothing; a key that answers nothing beeps. The error box
// closes on a click inside it.
TEST_F(GraphMenuMouseTest, TheQuestionsTitleAnswersAndAClickClosesAnErrorBox) {
    ScreenRegion inside{};
    atEachKey([&] { inside = viewport(); });
    keys("<Esc>");
    graphAskYesNo("Удалить все линии?"_cp);
    // The frame is a cell (8 pixels) around the inside; the title of 23
    // cells stands centred on the frame's top side.
    const int outerLeft = inside.left - 8, outerRight = inside.right + 8, outerTop = inside.top - 8;
    const int titleLeft = outerLeft + (outerRight - outerLeft) / 2 - 23 * 8 / 2;
    auto letter = [&](int index) {
        return "<click:" + std::to_string(titleLeft + index * 8 + 4) + "," +
               std::to_string(outerTop + 3) + ">";
    };
    const std::string middle = std::to_string((inside.left + inside.right) / 2) + "," +
                               std::to_string((inside.top + inside.bottom) / 2);
    struct Case {
        const char* name;
        std::string script;
        int16_t answer;
        size_t left, tones;
    };
    const Case cases[] = {
        {"Д"_cp, letter(10), 1, 0, 0},
        {"Н"_cp, letter(12), 0, 0, 0},
        {"да"_cp, letter(16), 1, 0, 0},
        {"нет"_cp, letter(19), 0, 0, 0},
        {"outside is Esc", "<click:5,5>Д"_cp, 0, 1, 0},
        {"the right button is Esc", "<rclick:" + middle + ">Д"_cp, 0, 1, 0},
        {"the inside, the frame and the other words do nothing",
         "<click:" + middle + ">" + letter(3) + letter(11) + "<click:" +
             std::to_string(outerLeft + 2) + "," + middle.substr(middle.find(',') + 1) + ">Д"_cp,
         1, 0, 0},
        {"a key that answers nothing beeps", "<Enter>x<Down>Д"_cp, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.tones.clear();
        keys(c.script);
        EXPECT_EQ(graphAskYesNo("Удалить все линии?"_cp), c.answer);
        EXPECT_EQ(backend.keysLeft(), c.left);
        EXPECT_EQ(backend.tones.size(), c.tones);
        while (backend.keysLeft() > 0) readKey();
    }
    keys("<click:320,240>");
    graphErrorBox("Укажите курсором элемент"_cp);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_FALSE(backend.exhausted());
}
