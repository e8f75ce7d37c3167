#include "editor/lines_labels.h"

#include <string>

#include "editor/editor_command_fixture.h"
#include "platform/cp866_literal.h"
#include "support/file_images.h"

namespace {

using LinesTest = EditorCommandTest;
using LabelsTest = EditorCommandTest;

std::string repeated(const char* key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

TEST_F(LinesTest, FullTableIsReportedBeforeTheSecondPointIsChosen) {
    while (scheme.lineCount < MAX_LINES) addSchemeLine(1, 14, 200, 200, 201, 200);
    keys("<Esc>");  // the box's
    EXPECT_EQ(addLine(3), 0);
    EXPECT_TRUE(shown("Слишком много линий (шин)"_cp));
    EXPECT_EQ(scheme.lineCount, MAX_LINES);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(LinesTest, EnterWithoutMovingAddsNothingAndSaysNothing) {
    putCursor(5, 5);
    keys("<Enter>");
    EXPECT_EQ(addLine(1), 0);
    EXPECT_EQ(scheme.lineCount, 0);
    EXPECT_EQ(keysWaitedFor(), 1);  // no box waited for a key
}

TEST_F(LinesTest, EscLeavesTheCursorWhereItWasMoved) {
    putCursor(5, 5);
    keys("<Right><Down>x<F1><Esc>");
    EXPECT_EQ(addLine(1), 0);
    EXPECT_EQ(scheme.lineCount, 0);
    EXPECT_EQ(editor.cursorColumn, 6);
    EXPECT_EQ(editor.cursorRow, 6);
    EXPECT_EQ(keysWaitedFor(), 5);
}

TEST_F(LinesTest, LineIsStoredInTheOrderChosenAndAgainFromItsOtherEnd) {
    putCursor(2, 3);
    editor.drawColour = 10;
    keys("<Right><Right><Right><Down><Enter>");
    EXPECT_EQ(addLine(1), 1);
    ASSERT_EQ(scheme.lineCount, 1);
    const SchemeLine& first = scheme.lines[0];
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.colour, 10);
    EXPECT_EQ(first.column1, 2);
    EXPECT_EQ(first.row1, 3);
    EXPECT_EQ(first.column2, 5);
    EXPECT_EQ(first.row2, 4);

    // Back from (5, 4) to (2, 3): a second record.
    keys("<Left><Left><Left><Up><Enter>");
    EXPECT_EQ(addLine(1), 1);
    ASSERT_EQ(scheme.lineCount, 2);
    EXPECT_EQ(scheme.lines[1].column1, 5);
    EXPECT_EQ(scheme.lines[1].column2, 2);

    // The same bus over the same ends is no duplicate of the line.
    keys("<Right><Right><Right><Down><Enter>");
    EXPECT_EQ(addLine(3), 1);
    EXPECT_EQ(scheme.lineCount, 3);
}

TEST_F(LinesTest, DuplicateIsRefused) {
    addSchemeLine(3, 14, 2, 2, 6, 2);
    putCursor(2, 2);
    redrawScheme();
    const Frame before = screenAboveHelp();
    keys("<Right><Right><Right><Right><Enter><Esc>");
    EXPECT_EQ(addLine(3), 0);
    EXPECT_TRUE(shown("Дублирование линии (шины)"_cp));
    EXPECT_EQ(scheme.lineCount, 1);
    putCursor(2, 2);
    EXPECT_EQ(screenAboveHelp(), before);
}

TEST_F(LinesTest, NewBusPassesUnderTheElementsAtItsEnds) {
    addSchemeElement(3, 0, 14, 4, 4);
    addSchemeElement(5, 0, 14, 9, 4);
    putCursor(4, 4);
    redrawScheme();
    keys("<Right><Right><Right><Right><Right><Enter>");
    EXPECT_EQ(addLine(3), 1);
    const Frame drawn = screenAboveHelp();
    EXPECT_EQ(drawn, afterFullRedraw());
}

TEST_F(LinesTest, FirstEndScrolledOutOfViewIsNotDrawnAgain) {
    // The view ends one column past the first end, whose symbol would reach
    // into the area if it were drawn.
    addSchemeElement(9, 0, 14, 2, 4);
    addSchemeElement(9, 0, 14, 41, 4);
    editor.drawColour = 10;
    putCursor(2, 4);
    keys(repeated("<Right>", 39) + "<Enter>");
    EXPECT_EQ(addLine(3), 1);
    EXPECT_EQ(scheme.lines[0].column2, 41);
    EXPECT_EQ(view.firstColumn, 3);
    const Frame drawn = screenAboveHelp();
    EXPECT_EQ(drawn, afterFullRedraw());
}

TEST_F(LinesTest, ErasingBusesTakesEveryBusThroughBothPointsAndNoLine) {
    addSchemeLine(3, 14, 2, 5, 12, 5);  // covers (4,5)-(8,5)
    addSchemeLine(3, 14, 8, 5, 4, 5);   // exactly the stretch, drawn backwards
    addSchemeLine(1, 14, 2, 5, 12, 5);  // a line on the same segment
    addSchemeLine(3, 14, 5, 5, 12, 5);  // misses (4,5)
    addSchemeLine(3, 14, 1, 5, 20, 5);  // covers it
    addSchemeLine(3, 14, 4, 2, 4, 9);   // crosses at (4,5) only
    putCursor(4, 5);
    keys("<Right><Right><Right><Right><Enter>Д"_cp);
    EXPECT_EQ(eraseLines(3), 1);
    ASSERT_EQ(scheme.lineCount, 3);
    EXPECT_EQ(scheme.lines[0].kind, 1);
    EXPECT_EQ(scheme.lines[1].column1, 5);
    EXPECT_EQ(scheme.lines[2].column1, 4);
    EXPECT_TRUE(shown("указанные точки?"_cp, 0));
    const Frame drawn = screenAboveHelp();
    EXPECT_EQ(drawn, afterFullRedraw());
}

TEST_F(LinesTest, ErasingWithOnePointTakesEveryLineThroughIt) {
    addSchemeLine(1, 14, 1, 1, 9, 9);
    addSchemeLine(1, 14, 5, 1, 5, 9);
    addSchemeLine(1, 14, 4, 1, 7, 9);  // slanted, passes beside (5, 5)
    putCursor(5, 5);
    keys("<Enter>д"_cp);
    EXPECT_EQ(eraseLines(1), 1);
    ASSERT_EQ(scheme.lineCount, 1);
    EXPECT_EQ(scheme.lines[0].column1, 4);
}

TEST_F(LinesTest, AnsweringNoOrEscChangesNothing) {
    for (const char* script :
         {"<Right><Enter>Н"_cp, "<Right><Enter>н"_cp, "<Right><Enter><Esc>", "<Right><Esc>"}) {
        SCOPED_TRACE(script);
        scheme.lineCount = 0;
        addSchemeLine(1, 14, 1, 3, 9, 3);
        putCursor(3, 3);
        keys(script);
        EXPECT_EQ(eraseLines(1), 0);
        EXPECT_EQ(scheme.lineCount, 1);
        EXPECT_EQ(backend.keysLeft(), 0u);
    }
}

TEST_F(LabelsTest, RefusalsComeBeforeThePrompt) {
    addSchemeLabel(0, 14, 3, 3, "old");
    putCursor(3, 3);
    keys("<Esc>");
    EXPECT_EQ(addLabel(), 0);
    EXPECT_TRUE(shown("Дублирующая надпись"_cp));
    EXPECT_EQ(scheme.labelCount, 1);

    while (scheme.labelCount < MAX_LABELS) addSchemeLabel(0, 14, 200, 200, "x");
    keys("<Esc>");
    EXPECT_EQ(addLabel(), 0);  // the full table is reported even here, where the point is taken
    EXPECT_TRUE(shown("Слишком много надписей"_cp));
    EXPECT_EQ(scheme.labelCount, MAX_LABELS);
    EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(LabelsTest, EscInThePromptOrTheDirectionMenuAddsNothing) {
    putCursor(4, 4);
    for (const char* script : {"abc<Esc>", "abc<Enter><Esc>", "<Esc>"}) {
        SCOPED_TRACE(script);
        const Frame before = screenAboveHelp();
        keys(script);
        EXPECT_EQ(addLabel(), 0);
        EXPECT_EQ(scheme.labelCount, 0);
        EXPECT_EQ(screenAboveHelp(), before);
    }
}

TEST_F(LabelsTest, LabelGetsTextDirectionPointAndColour) {
    struct Case {
        const char* script;
        const char* text;
        int direction;
    } cases[] = {
        {"Ввод 10кВ<Enter><Enter>"_cp, "Ввод 10кВ"_cp, 0},
        {"T1<Enter><Down><Enter>", "T1", 1},
        {"<Enter><Enter>", "", 0},  // an empty text is a label too
    };
    int column = 3;
    editor.drawColour = 13;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        putCursor(column, 6);
        keys(c.script);
        const int16_t count = scheme.labelCount;
        EXPECT_EQ(addLabel(), 1);
        ASSERT_EQ(scheme.labelCount, count + 1);
        const SchemeLabel& l = scheme.labels[count];
        EXPECT_STREQ(l.text, c.text);
        EXPECT_EQ(l.direction, c.direction);
        EXPECT_EQ(l.column, column);
        EXPECT_EQ(l.row, 6);
        EXPECT_EQ(l.colour, 13);
        const Frame drawn = screenAboveHelp();
        EXPECT_EQ(drawn, afterFullRedraw());
        column += 5;
    }
}

// The free record a new label is typed into may hold an erased label's text.
// The new text takes the whole field: saved, it is followed by zeros only.
TEST_F(LabelsTest, ANewLabelFillsItsWholeField) {
    addSchemeLabel(0, 14, 2, 2, "Подстанция"_cp);
    putCursor(2, 2);
    EXPECT_EQ(eraseLabel(), 1);
    putCursor(6, 5);
    editor.drawColour = 12;
    keys("x<Enter><Down><Enter>");
    ASSERT_EQ(addLabel(), 1);
    ASSERT_EQ(saveScheme("1.emp"), 1);
    const std::string expected =
        le16(0) + le16(0) + le16(1) + std::string{1, 12, 6, 5} + textField("x") + le16(0);
    EXPECT_EQ(firstDifference(readFile("1.emp"), expected), "");
}

TEST_F(LabelsTest, HiddenLabelIsStoredButNotShown) {
    editor.labelsOn = 0;
    putCursor(4, 4);
    const Frame before = screenAboveHelp();
    keys("Ш1<Enter><Enter>"_cp);
    EXPECT_EQ(addLabel(), 1);
    EXPECT_EQ(scheme.labelCount, 1);
    EXPECT_EQ(screenAboveHelp(), before);
}

TEST_F(LabelsTest, LabelIsErasedByItsAnchorOnly) {
    addSchemeLabel(0, 14, 4, 4, "Секция"_cp);
    editor.labelsOn = 0;  // hidden labels can be erased as well
    putCursor(5, 4);      // under the text, not the anchor
    keys("<Esc>");
    EXPECT_EQ(eraseLabel(), 0);
    EXPECT_TRUE(shown("Надпись отсутствует"_cp));
    EXPECT_EQ(scheme.labelCount, 1);

    putCursor(4, 4);
    EXPECT_EQ(eraseLabel(), 1);
    EXPECT_EQ(scheme.labelCount, 0);
}

}  // namespace
