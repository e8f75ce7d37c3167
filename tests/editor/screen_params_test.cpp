#include "editor/screen_params.h"

#include <string>

#include "editor/editor_command_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using ScreenParametersTest = EditorCommandTest;

// The colour of the cursor cross at its grid point.
int16_t crossColour(const Frame& frame) {
    const PixelPoint p = gridToPixel(editor.cursorColumn, editor.cursorRow);
    return frame[(view.schemeArea.top + p.y) * frameWidth() + view.schemeArea.left + p.x];
}

TEST_F(ScreenParametersTest, MenuShowsItsItemsAndEscDoesNothing) {
    const Frame before = screenAboveHelp();
    keys("<Down><Esc>");
    screenParameters();
    EXPECT_EQ(screenAboveHelp(), before);
    for (const char* item : {"Ввести цвет рисования"_cp, "Ввести масштаб схемы"_cp,
                             "Меню элементов   (Вкл/Выкл)"_cp, "Надписи на схеме (Вкл/Выкл)"_cp}) {
        EXPECT_TRUE(shown(item, 0)) << item;
    }
    EXPECT_TRUE(shown("Параметры экрана"_cp, 14));
    EXPECT_EQ(editor.drawColour, 14);
    EXPECT_EQ(view.scale, 2);
}

TEST_F(ScreenParametersTest, TabRunsThroughTheColoursInTheCursor) {
    std::vector<int16_t> crosses;
    onKey = [&crosses](const Frame& f) { crosses.push_back(crossColour(f)); };
    keys("<Enter><Tab><Tab>x<Tab><Esc>");
    screenParameters();
    // The menu, then the candidates 14, 1, 2, 2 and 3; Esc keeps the colour.
    EXPECT_EQ(crosses, (std::vector<int16_t>{15, 14, 1, 2, 2, 3}));
    EXPECT_EQ(editor.drawColour, 14);
    EXPECT_EQ(editor.cursorColour, 15);
    EXPECT_EQ(crossColour(currentFrame()), 15);

    std::string fourteenTabs;
    for (int i = 0; i < 14; ++i) fourteenTabs += "<Tab>";
    keys("<Enter>" + fourteenTabs + "<Enter>");
    screenParameters();
    EXPECT_EQ(editor.drawColour, 14);

    keys("<Enter><Tab><Tab><Tab><Enter>");
    screenParameters();
    EXPECT_EQ(editor.drawColour, 3);
    EXPECT_EQ(crossColour(currentFrame()), 15);
}

TEST_F(ScreenParametersTest, ScaleFactorIsTruncatedAndBounded) {
    struct Case {
        int16_t scale;
        const char* entry;
        int16_t expected;
    } cases[] = {
        {2, "0.4", 1}, {2, "20", 20}, {2, "2", 4}, {4, "0.5", 2}, {3, "0.5", 1}, {5, "1.3", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        destroyCursor();
        setScale(c.scale);
        createCursor();
        redrawScheme();
        keys(std::string("<Down><Enter>") + c.entry + "<Enter>");
        screenParameters();
        EXPECT_EQ(view.scale, c.expected);
    }
}

TEST_F(ScreenParametersTest, RefusedOrCancelledScaleChangesNothing) {
    const Frame before = screenAboveHelp();
    keys("<Down><Enter>25<Enter><Esc><Esc>");
    screenParameters();
    EXPECT_TRUE(shown("Число должно быть в границах"_cp));
    EXPECT_EQ(view.scale, 2);
    EXPECT_EQ(screenAboveHelp(), before);
}

TEST_F(ScreenParametersTest, LargerScaleKeepsTheViewAndPullsTheCursorIn) {
    view.firstColumn = 10;
    view.firstRow = 5;
    addSchemeElement(1, 0, 14, 30, 20);
    putCursor(48, 32);  // the last whole column and row at scale 2
    redrawScheme();
    keys("<Down><Enter>2<Enter>");
    screenParameters();
    EXPECT_EQ(view.scale, 4);
    EXPECT_EQ(view.firstColumn, 10);
    EXPECT_EQ(view.firstRow, 5);
    EXPECT_EQ(editor.cursorColumn, 10 + view.visibleColumns - 1);
    EXPECT_EQ(editor.cursorRow, 5 + view.visibleRows - 1);
    const Frame drawn = screenAboveHelp();
    EXPECT_EQ(drawn, afterFullRedraw());
}

TEST_F(ScreenParametersTest, SwitchesForTheElementMenuAndTheLabels) {
    keys("<Down><Down><Enter>");
    screenParameters();
    EXPECT_EQ(editor.elementMenuOn, 1);
    EXPECT_EQ(view.schemeArea.top, view.menuStrip.bottom + 1);
    keys("<End><Up><Enter>");
    screenParameters();
    EXPECT_EQ(editor.elementMenuOn, 0);
    EXPECT_EQ(view.schemeArea.top, view.statusArea.bottom + 1);

    addSchemeLabel(0, 14, 5, 5, "Ячейка 3"_cp);
    redrawScheme();
    keys("<End><Enter>");
    screenParameters();
    EXPECT_EQ(editor.labelsOn, 0);
    EXPECT_FALSE(frameShowsText(currentFrame(), "Ячейка 3"_cp, 14));
    addSchemeLabel(0, 14, 9, 9, "new");  // added while hidden
    keys("<End><Enter>");
    screenParameters();
    EXPECT_EQ(editor.labelsOn, 1);
    const Frame f = currentFrame();
    EXPECT_TRUE(frameShowsText(f, "Ячейка 3"_cp, 14));
    EXPECT_TRUE(frameShowsText(f, "new", 14));
}

}  // namespace
