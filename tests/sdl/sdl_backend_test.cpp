// The window back-end on SDL's dummy video driver: no desktop, but a real
// window object, a real renderer and SDL's own event queue, so that events
// go in as the desktop sends them and keystrokes and mouse actions come out
// as the screens read them.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/utf8_literal.h"

namespace {

class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SUBSTATIONS_ZOOM", "2", 1);
        setenv("SUBSTATIONS_NO_KEYBOARD_GRAB", "1", 1);
        resetConsole();
        ASSERT_TRUE(backend.open());
        ASSERT_NE(backend.window(), nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { unsetenv("SUBSTATIONS_ZOOM"); }

    void keyDown(SDL_Scancode scancode, uint16_t mod = 0) { pushKey(SDL_KEYDOWN, scancode, mod); }
    void keyUp(SDL_Scancode scancode, uint16_t mod = 0) { pushKey(SDL_KEYUP, scancode, mod); }
    void pushKey(Uint32 type, SDL_Scancode scancode, uint16_t mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(backend.window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(backend.window());
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void click(int x, int y, int clicks = 1, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(backend.window());
        e.button.button = button;
        e.button.state = SDL_PRESSED;
        e.button.clicks = Uint8(clicks);
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The keys the events gave, as the screens read them; never waits.
    std::vector<KeyCode> keysRead() {
        std::vector<KeyCode> keys;
        while (backend.keystrokeWaiting())
            keys.push_back(keyCodeFromKeystroke(backend.readKeystroke()));
        return keys;
    }

    SdlBackend backend;
};

}  // namespace

// Keys the screens act on come as keystrokes; characters come from the text
// the desktop types in its layout, not from the key event; the text that
// comes with a key that gave a keystroke of its own (Ctrl-X gives 24) is
// dropped until the key is let go; Alt-Enter belongs to the window and
// gives no key.
TEST_F(SdlBackendTest, EventsBecomeTheKeysOfTheScreens) {
    keyDown(SDL_SCANCODE_F1);
    keyUp(SDL_SCANCODE_F1);
    keyDown(SDL_SCANCODE_F4, KMOD_LALT);
    keyUp(SDL_SCANCODE_F4, KMOD_LALT);
    keyDown(SDL_SCANCODE_A);
    text("a");
    keyUp(SDL_SCANCODE_A);
    keyDown(SDL_SCANCODE_Z);
    text(u8s(u8"\u044F"));  // я, in a Russian layout
    keyUp(SDL_SCANCODE_Z);
    keyDown(SDL_SCANCODE_X, KMOD_LCTRL);
    text("x");  // what some desktops type with Ctrl held
    keyUp(SDL_SCANCODE_X, KMOD_LCTRL);
    text("b");  // an input method's text, after every key is up
    keyDown(SDL_SCANCODE_RETURN, KMOD_LALT);
    text("\r");
    keyUp(SDL_SCANCODE_RETURN, KMOD_LALT);
    keyDown(SDL_SCANCODE_RETURN);
    keyUp(SDL_SCANCODE_RETURN);
    keyDown(SDL_SCANCODE_ESCAPE);
    const std::vector<KeyCode> expected = {KEY_F1, KEY_ALT_F4, 'a',       0xEF,
                                           24,     'b',        KEY_ENTER, KEY_ESC};
    EXPECT_EQ(keysRead(), expected);
}

// The window's close request ends the wait for a key with Esc, every time.
TEST_F(SdlBackendTest, ClosingTheWindowReadsAsEsc) {
    keyDown(SDL_SCANCODE_F2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(backend.keystrokeWaiting());
    EXPECT_TRUE(backend.quitRequested());
    EXPECT_EQ(keyCodeFromKeystroke(backend.readKeystroke()), KEY_ESC);
    EXPECT_EQ(keyCodeFromKeystroke(backend.readKeystroke()), KEY_ESC);
}

// A click lands on the picture pixel under it: the text screen's 640 x 400
// pixels fill a 1280 x 960 window. (The zoom asked for is lowered to fit the
// dummy driver's screen, so the window is set to that size here.) A double
// click says so.
TEST_F(SdlBackendTest, ClicksLandOnThePicturePixelUnderThem) {
    SDL_SetWindowSize(backend.window(), 1280, 960);
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.window(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    struct Case {
        int windowX, windowY;
        int x, y;
    } cases[] = {{0, 0, 0, 0}, {1279, 959, 639, 399}, {640, 480, 320, 200}, {17, 100, 8, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowX << ", " << c.windowY);
        click(c.windowX, c.windowY);
        ASSERT_TRUE(backend.inputWaiting());
        const InputEvent e = backend.readInput();
        EXPECT_EQ(e.kind, InputEvent::Kind::CLICK);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
    }
    // The right button is a click of its own (each screen makes it Esc
    // where that leads nowhere unwanted); the middle one is nothing.
    click(10, 10, 1, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(backend.inputWaiting());
    const InputEvent right = backend.readInput();
    EXPECT_EQ(right.kind, InputEvent::Kind::RIGHT_CLICK);
    EXPECT_EQ(right.x, 5);
    EXPECT_EQ(right.y, 4);  // 400 rows in 960
    click(10, 10, 1, SDL_BUTTON_MIDDLE);
    EXPECT_FALSE(backend.inputWaiting());
    click(100, 100, 2);
    ASSERT_TRUE(backend.inputWaiting());
    EXPECT_EQ(backend.readInput().kind, InputEvent::Kind::DOUBLE_CLICK);
}

// A window wider than the picture's 4:3 shows it in the middle with black
// bands beside it: a click there lands on nothing, one on the picture on
// the pixel under it.
TEST_F(SdlBackendTest, ClicksOnTheBlackBandsLandNowhere) {
    SDL_SetWindowSize(backend.window(), 1600, 960);
    SDL_PumpEvents();
    backend.present();
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.window(), &w, &h);
    ASSERT_EQ(w, 1600);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    click(100, 480);
    click(1500, 480);
    EXPECT_FALSE(backend.inputWaiting());
    click(800, 480);
    click(160, 0);
    for (const auto& [x, y] : {std::pair{320, 200}, std::pair{0, 0}}) {
        ASSERT_TRUE(backend.inputWaiting());
        const InputEvent e = backend.readInput();
        EXPECT_EQ(e.x, x);
        EXPECT_EQ(e.y, y);
    }
}

// Titles reach the window whole, characters the C locale cannot convert
// included, and the program's locale stays as it was.
TEST_F(SdlBackendTest, TheTitleIsSetWhole) {
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), u8s(u8"Схема электрических цепей"));
    const char* title = u8s(u8"ПС 110/10 Северная — №7");
    backend.setTitle(title);
    EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), title);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

// A wait with a timeout ends without a key when none comes, gives a key that
// came meanwhile to the next read at once, and ends at once after a close.
TEST_F(SdlBackendTest, AWaitWithATimeoutEndsWithOrWithoutAKey) {
    EXPECT_FALSE(backend.waitForInput(30));
    keyDown(SDL_SCANCODE_F2);
    keyUp(SDL_SCANCODE_F2);
    EXPECT_TRUE(backend.waitForInput(5000));
    EXPECT_EQ(keyCodeFromKeystroke(backend.readKeystroke()), KEY_F2);
    EXPECT_FALSE(backend.waitForInput(30));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_TRUE(backend.waitForInput(5000));
    EXPECT_EQ(keyCodeFromKeystroke(backend.readKeystroke()), KEY_ESC);
}
