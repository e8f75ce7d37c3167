#include "textui/message_box.h"

#include <cstring>

#include "platform/cp866_literal.h"
#include "textui/keyboard.h"
#include "textui_fixture.h"

namespace {

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

Rect windowRect() {
    const ConsoleState s = consoleState();
    return {s.windowLeft, s.windowTop, s.windowRight, s.windowBottom};
}

}  // namespace

class MessageBoxTest : public TextUiTest {
  protected:
    // The console window (the box's inner area) when the box read its first key.
    Rect seenInner{};
    int keysSeen = 0;

    void watchBox() {
        backend.onKeyRead([this](KeyCode) {
            if (keysSeen++ == 0) seenInner = windowRect();
        });
    }
};

TEST_F(MessageBoxTest, ErrorBoxSizes) {
    struct Case {
        const char* message;
        const char* argument;
        Rect inner;
    };
    const Case cases[] = {
        {"0123456789", "", {29, 11, 50, 12}},                             // 22 x 2
        {"%s", "a line of exactly thirty-five chars", {22, 11, 58, 12}},  // width 37
        {"Не указана подстанция"_cp, "", {29, 11, 51, 12}},
        {"Отсутствует программа\nпросмотра текста\n%s"_cp, "readme.com", {29, 10, 51, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        keysSeen = 0;
        watchBox();
        keys("<Esc>");
        errorBox(c.message, c.argument);
        EXPECT_EQ(seenInner, c.inner);
    }
}

TEST_F(MessageBoxTest, ErrorBoxLooksAndWaitsForEsc) {
    const std::string before = screenImage();
    backend.onKeyRead([this](KeyCode key) {
        if (key != KEY_ENTER) return;  // look at the box once, on the first key
        EXPECT_EQ(screenText(10, 28, 52), "┌─────── Ошибка ────────┐"_cp);
        EXPECT_EQ(screenText(11, 28, 52), "│ Не указана подстанция │"_cp);
        EXPECT_EQ(screenText(12, 28, 52), "│      Нажмите ESC      │"_cp);
        EXPECT_EQ(screenText(13, 28, 52), "└───────────────────────┘"_cp);
        EXPECT_EQ(attributeAt(28, 10), 0x4F);
        EXPECT_EQ(attributeAt(38, 10), 0xCF);  // the title blinks
        EXPECT_EQ(attributeAt(30, 11), 0x4F);
        EXPECT_EQ(attributeAt(36, 12), 0x47);
    });
    keys("<Enter><Space><Up><Down><Left><Right>a<F1><Esc>");
    errorBox("Не указана подстанция"_cp);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_TRUE(backend.tones.empty());
    EXPECT_EQ(screenImage(), before);
}

TEST_F(MessageBoxTest, QuestionBoxAnswers) {
    struct Case {
        const char* script;
        int16_t answer;
        size_t refused;  // beeps
    };
    const Case cases[] = {
        {"Д"_cp, 1, 0},
        {"д"_cp, 1, 0},
        {"Н"_cp, 0, 0},
        {"н"_cp, 0, 0},
        {"<Esc>", 0, 0},
        {"<Enter>YNyn<Up><Down><Left><Right><F1><Space>Д"_cp, 1, 11},
        {"<Enter>Y<Home>н"_cp, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        keys(c.script);
        backend.tones.clear();
        EXPECT_EQ(askYesNo("Удалять подстанцию ?"_cp), c.answer);
        EXPECT_EQ(backend.keysLeft(), 0u);
        // Every key that answers nothing is refused aloud.
        EXPECT_EQ(backend.tones.size(), c.refused);
    }
}

TEST_F(MessageBoxTest, QuestionBoxSizeAndLook) {
    backend.onKeyRead([this](KeyCode) {
        if (keysSeen++ > 0) return;
        seenInner = windowRect();
        EXPECT_EQ(screenText(11, 23, 56), "┌──── Ответьте Д/Н (да/нет) ─────┐"_cp);
        EXPECT_EQ(screenText(12, 24, 45), " Удалять подстанцию ? "_cp);
        EXPECT_EQ(attributeAt(23, 11), 0x70);
        EXPECT_EQ(attributeAt(30, 12), 0x70);
    });
    keys("н"_cp);
    askYesNo("Удалять подстанцию ?"_cp);
    EXPECT_EQ(seenInner, (Rect{24, 12, 55, 12}));  // 32 x 1
}

TEST_F(MessageBoxTest, BoxesGiveBackTheCallersConsole) {
    for (int c = 0; c < 80; ++c) textScreen[11][c] = {uint8_t('x'), 0x1E};
    consoleSetWindow(3, 4, 30, 12);
    consoleSetAttribute(0x3E);
    consoleGoto(7, 5);
    setPopupPlacement(0x02);
    const std::string screen = screenImage();
    const ConsoleState state = consoleState();

    keys("<Esc>Д"_cp);
    errorBox("Ошибка записи %s"_cp, "stations.x");
    EXPECT_EQ(askYesNo("Начать новый список?"_cp), 1);

    const ConsoleState after = consoleState();
    EXPECT_EQ(std::memcmp(&after, &state, sizeof state), 0);
    EXPECT_EQ(screenImage(), screen);
    EXPECT_EQ(getPopupPlacement(), 0x02);
    EXPECT_EQ(getPopupFrameStyle(), FRAME_SINGLE);
}

TEST_F(MessageBoxTest, BoxOverAnOpenPopupClosesOnlyItsOwn) {
    consoleGoto(10, 5);
    setPopupPlacement(0x00);
    ASSERT_EQ(openTextWindowAtCursor(30, 8, " Окно "_cp, 0x13, 0x13, 0x1F), 1);
    consoleGoto(4, 3);
    const ConsoleState inPopup = consoleState();
    const std::string screen = screenImage();
    keys("<Esc>");
    errorBox("Нет памяти"_cp);
    const ConsoleState after = consoleState();
    EXPECT_EQ(std::memcmp(&after, &inPopup, sizeof after), 0);
    EXPECT_EQ(screenImage(), screen);
    EXPECT_EQ(closeTextWindow(), 1);
    EXPECT_EQ(closeTextWindow(), 0);
}

TEST_F(TextUiTest, PrintLinesKeepsItsColumn) {
    consoleSetWindow(11, 3, 40, 10);
    consoleGoto(5, 2);
    printLines("один\nдва\n\nчетыре"_cp);
    EXPECT_EQ(screenText(4, 15, 20), "один  "_cp);
    EXPECT_EQ(screenText(5, 15, 20), "два   "_cp);
    EXPECT_EQ(screenText(6, 15, 20), "      ");
    EXPECT_EQ(screenText(7, 15, 20), "четыре"_cp);
    EXPECT_EQ(consoleCursorColumn(), 5);
    EXPECT_EQ(consoleCursorRow(), 6);
}

TEST_F(TextUiTest, InfoBoxStaysOpenAtTheCursor) {
    const std::string screen = screenImage();
    consoleGoto(10, 5);
    setPopupPlacement(0x00);
    infoBox(" Справка "_cp, "строка\nещё одна строка"_cp);
    EXPECT_EQ(screenText(4, 9, 27), "┌──── Справка ────┐"_cp);
    EXPECT_EQ(screenText(5, 9, 27), "│ строка          │"_cp);
    EXPECT_EQ(screenText(6, 9, 27), "│ ещё одна строка │"_cp);
    EXPECT_EQ(screenText(7, 9, 27), "└─────────────────┘"_cp);
    EXPECT_EQ(attributeAt(12, 6), 0x1F);
    EXPECT_EQ(closeTextWindow(), 1);
    EXPECT_EQ(screenImage(), screen);
}

namespace {

std::string clickAt(const char* kind, int column, int row) {
    return "<" + std::string(kind) + ":" + std::to_string(cellPixelX(column)) + "," +
           std::to_string(cellPixelY(row)) + ">";
}

}  // namespace

// The error box stands on rows 10 to 13, columns 28 to 52; a click inside it
// or outside it is its Esc, one on its frame is a slip. After a click closes
// it, the second press of the same double click is dropped, not taken by
// whatever reads next.
TEST_F(MessageBoxTest, TheMouseClosesAnErrorBoxAsEscDoes) {
    struct Case {
        const char* name;
        std::string script;
        size_t left;  // actions not read
    };
    const Case cases[] = {
        {"inside", clickAt("click", 40, 11), 0},
        {"on the text's last row", clickAt("click", 51, 12), 0},
        {"outside", clickAt("click", 5, 3), 0},
        {"the right button", clickAt("rclick", 40, 11), 0},
        {"the frame and the title do nothing",
         clickAt("click", 28, 11) + clickAt("click", 40, 10) + clickAt("click", 52, 13) + "<Esc>",
         0},
        {"the wheel and the pointer do nothing", "<wheel:-1>" + clickAt("hover", 40, 11) + "<Esc>",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys(c.script);
        errorBox("Не указана подстанция"_cp);
        EXPECT_EQ(backend.keysLeft(), c.left);
    }
    keys(clickAt("click", 40, 11) + clickAt("dclick", 40, 11) + "x");
    errorBox("Не указана подстанция"_cp);
    KeyFeed feed([](const InputEvent&, std::vector<KeyCode>& k) { k.push_back(KEY_ENTER); });
    EXPECT_EQ(feed.next(), 'x');
    EXPECT_FALSE(backend.exhausted());
}

// The question's title "┌──── Ответьте Д/Н (да/нет) ─────┐" on row 11 from
// column 23: its words answer it; a click outside the box is Esc.
TEST_F(MessageBoxTest, TheQuestionsTitleWordsAnswerIt) {
    struct Case {
        const char* name;
        std::string script;
        int16_t answer;
        size_t left;  // the keys after the answer, not read
    };
    const Case cases[] = {
        {"Д"_cp, clickAt("click", 38, 11), 1, 0},
        {"да"_cp, clickAt("click", 44, 11), 1, 0},
        {"Н"_cp, clickAt("click", 40, 11), 0, 0},
        {"нет"_cp, clickAt("click", 48, 11), 0, 0},
        {"outside is Esc", clickAt("click", 5, 20) + "Д"_cp, 0, 1},
        {"the right button is Esc", clickAt("rclick", 38, 11) + "Д"_cp, 0, 1},
        {"the question, the frame and the other title words do nothing",
         clickAt("click", 30, 12) + clickAt("click", 32, 11) + clickAt("click", 39, 11) +
             clickAt("click", 23, 12) + "Д"_cp,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys(c.script);
        EXPECT_EQ(askYesNo("Удалять подстанцию ?"_cp), c.answer);
        EXPECT_EQ(backend.keysLeft(), c.left);
        while (backend.keysLeft() > 0) readKey();
    }
    EXPECT_TRUE(backend.tones.empty());
}
