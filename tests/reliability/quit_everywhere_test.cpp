// Closing the window or SIGTERM on every screen and popup of the program.
// Both make the back-end ask to quit, and from then on every key it reads is
// Esc (the SDL back-end's contract; its end-to-end test sends the real
// signals). Here a back-end asks to quit at the moment a key script has
// brought the program to the screen under test, after some work was done:
// the program must leave screen by screen, as Esc leaves each, and write the
// register and the open scheme with all the work that was done.
#include <sys/stat.h>

#include "platform/console.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "reliability/reliability_support.h"
#include "shell/main_screen.h"
#include "support/folder_listing.h"
#include "support/test_support.h"

using namespace reliability;

namespace {

// Asks to quit when its script runs out (or when the program first waits
// for another program, with quitWhileIdle), then answers every read with Esc
// and counts them: the number of screens that were left.
class QuittingBackend : public ScriptedBackend {
  public:
    bool quitWhileIdle = false;
    int escapes = 0;
    std::function<void()> onQuit;

    uint16_t readKeystroke() override {
        if (!quit && keysLeft() == 0) requestQuit();
        if (!quit) return ScriptedBackend::readKeystroke();
        if (++escapes > 1000) {
            ADD_FAILURE() << "a screen does not leave on Esc";
            std::abort();
        }
        return keystrokeFromKeyCode(KEY_ESC);
    }
    bool keystrokeWaiting() override { return !quit && ScriptedBackend::keystrokeWaiting(); }
    void idle(int durationMs) override {
        if (quitWhileIdle && !quit) requestQuit();
        ScriptedBackend::idle(durationMs);
    }

  private:
    void requestQuit() {
        quit = true;
        if (onQuit) onQuit();
    }
};

struct Screen {
    const char* name;
    const char* keys;  // after the work of `work`; they open the screen
    int screensLeft;   // the Esc answers it takes to leave the program from there
    enum Work { REGISTER, SCHEME, NONE } work = SCHEME;
    enum Setup {
        PLAIN,
        MALFORMED_REGISTER,
        READ_ONLY_REGISTER,
        UNREADABLE_INSTRUCTIONS,
        VIEWER
    } setup = PLAIN;
    const char* cardLine = nullptr;  // a card the screen's own Esc completes
};

// The work done before the screen is opened: a substation added, and in its
// scheme an element at (1, 1), a bus from (3, 1) to it and a label at (1, 2),
// where the cursor stays.
const char* const REGISTER_WORK = "<Ins>Новая<Enter>"_cp;
const char* const SCHEME_WORK =
    "<Ins>Новая<Enter><Enter>"
    "<F1><Right><Enter>"                     // an element at the first point
    "<Right><Right><F3><Left><Left><Enter>"  // a bus from two points on back to it
    "<Down><F4>Ввод<Enter><Enter>"_cp;       // a label below

const Screen SCREENS[] = {
    {"main screen, substation panel", "", 1, Screen::REGISTER},
    {"main screen, instruction panel", "<Tab>", 1, Screen::REGISTER},
    {"line editor of a name", "<F5>xyz", 2, Screen::REGISTER},
    {"prompt for a new substation", "<Ins>Третья"_cp, 2, Screen::REGISTER},
    {"error box", "<End><Enter>", 2, Screen::REGISTER},
    {"question box", "<Del>", 2, Screen::REGISTER},
    {"question at start-up", "", 1, Screen::NONE, Screen::MALFORMED_REGISTER},
    {"read-only register's box at start-up", "", 2, Screen::NONE, Screen::READ_ONLY_REGISTER},
    {"error box at start-up", "", 2, Screen::NONE, Screen::UNREADABLE_INSTRUCTIONS},
    {"viewer running", "<Tab><Enter>", 1, Screen::REGISTER, Screen::VIEWER},
    {"editor", "", 2},
    {"element menu", "<F1><Right><Tab>", 3},
    {"menu Нарисовать"_cp, "<Ins><Down>", 3},
    {"menu Стереть"_cp, "<Del><Down>", 3},
    {"menu Параметры экрана"_cp, "<F9>", 3},
    {"second point of a line", "<F2><Right><Down>", 3},
    {"second point of an erasure", "<a-F2><Right>", 3},
    {"question box of an erasure", "<a-F3><Right><Enter>", 3},
    {"graphics error box", "<Right><a-F4>", 3},
    {"prompt of a label", "<Right><F4>abc", 3},
    {"direction menu of a label", "<Right><F4>abc<Enter><Down>", 3},
    {"colour choice", "<F9><Enter><Tab>", 3},
    {"prompt of the scale", "<F9><Down><Enter>2", 3},
    {"card", "<Up><Enter><Enter>Трансформатор<Enter><Down>"_cp, 3, Screen::SCHEME, Screen::PLAIN,
     "Трансформатор"_cp},
    {"line editor of a card", "<Up><Enter><Enter>ТМ-1000<Enter><Down><Enter>ab"_cp, 4,
     Screen::SCHEME, Screen::PLAIN, "ТМ-1000"_cp},
};

class QuitEverywhere : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        quitting.onExhausted = [](const std::string& message) { ADD_FAILURE() << message; };
        setBackend(&quitting);
    }
    void TearDown() override {
        if (graphicsActive()) closegraph();
        SystemTest::TearDown();
    }
    QuittingBackend quitting;
};

// The files the work writes, laid out here byte by byte: the register with
// the new substation before Alpha, and the new substation's scheme with its
// element at (1, 1), the bus from (3, 1) to it, the label and, where the
// screen completes one, the element's card.
std::string registerAfterWork() {
    return registerBytes({{2, "Новая"_cp}, {1, "Alpha"}});
}
std::string schemeAfterWork(const char* cardLine) {
    std::string bytes = le16(1) + std::string{1, 0, 14, 1, 1};
    bytes += le16(1) + std::string{LINE_KIND_BUS, 14, 3, 1, 1, 1};
    bytes += le16(1) + std::string{0, 14, 1, 2} + textField("Ввод"_cp);
    if (!cardLine) return bytes + le16(0);
    bytes += le16(1) + std::string{1, 1} + textField(cardLine);
    for (int i = 1; i < CARD_LINES; ++i) bytes += textField("");
    return bytes;
}

}  // namespace

TEST_F(QuitEverywhere, EveryScreenLeavesAsEscLeavesItAndNothingIsLost) {
    int tried = 0, lost = 0;
    for (const Screen& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        emptyFolder(folder);
        std::string oldRegister = registerBytes({{1, "Alpha"}});
        if (screen.setup == Screen::MALFORMED_REGISTER)
            oldRegister[0] = 101;  // a count out of range
        writeFile("stations.x", oldRegister);
        writeFile("instruct.mnu", "ins1.txt Первая инструкция\r\n"_cp);
        if (screen.setup == Screen::READ_ONLY_REGISTER)
            chmod((folder / "stations.x").c_str(), 0444);
        if (screen.setup == Screen::UNREADABLE_INSTRUCTIONS) {
            std::filesystem::remove(folder / "instruct.mnu");
            std::filesystem::create_directory(folder / "instruct.mnu");
        }
        if (screen.setup == Screen::VIEWER) {
            writeFile("readme.com", "#!/bin/sh\nexec sleep 30\n");
            chmod((folder / "readme.com").c_str(), 0755);
        }

        stationTable = StationTable{};
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
        quitting.quit = false;
        quitting.escapes = 0;
        quitting.quitWhileIdle = screen.setup == Screen::VIEWER;
        bool editorOpen = false;
        quitting.pushKeys(screen.work == Screen::SCHEME     ? SCHEME_WORK
                          : screen.work == Screen::REGISTER ? REGISTER_WORK
                                                            : "");
        quitting.onQuit = [&] { editorOpen = graphicsActive(); };
        quitting.pushKeys(screen.keys);
        {
            QuietStdout quiet;
            runProgram();
        }
        ++tried;
        EXPECT_EQ(quitting.keysLeft(), 0u);
        EXPECT_EQ(quitting.escapes, screen.screensLeft);
        EXPECT_EQ(editorOpen, screen.work == Screen::SCHEME);
        EXPECT_FALSE(graphicsActive());

        // The work done before the screen is all in the files, whatever the
        // screen had begun to change; the register's view fields are the
        // screen's own.
        bool kept = true;
        const std::string registerNow = readFile("stations.x");
        if (screen.work == Screen::NONE) {
            kept = registerNow == oldRegister;
        } else {
            const std::string expected = registerAfterWork();
            kept = registerNow.size() == expected.size() &&
                   registerNow.substr(0, 2) == expected.substr(0, 2) &&
                   registerNow.substr(8) == expected.substr(8);
            EXPECT_EQ(firstDifference(registerNow.substr(8), expected.substr(8)), "");
        }
        if (screen.work == Screen::SCHEME) {
            const std::string difference =
                firstDifference(readFile("2.emp"), schemeAfterWork(screen.cardLine));
            EXPECT_EQ(difference, "");
            kept = kept && difference.empty();
        }
        EXPECT_TRUE(kept) << "work was lost";
        lost += kept ? 0 : 1;
        EXPECT_EQ(temporaryFiles(folder), 0);
    }
    figure("quit on every screen: " + std::to_string(tried) + " screens tried, changes lost " +
           std::to_string(lost));
}
