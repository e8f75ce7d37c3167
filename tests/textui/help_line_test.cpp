// The help line's text read back by the mouse: which key a visible
// character belongs to.
#include "textui/help_line.h"

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/scripted_backend.h"
#include "support/test_support.h"

namespace {

const char* const STATIONS =
    "~CR~схема  ~Tab~инструкции  ~F5~название  ~Ins~добавить  ~Del~удалить  ~Esc~выход"_cp;
const char* const VIEWER =
    "~\x18\x19~строка  ~PgUp~/~PgDn~страница  ~Home~начало  ~End~конец  ~\x1B\x1A~сдвиг  "
    "~Esc~выход"_cp;
const char* const DRAWING = "Рисование линии (шины):   ~CR~конец_линии   ~Esc~отменить"_cp;

struct Case {
    const char* text;
    int position;
    KeyCode key;
};

class HelpLineTest : public SystemTest {};

}  // namespace

TEST(HelpKeyAt, NamesAndTheirWordsGiveTheirKeysAndNothingElseDoes) {
    // "CRсхема  Tabинструкции  F5название  Insдобавить  Delудалить  Escвыход"
    const Case cases[] = {
        {STATIONS, 0, KEY_ENTER},  // "C"
        {STATIONS, 1, KEY_ENTER},  // "R"
        {STATIONS, 2, KEY_ENTER},  // "схема"
        {STATIONS, 6, KEY_ENTER},  // its last letter
        {STATIONS, 7, 0},          // the gap
        {STATIONS, 8, 0},         {STATIONS, 9, KEY_TAB},   {STATIONS, 36, KEY_INS},  // "Ins"
        {STATIONS, 46, KEY_INS},                             // "добавить"
        {STATIONS, 49, KEY_DEL},  {STATIONS, 68, KEY_ESC},   // the last letter
        {STATIONS, 69, 0},                                   // beyond the text
        {STATIONS, -1, 0},        {VIEWER, 0, KEY_UP},       // each arrow is its own key
        {VIEWER, 1, KEY_DOWN},    {VIEWER, 3, 0},            // "строка" belongs to two keys
        {VIEWER, 10, KEY_PGUP},   {VIEWER, 14, 0},           // the "/" between two names
        {VIEWER, 15, KEY_PGDN},   {VIEWER, 20, KEY_PGDN},    // "страница"
        {DRAWING, 3, 0},                                     // words before the first name
        {DRAWING, 26, KEY_ENTER}, {DRAWING, 30, KEY_ENTER},  // "конец_линии"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text).substr(0, 12) + " at " + std::to_string(c.position));
        EXPECT_EQ(helpKeyAt(c.text, c.position), c.key);
    }
}

TEST_F(HelpLineTest, AClickOnTheBottomRowIsTheKeyDrawnThere) {
    drawHelpLine(STATIONS);
    // The line is centred: 69 visible characters from column 6.
    auto click = [](int column, int row) {
        InputEvent e;
        e.kind = InputEvent::Kind::CLICK;
        e.x = cellPixelX(column);
        e.y = cellPixelY(row);
        return e;
    };
    std::vector<KeyCode> keys;
    EXPECT_TRUE(helpLineMouseKeys(click(45, 25), keys));
    EXPECT_EQ(keys, std::vector<KeyCode>{KEY_INS});
    keys.clear();
    EXPECT_TRUE(helpLineMouseKeys(click(1, 25), keys));  // left of the text
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(helpLineMouseKeys(click(43, 24), keys));
    InputEvent wheel = click(43, 25);
    wheel.kind = InputEvent::Kind::WHEEL;
    EXPECT_FALSE(helpLineMouseKeys(wheel, keys));
    EXPECT_TRUE(keys.empty());
}
