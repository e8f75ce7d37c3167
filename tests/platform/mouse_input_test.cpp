// The mouse below the screens: window points to picture pixels through the
// window's scaling, and the scripted back-end's mouse actions among its keys.
#include <gtest/gtest.h>

#include "platform/presenter.h"
#include "platform/scripted_backend.h"

namespace {

struct MapCase {
    const char* name;
    WindowGeometry window;
    PresentedSize picture;
    int windowX, windowY;
    bool onPicture;
    int x, y;
};

}  // namespace

TEST(MouseMapping, WindowPointsBecomePicturePixels) {
    const PresentedSize text{640, 400}, vga{640, 480}, ega{640, 350};
    const MapCase cases[] = {
        {"text screen stretched to a 4:3 window, top left",
         {640, 480, 640, 480},
         text,
         0,
         0,
         true,
         0,
         0},
        {"text screen, bottom right", {640, 480, 640, 480}, text, 639, 479, true, 639, 399},
        {"text screen, a cell's middle", {640, 480, 640, 480}, text, 36, 106, true, 36, 88},
        {"graphics, one to one", {640, 480, 640, 480}, vga, 320, 240, true, 320, 240},
        {"EGA stretched to 4:3", {640, 480, 640, 480}, ega, 100, 479, true, 100, 349},
        {"EGA, middle", {640, 480, 640, 480}, ega, 100, 240, true, 100, 175},
        {"zoom 2", {1280, 960, 1280, 960}, vga, 641, 481, true, 320, 240},
        {"high-density drawable twice the window",
         {640, 480, 1280, 960},
         vga,
         320,
         240,
         true,
         320,
         240},
        {"wide window: left border", {1000, 480, 1000, 480}, vga, 179, 10, false, 0, 0},
        {"wide window: the picture's first column",
         {1000, 480, 1000, 480},
         vga,
         180,
         0,
         true,
         0,
         0},
        {"wide window: the picture's last column",
         {1000, 480, 1000, 480},
         vga,
         819,
         479,
         true,
         639,
         479},
        {"wide window: right border", {1000, 480, 1000, 480}, vga, 820, 10, false, 0, 0},
        {"tall window: top border", {640, 800, 640, 800}, text, 10, 159, false, 0, 0},
        {"tall window: the picture's first row", {640, 800, 640, 800}, text, 10, 160, true, 10, 0},
        {"full screen 1920 x 1080", {1920, 1080, 1920, 1080}, vga, 1679, 1079, true, 639, 479},
        {"full screen 1920 x 1080, left border",
         {1920, 1080, 1920, 1080},
         vga,
         239,
         500,
         false,
         0,
         0},
        {"full screen 1024 x 768", {1024, 768, 1024, 768}, text, 1023, 767, true, 639, 399},
        {"outside the window, left", {640, 480, 640, 480}, vga, -1, 0, false, 0, 0},
        {"outside the window, right", {640, 480, 640, 480}, vga, 640, 0, false, 0, 0},
        {"outside the window, below", {640, 480, 640, 480}, vga, 0, 480, false, 0, 0},
        {"a window of no size", {0, 0, 0, 0}, vga, 0, 0, false, 0, 0},
    };
    for (const MapCase& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(windowToPicture(c.window, c.picture, c.windowX, c.windowY, x, y), c.onPicture)
            << c.name;
        if (c.onPicture) {
            EXPECT_EQ(x, c.x) << c.name;
            EXPECT_EQ(y, c.y) << c.name;
        }
    }
}

TEST(MouseMapping, EveryWindowPointOfAZoomedPictureStaysOnIt) {
    // 3 x 3 pixels of the window for each of the picture's; none maps off it.
    const WindowGeometry w{1920, 1440, 1920, 1440};
    for (int wy = 0; wy < 1440; wy += 7) {
        for (int wx = 0; wx < 1920; wx += 7) {
            int x = 0, y = 0;
            ASSERT_TRUE(windowToPicture(w, {640, 480}, wx, wy, x, y));
            ASSERT_EQ(x, wx / 3);
            ASSERT_EQ(y, wy / 3);
        }
    }
}

TEST(MouseScript, MouseActionsGoBetweenTheKeys) {
    std::vector<InputEvent> events;
    ASSERT_TRUE(
        parseInput("a<click:12,5><Enter><dclick:3,40><s-wheel:-2><hwheel:1><wheel:3>", events));
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KEY);
    EXPECT_EQ(events[0].keystroke, 'a');
    EXPECT_EQ(events[1].kind, InputEvent::Kind::CLICK);
    EXPECT_EQ(events[1].x, 12);
    EXPECT_EQ(events[1].y, 5);
    EXPECT_EQ(events[2].keystroke, keystrokeFromKeyCode(KEY_ENTER));
    EXPECT_EQ(events[3].kind, InputEvent::Kind::DOUBLE_CLICK);
    EXPECT_EQ(events[4].kind, InputEvent::Kind::WHEEL);
    EXPECT_TRUE(events[4].shift);
    EXPECT_EQ(events[4].wheelY, -2);
    // The wheel turns where the last click was.
    EXPECT_EQ(events[4].x, 3);
    EXPECT_EQ(events[4].y, 40);
    EXPECT_EQ(events[5].wheelX, 1);
    std::string again;
    for (const InputEvent& e : events) again += formatInput(e);
    EXPECT_EQ(again, "a<click:12,5><Enter><dclick:3,40><s-wheel:-2><hwheel:1><wheel:3>");

    for (const char* bad : {"<click:1>", "<click:1,2,3>", "<click:a,b>", "<wheel:0>", "<wheel:>",
                            "<drag:1,2>", "<click:1234567,1>"}) {
        std::vector<InputEvent> none;
        std::string error;
        EXPECT_FALSE(parseInput(bad, none, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(MouseScript, AScreenThatReadsKeysNeverSeesTheMouse) {
    ScriptedBackend b;
    b.pushKeys("<click:1,1>x<wheel:1><dclick:2,2>");
    EXPECT_EQ(b.readKeystroke(), 'x');
    // Mouse actions before a key are dropped by a read of keys.
    EXPECT_EQ(b.readKeystroke(), keystrokeFromKeyCode(KEY_ESC));
    EXPECT_TRUE(b.exhausted());

    ScriptedBackend ahead;
    ahead.typeAhead("<click:1,1>");
    EXPECT_TRUE(ahead.inputWaiting());
    EXPECT_FALSE(ahead.keystrokeWaiting());
    EXPECT_EQ(ahead.readInput().kind, InputEvent::Kind::CLICK);
    EXPECT_FALSE(ahead.inputWaiting());
}

TEST(MouseScript, AfterAQuitRequestOnlyEscComes) {
    ScriptedBackend b;
    b.pushKeys("<click:1,1>");
    b.quit = true;
    const InputEvent e = b.readInput();
    EXPECT_EQ(e.kind, InputEvent::Kind::KEY);
    EXPECT_EQ(e.keystroke, keystrokeFromKeyCode(KEY_ESC));
}
