// The mouse monkey: random mouse actions mixed with random keys, played
// through the whole program as the key monkey plays keys: clicks and double
// clicks anywhere on the picture and beside it, the wheel both ways, with and
// without Shift, floods of them typed ahead while a command runs. After every
// read the tables must keep their promises; the program must never stop
// answering, and once the actions are played it must unwind on Esc.
//
// SUBSTATIONS_MOUSE_MONKEY_EVENTS sets the number of actions (200,000).
#include <cstdlib>
#include <random>

#include "platform/backend.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

constexpr KeyCode KEYS[] = {
    KEY_ENTER,  KEY_ENTER,  KEY_ENTER,  KEY_ESC,  KEY_TAB,      KEY_UP,       KEY_DOWN,
    KEY_LEFT,   KEY_RIGHT,  KEY_PGDN,   KEY_PGUP, KEY_HOME,     KEY_END,      KEY_INS,
    KEY_DEL,    KEY_F1,     KEY_F2,     KEY_F3,   KEY_F4,       KEY_F9,       KEY_ALT_F1,
    KEY_ALT_F2, KEY_ALT_F3, KEY_ALT_F4, 'a',      KEY_SMALL_DE, KEY_SMALL_EN, KEY_BACKSPACE};

class MouseMonkeyBackend : public Backend {
  public:
    explicit MouseMonkeyBackend(long events) : limit_(events) {}

    std::function<void()> beforeRead;
    long played = 0, mouse = 0, escapes = 0, inEditor = 0;

    InputEvent readInput() override {
        if (beforeRead) beforeRead();
        InputEvent e;
        if (played >= limit_) {
            if (++escapes > 1000) {
                ADD_FAILURE() << "a screen does not leave on Esc";
                std::abort();
            }
            e.keystroke = keystrokeFromKeyCode(KEY_ESC);
            return e;
        }
        ++played;
        if (graphicsActive()) ++inEditor;
        if (random_() % 10 < 4) {
            e.keystroke = keystrokeFromKeyCode(KEYS[random_() % std::size(KEYS)]);
            return e;
        }
        ++mouse;
        const PresentedSize size = presentedSize();
        // Mostly on the picture, now and then just beside it.
        e.x = int(random_() % unsigned(size.width + 20)) - 10;
        e.y = int(random_() % unsigned(size.height + 20)) - 10;
        e.shift = random_() % 4 == 0;
        switch (random_() % 5) {
            case 0:
            case 1:
                e.kind = InputEvent::Kind::CLICK;
                break;
            case 2:
                e.kind = InputEvent::Kind::DOUBLE_CLICK;
                break;
            default:
                e.kind = InputEvent::Kind::WHEEL;
                e.wheelY = int(random_() % 7) - 3;
                e.wheelX = random_() % 5 == 0 ? int(random_() % 3) - 1 : 0;
                break;
        }
        return e;
    }
    uint16_t readKeystroke() override {
        for (;;) {
            const InputEvent e = readInput();
            if (!e.isMouse()) return e.keystroke;
        }
    }
    // A flood of actions is always waiting while a command runs.
    bool keystrokeWaiting() override { return false; }
    bool inputWaiting() override { return played < limit_ && random_() % 3 == 0; }
    void tone(int, int) override {}
    void setTitle(const char*) override {}
    void idle(int) override {}
    bool quitRequested() override { return played >= limit_; }

  private:
    std::mt19937 random_{7};
    long limit_;
};

class MouseMonkey : public SystemTest {
  protected:
    void TearDown() override {
        if (graphicsActive()) closegraph();
        SystemTest::TearDown();
    }
};

}  // namespace

TEST_F(MouseMonkey, RandomMouseActionsKeepTheTablesSound) {
    const char* n = std::getenv("SUBSTATIONS_MOUSE_MONKEY_EVENTS");
    const long events = n && std::atol(n) > 0 ? std::atol(n) : 200000;
    MouseMonkeyBackend monkey(events);
    setBackend(&monkey);
    writeFile("instruct.mnu", "ins1.txt Первая инструкция\r\nins2.txt Вторая\r\n"_cp);
    writeFile("stations.x", registerBytes({{1, "Первая"_cp}, {2, "Вторая"_cp}}));

    long checks = 0, violations = 0, runs = 0;
    std::string firstViolation;
    monkey.beforeRead = [&] {
        ++checks;
        const std::string broken = tableViolations();
        if (!broken.empty() && violations++ == 0)
            firstViolation = broken + "after action " + std::to_string(monkey.played);
    };
    {
        QuietStdout quiet;
        while (monkey.played < events) {
            ++runs;
            runProgram();
            EXPECT_FALSE(graphicsActive());
        }
    }
    figure("mouse monkey: " + std::to_string(monkey.played) + " actions played, " +
           std::to_string(monkey.mouse) + " of the mouse, " + std::to_string(monkey.inEditor) +
           " in the editor, " + std::to_string(runs) + " program runs, " + std::to_string(checks) +
           " invariant checks, violations " + std::to_string(violations));
    EXPECT_EQ(violations, 0) << firstViolation;
    EXPECT_EQ(temporaryFiles(folder), 0);
}
