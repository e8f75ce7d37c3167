#include "editor/elements.h"

#include "editor/card.h"
#include "editor/editor_command_fixture.h"
#include "platform/cp866_literal.h"

namespace {

using ElementsTest = EditorCommandTest;

// The colour of a pixel of the element menu strip, relative to its corner.
int16_t stripPixel(const Frame& frame, int x, int y) {
    return frame[(view.menuStrip.top + y) * frameWidth() + view.menuStrip.left + x];
}
// A pixel in the top-left corner of cell i's box, clear of its symbol.
int16_t cellFill(const Frame& frame, int cell) {
    return stripPixel(frame, view.paletteCellWidth * cell + 2, 2);
}
bool cellHasColour(const Frame& frame, int cell, int colour) {
    for (int y = 1; y <= view.paletteCellHeight; ++y) {
        for (int x = 1; x <= view.paletteCellWidth; ++x) {
            if (stripPixel(frame, view.paletteCellWidth * cell + x, y) == colour) return true;
        }
    }
    return false;
}

TEST_F(ElementsTest, PlacingIsRefusedBeforeTheMenuOpensFullTableFirst) {
    struct Case {
        bool fullTable, pointTaken;
        const char* message;
    } cases[] = {
        {true, true, "Слишком много элементов"_cp},
        {true, false, "Слишком много элементов"_cp},
        {false, true, "Дублирующий элемент"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        scheme.elementCount = 0;
        if (c.pointTaken) addSchemeElement(5, 0, 14, 1, 1);
        while (c.fullTable && scheme.elementCount < MAX_ELEMENTS)
            addSchemeElement(0, 0, 14, 200, 200);
        const int16_t count = scheme.elementCount;
        const Frame before = screenAboveHelp();
        keys("<Esc>");  // closes the box; the element menu never reads a key
        EXPECT_EQ(placeElement(), 0);
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(scheme.elementCount, count);
        EXPECT_EQ(screenAboveHelp(), before);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST_F(ElementsTest, PlacedElementTakesTheChoiceAndIsDrawnAsTheRedrawDrawsIt) {
    putCursor(4, 3);
    editor.drawColour = 9;
    keys("<Right><Right><Tab><Enter>");
    EXPECT_EQ(placeElement(), 1);
    ASSERT_EQ(scheme.elementCount, 1);
    const SchemeElement& e = scheme.elements[0];
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.orientation, 1);
    EXPECT_EQ(e.colour, 9);
    EXPECT_EQ(e.column, 4);
    EXPECT_EQ(e.row, 3);
    const Frame placed = screenAboveHelp();
    EXPECT_EQ(placed, afterFullRedraw());
}

TEST_F(ElementsTest, MenuWrapsAroundAndRemembersEachTypesOrientation) {
    keys("<Left><Enter>");
    EXPECT_EQ(choosePaletteElement(), 1);
    EXPECT_EQ(editor.paletteType, 21);
    keys("<Right><Enter>");
    EXPECT_EQ(choosePaletteElement(), 1);
    EXPECT_EQ(editor.paletteType, 0);

    // Type 3 turned twice, type 4 once; four turns bring type 0 back.
    keys("<Tab><Tab><Tab><Tab><Right><Right><Right><Tab><Tab><Right><Tab><Esc>");
    EXPECT_EQ(choosePaletteElement(), 0);
    EXPECT_EQ(editor.paletteOrientation[0], 0);
    EXPECT_EQ(editor.paletteOrientation[3], 2);
    EXPECT_EQ(editor.paletteOrientation[4], 1);
    EXPECT_EQ(editor.paletteType, 4);

    // The next use starts on type 4 as it was turned; letters do nothing.
    keys("x<F5><Left><Enter>");
    EXPECT_EQ(choosePaletteElement(), 1);
    EXPECT_EQ(editor.paletteType, 3);
    EXPECT_EQ(editor.paletteOrientation[3], 2);
}

TEST_F(ElementsTest, PoppedUpMenuShowsTheSelectionAndGivesTheScreenBack) {
    // Under the strip's place, beside the cursor, which is there too.
    addSchemeElement(7, 0, 14, 3, 1);
    redrawScheme();
    const Frame before = screenAboveHelp();
    editor.drawColour = 12;
    std::vector<int> selected;
    onKey = [&selected](const Frame& f) {
        EXPECT_EQ(stripPixel(f, 0, 0), 3);
        EXPECT_EQ(
            stripPixel(f, view.menuStrip.right - view.menuStrip.left, view.paletteCellHeight + 2),
            3);
        int black = -1;
        for (int cell = 0; cell < ELEMENT_TYPES; ++cell) {
            const bool isSelected = cellFill(f, cell) == 0;
            EXPECT_TRUE(isSelected || cellFill(f, cell) == 3) << "cell " << cell;
            EXPECT_TRUE(cellHasColour(f, cell, isSelected ? 12 : 1)) << "cell " << cell;
            if (isSelected) black = cell;
        }
        selected.push_back(black);
    };
    keys("<Right><Right><Tab><Esc>");
    EXPECT_EQ(choosePaletteElement(), 0);
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(screenAboveHelp(), before);
}

TEST_F(ElementsTest, ErasingTakesTheCardAlong) {
    addSchemeElement(1, 0, 14, 6, 6);
    addSchemeElement(2, 0, 14, 8, 6);
    addSchemeCard(8, 6, {"other"});
    addSchemeCard(6, 6, {"ratings"});
    putCursor(6, 6);
    EXPECT_EQ(eraseElement(), 1);
    ASSERT_EQ(scheme.elementCount, 1);
    EXPECT_EQ(scheme.elements[0].column, 8);
    ASSERT_EQ(scheme.cardCount, 1);
    EXPECT_EQ(scheme.cards[0].point.column, 8);

    // An element placed later at the point has no card: Enter opens a blank one.
    keys("<Enter>");
    EXPECT_EQ(placeElement(), 1);
    keys("<Esc>");
    EXPECT_EQ(openCard(), 0);
    EXPECT_EQ(scheme.cardCount, 1);
}

TEST_F(ElementsTest, ErasingAtAnEmptyPointIsRefused) {
    addSchemeElement(1, 0, 14, 6, 6);
    addSchemeCard(5, 5, {"orphan"});
    putCursor(5, 5);
    const Frame before = screenAboveHelp();
    keys("<Esc>");
    EXPECT_EQ(eraseElement(), 0);
    EXPECT_TRUE(shown("Элемент отсутствует"_cp));
    EXPECT_EQ(scheme.elementCount, 1);
    EXPECT_EQ(scheme.cardCount, 1);
    EXPECT_EQ(screenAboveHelp(), before);
}

TEST_F(ElementsTest, PermanentStripShrinksTheSchemeAreaAndKeepsTheCursorOnAWholeRow) {
    ASSERT_EQ(frameHeight(), 480);
    ASSERT_EQ(view.visibleRows, 28);
    addSchemeElement(4, 0, 14, 3, 1);
    putCursor(10, 28);
    showElementMenu();
    EXPECT_EQ(editor.elementMenuOn, 1);
    EXPECT_EQ(view.schemeArea.top, 36);
    EXPECT_EQ(view.visibleRows, 26);
    EXPECT_EQ(editor.cursorRow, 26);
    EXPECT_EQ(editor.cursorColumn, 10);
    Frame f = currentFrame();
    EXPECT_EQ(stripPixel(f, 0, 0), 3);
    EXPECT_EQ(cellFill(f, 5), 3);

    // Shown for good, the strip stays after a choice, its selection undone.
    showElementMenu();  // already on: nothing
    EXPECT_EQ(view.schemeArea.top, 36);
    const Frame withStrip = screenAboveHelp();
    keys("<Right><Right><Esc>");
    EXPECT_EQ(choosePaletteElement(), 0);
    EXPECT_EQ(screenAboveHelp(), withStrip);

    hideElementMenu();
    EXPECT_EQ(editor.elementMenuOn, 0);
    EXPECT_EQ(view.schemeArea.top, 9);
    EXPECT_EQ(view.visibleRows, 28);
    EXPECT_EQ(editor.cursorRow, 26);
    const Frame hidden = screenAboveHelp();
    EXPECT_EQ(hidden, afterFullRedraw());
    hideElementMenu();  // already off: nothing
    EXPECT_EQ(screenAboveHelp(), hidden);
}

}  // namespace

namespace {

using EditorWorkflowTest = SystemTest;

// The commands reached through the editor's keys, and what reaches the file.
TEST_F(EditorWorkflowTest, CommandsOfTheEditorEndUpInTheSchemeFile) {
    keys(
        "<F1><Right><Tab><Enter>"               // element type 1, turned once, at (1, 1)
        "<Enter><Down><Enter>Т-40<Enter><Esc>"  // its card, second line
        "<F3><Right><Right><Right><Enter>"      // a bus from (1, 1) to (4, 1)
        "<F4>Ввод<Enter><Down><Enter>"          // a vertical label at (4, 1)
        "<Esc>"_cp);
    EXPECT_EQ(editScheme("Тестовая"_cp, "7.emp"), 1);
    EXPECT_EQ(backend.keysLeft(), 0u);
    ASSERT_EQ(loadScheme("7.emp"), 1);
    ASSERT_EQ(scheme.elementCount, 1);
    EXPECT_EQ(scheme.elements[0].type, 1);
    EXPECT_EQ(scheme.elements[0].orientation, 1);
    EXPECT_EQ(scheme.elements[0].colour, 14);
    ASSERT_EQ(scheme.cardCount, 1);
    EXPECT_STREQ(scheme.cards[0].textLines[1], "Т-40"_cp);
    ASSERT_EQ(scheme.lineCount, 1);
    EXPECT_EQ(scheme.lines[0].kind, 3);
    EXPECT_EQ(scheme.lines[0].column2, 4);
    ASSERT_EQ(scheme.labelCount, 1);
    EXPECT_STREQ(scheme.labels[0].text, "Ввод"_cp);
    EXPECT_EQ(scheme.labels[0].direction, 1);
    EXPECT_EQ(scheme.labels[0].column, 4);
}

}  // namespace
