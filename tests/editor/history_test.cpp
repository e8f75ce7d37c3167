#include "editor/history.h"

#include <cstring>

#include "editor/editor.h"
#include "editor/editor_fixture.h"
#include "platform/cp866_literal.h"
#include "platform/key_codes.h"
#include "platform/key_translate.h"

namespace {

// The file image of the tables in memory.
std::string tables() {
    static uint8_t image[MAX_SCHEME_FILE_SIZE];
    const int length = encodeScheme(scheme, image);
    return std::string(reinterpret_cast<const char*>(image), size_t(length));
}

size_t keyCount(std::string_view script) {
    std::vector<KeyCode> keys;
    EXPECT_TRUE(parseKeys(script, keys)) << script;
    return keys.size();
}

const Tone REFUSED{261, 50};

}  // namespace

class History : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        // The tables and the picture as each key is read, that is after the
        // keys before it have done their work.
        backend.onKeyRead([this](KeyCode) {
            seen.push_back(tables());
            screens.push_back(frame());
        });
    }

    // A scheme with one of everything to erase or edit: elements at (3,3),
    // with a card, and (5,5); a line on row 1 and a bus on row 8 from column
    // 1 to 10; a label at (4,4). Its texts carry bytes after their zeros, as
    // old files do, which must come back as they were.
    void writeStartingScheme() {
        clearScheme();
        addSchemeElement(6, 0, 14, 3, 3);
        addSchemeElement(0, 1, 12, 5, 5);
        addSchemeLine(LINE_KIND_LINE, 14, 1, 1, 10, 1);
        addSchemeLine(LINE_KIND_BUS, 11, 1, 8, 10, 8);
        SchemeLabel& label = scheme.labels[scheme.labelCount++];
        label = {0, 14, 4, 4, {}};
        std::memcpy(label.text, "Т1\0old bytes"_cp, 12);
        ElementCard& card = scheme.cards[scheme.cardCount++];
        card = {{3, 3}, {}};
        std::memcpy(card.textLines[0], "ТМН-6300\0xyz"_cp, 12);
        std::memcpy(card.textLines[1], "110/10\0\x7f\x01", 9);
        writeFile("7.emp", tables());
        clearScheme();
    }

    int16_t edit() { return editScheme(STATION, "7.emp"); }

    std::vector<std::string> seen;
    std::vector<std::vector<uint8_t>> screens;
};

// Every command that changes the tables, given by its keys from the cursor
// at (1,1): Ctrl-Z gives the tables back as they were before it, and redo
// (Ctrl-Y, or Ctrl-Shift-Z) the tables it made.
TEST_F(History, EveryCommandIsUndoneAndRedone) {
    struct Case {
        const char* name;
        const char* keys;
    };
    const Case cases[] = {
        {"F1 element", "<F1><Right><Tab><Enter>"},
        {"Ins menu, element", "<Ins><Enter><Enter>"},
        {"Alt-F1 element with its card", "<Right><Right><Down><Down><a-F1>"},
        {"F2 line", "<F2><Down><Down><Enter>"},
        {"F3 bus", "<F3><Right><Right><Enter>"},
        {"Alt-F2 lines", "<a-F2><Right><Right><Right><Right><Enter>д"_cp},
        {"Alt-F3 buses", "<Down><Down><Down><Down><Down><Down><Down><a-F3><Right><Enter>Д"_cp},
        {"F4 label", "<F4>Ввод<Enter><Down><Enter>"_cp},
        {"Alt-F4 label", "<Right><Right><Right><Down><Down><Down><a-F4>"},
        {"Del menu, label", "<Right><Right><Right><Down><Down><Down><Del><End><Enter>"},
        {"card edited", "<Right><Right><Down><Down><Enter><Down><Enter>35 кВ<Enter><Esc>"_cp},
        {"card emptied",
         "<Right><Right><Down><Down><Enter><Enter><Space><Enter><Down><Enter><Space><Enter><Esc>"},
        {"new card",
         "<Right><Right><Right><Right><Down><Down><Down><Down><Enter><Enter>ЛР-1<Enter><Esc>"_cp},
    };
    for (const Case& c : cases) {
        for (const char* redo : {"<25>", "<496>"}) {
            SCOPED_TRACE(std::string(c.name) + " redone with " + redo);
            writeStartingScheme();
            seen.clear();
            screens.clear();
            const size_t commandKeys = keyCount(c.keys);
            keys(c.keys);
            keys("<26>");
            keys(redo);
            keys("<26><Esc>");
            ASSERT_EQ(edit(), 1);
            ASSERT_EQ(seen.size(), commandKeys + 4);
            const std::string& before = seen[0];
            const std::string& after = seen[commandKeys];
            EXPECT_NE(after, before) << "the command changed nothing";
            EXPECT_EQ(seen[commandKeys + 1], before) << "undo";
            EXPECT_EQ(seen[commandKeys + 2], after) << "redo";
            EXPECT_EQ(readFile("7.emp"), before) << "undone again before Esc";
            EXPECT_TRUE(backend.tones.empty());
            backend.tones.clear();
        }
    }
}

// After an undo the scheme is drawn afresh, as after a command that
// redraws: the picture is the one the scheme had before the command.
TEST_F(History, UndoRedrawsTheScheme) {
    writeStartingScheme();
    keys("<Right><Right><Down><Down><a-F1><Left><Left><Up><Up><26><26><Esc>");
    EXPECT_EQ(edit(), 1);
    // Alt-F1 erases the element at (3,3), the cursor goes back to (1,1), the
    // undo puts the element back, the second undo beeps.
    ASSERT_EQ(screens.size(), 12u);
    EXPECT_NE(screens[9], screens[0]);
    EXPECT_EQ(screens[10], screens[0]);
    EXPECT_EQ(screens[11], screens[0]);
    EXPECT_EQ(backend.tones, std::vector<Tone>{REFUSED});
}

// Undoing every change and leaving writes the file byte for byte as it was
// read, the bytes after the texts' zeros included; one undo too many beeps
// and changes nothing.
TEST_F(History, UndoingEverythingWritesTheFileAsItWas) {
    writeStartingScheme();
    const std::string original = readFile("7.emp");
    keys("<Right><Right><Down><Down><Enter><Enter>новое<Enter><Esc>"_cp);  // card at (3,3)
    keys("<Right><Right><Down><Down><a-F1>");                              // (5,5)
    keys("<Left><Up><a-F4>");                                              // (4,4)
    keys("<F4>метка<Enter><Enter>"_cp);
    keys("<Home><c-PgUp><a-F2><End><Enter>Д"_cp);  // the line on row 1
    keys("<F3><Down><Enter>");
    keys("<26><26><26><26><26><26>");
    keys("<26>");  // nothing left to undo
    keys("<Esc>");
    EXPECT_EQ(edit(), 1);
    EXPECT_EQ(readFile("7.emp"), original);
    EXPECT_EQ(backend.tones, std::vector<Tone>{REFUSED});
    EXPECT_EQ(undoSteps(), 0);
}

// With nothing undone, redo beeps; a new change after undoing forgets what
// was undone, so redo beeps again and the new change stays.
TEST_F(History, ANewChangeForgetsWhatWasUndone) {
    writeFile("7.emp", std::string(8, '\0'));
    keys("<25>");                    // nothing to redo
    keys("<F1><Enter><26>");         // an element placed and taken back
    keys("<F1><Right><Enter><25>");  // another one; the first cannot come back
    keys("<Esc>");
    EXPECT_EQ(edit(), 1);
    EXPECT_EQ(backend.tones, (std::vector<Tone>{REFUSED, REFUSED}));
    ASSERT_EQ(scheme.elementCount, 1);
    EXPECT_EQ(scheme.elements[0].type, 1);
}

// The history holds HISTORY_STEPS steps, well over a hundred; the oldest are
// forgotten beyond that.
TEST_F(History, HoldsItsStepsAndForgetsTheOldest) {
    writeFile("7.emp", std::string(8, '\0'));
    const int changes = HISTORY_STEPS + 5;
    ASSERT_GE(HISTORY_STEPS, 100);
    std::string script;
    for (int i = 0; i < changes; ++i)
        script += i % 2 == 0 ? "<F1><Enter><Right>" : "<F2><Down><Enter>";
    keys(script);
    std::string undo, redo;
    for (int i = 0; i <= HISTORY_STEPS; ++i) undo += "<26>";
    for (int i = 0; i <= HISTORY_STEPS; ++i) redo += "<25>";
    keys(undo);
    keys(redo);
    keys("<Esc>");
    EXPECT_EQ(edit(), 1);

    const size_t afterChanges = keyCount(script);
    const auto tablesAfterChange = [&](int n) {
        // The n-th change ends before the key that starts the next one.
        const size_t perTwo = keyCount("<F1><Enter><Right><F2><Down><Enter>");
        return seen[size_t(n / 2) * perTwo + (n % 2 == 1 ? keyCount("<F1><Enter><Right>") : 0)];
    };
    EXPECT_EQ(seen[afterChanges], tablesAfterChange(changes));
    // All the undos but the last take a step back; the last finds the
    // history empty at the fifth change.
    EXPECT_EQ(seen[afterChanges + HISTORY_STEPS], tablesAfterChange(5));
    EXPECT_EQ(seen[afterChanges + HISTORY_STEPS + 1], tablesAfterChange(5));
    EXPECT_EQ(readFile("7.emp"), tablesAfterChange(changes));
    EXPECT_EQ(backend.tones, (std::vector<Tone>{REFUSED, REFUSED}));
    EXPECT_EQ(scheme.elementCount + scheme.lineCount, changes);
}

// Ctrl-Z and Ctrl-Y give their control characters; Ctrl-Shift-Z, which the
// keyboard would give as Ctrl-Z, has a code of its own for redo.
TEST(HistoryKeys, ComeFromTheWindowsKeys) {
    struct Case {
        unsigned modifiers;
        int usage;
        KeyCode code;
    };
    const Case cases[] = {
        {MOD_CTRL, hid::Z, KEY_CTRL_Z},
        {MOD_CTRL, hid::A + 24, KEY_CTRL_Y},
        {MOD_CTRL | MOD_SHIFT, hid::Z, KEY_CTRL_SHIFT_Z},
        {MOD_CTRL | MOD_SHIFT, hid::A + 24, KEY_CTRL_Y},
        {MOD_ALT | MOD_SHIFT | MOD_CTRL, hid::Z, 256 + 0x2C},
    };
    for (const Case& c : cases) {
        const KeyDownResult r = translateKeyDown(c.usage, c.modifiers);
        ASSERT_EQ(r.kind, KeyDownResult::KEYSTROKE) << c.code;
        EXPECT_EQ(keyCodeFromKeystroke(r.keystroke), c.code);
    }
}
