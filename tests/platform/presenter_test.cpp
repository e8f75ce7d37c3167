#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"

namespace {

constexpr uint32_t GUARD = 0xDEADBEEF;  // no palette colour has the top byte set
constexpr int GUARD_WORDS = 4096;

enum class Screen { TEXT, VGA, EGA };

void showScreen(Screen screen) {
    resetConsole();
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        consoleSetAttribute(uint8_t(0x10 * (r % 8) + r % 16));
        consoleGoto(1, r);
        for (int c = 0; c < SCREEN_COLUMNS; ++c) consoleWriteBytes("\xDB", 1);
    }
    consoleGoto(SCREEN_COLUMNS, SCREEN_ROWS);  // the cursor in the last cell
    if (screen == Screen::TEXT) return;
    setenv("SUBSTATIONS_ADAPTER", screen == Screen::VGA ? "vga" : "ega", 1);
    int16_t driver = DETECT, mode = 0;
    registerfarbgidriver(EGAVGA_DRIVER);
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    for (int y = 0; y < frameHeight(); y += 7) {
        setcolor(1 + y % 15);
        line(0, y, frameWidth() - 1, frameHeight() - 1 - y);
    }
}

// The screen in a buffer of its own size, as the window gets it.
std::vector<uint32_t> wholePicture(PresentedSize size) {
    std::vector<uint32_t> out(size_t(size.width) * size.height);
    presentScreen(out.data(), size.width, size.height, size.width, true, true);
    return out;
}

struct Case {
    Screen screen;
    int width, height, pitch;
};

class PresentScreen : public ::testing::TestWithParam<Case> {
  protected:
    void TearDown() override {
        closegraph();
        unsetenv("SUBSTATIONS_ADAPTER");
        resetConsole();
    }
};

// The buffer sits between guard words; every word outside its rows' first
// `width` pixels keeps the guard, and what lies inside is the screen's own
// picture, cut at the buffer's right and bottom edges.
TEST_P(PresentScreen, WritesOnlyIntoTheBufferGiven) {
    const Case c = GetParam();
    showScreen(c.screen);
    const PresentedSize size = presentedSize();
    const std::vector<uint32_t> whole = wholePicture(size);

    const size_t words = size_t(c.pitch) * size_t(c.height > 0 ? c.height : 0);
    std::vector<uint32_t> memory(words + 2 * GUARD_WORDS, GUARD);
    uint32_t* buffer = memory.data() + GUARD_WORDS;
    presentScreen(buffer, c.width, c.height, c.pitch, true, true);

    const int writable = std::min(c.width, c.pitch);
    int drawn = 0;
    for (size_t i = 0; i < memory.size(); ++i) {
        const long offset = long(i) - GUARD_WORDS;
        const bool inside = offset >= 0 && size_t(offset) < words;
        const int x = inside ? int(offset % c.pitch) : -1;
        const int y = inside ? int(offset / c.pitch) : -1;
        if (!inside || x >= writable) {
            ASSERT_EQ(memory[i], GUARD) << "written outside the buffer at word " << offset;
        } else if (x < size.width && y < size.height) {
            ASSERT_EQ(memory[i], whole[size_t(y) * size.width + x]) << "at " << x << ", " << y;
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, std::max(0, std::min(writable, size.width)) *
                         std::max(0, std::min(c.height, size.height)));
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, PresentScreen,
    ::testing::Values(
        // The fault this guards against: the graphics screen left open and
        // presented into the text screen's 640 x 400 buffer.
        Case{Screen::VGA, TEXT_PIXEL_WIDTH, TEXT_PIXEL_HEIGHT, TEXT_PIXEL_WIDTH},
        Case{Screen::EGA, 320, 200, 333},   // cut on both sides, a wider pitch
        Case{Screen::VGA, 800, 600, 640},   // wider than its pitch
        Case{Screen::TEXT, 637, 393, 640},  // the cursor's cell cut in both directions
        Case{Screen::TEXT, 100, 30, 100},   // part of the first rows only
        Case{Screen::TEXT, 640, 480, 700},  // larger than the screen: all of it, no more
        Case{Screen::VGA, 640, 0, 640},     // nothing to write into
        Case{Screen::TEXT, -5, 10, 10}));

}  // namespace

TEST(WindowZoom, AZoomThatDoesNotFitIsLowered) {
    struct Case {
        const char* name;
        int requested, width, height, zoom;
    };
    const Case cases[] = {
        {"3 on 1280 x 1024 is lowered to 2", 3, 1280, 1024, 2},
        {"3 on 1024 x 768 is lowered to 1", 3, 1024, 768, 1},
        {"2 where it fits", 2, 1920, 1200, 2},
        {"no request: the largest that fits", 0, 1920, 1200, 2},
        {"no request on a small screen: 1", 0, 800, 600, 1},
        {"1 on a screen too small for it stays 1", 1, 320, 200, 1},
        {"a request out of range counts as none", 40, 2560, 1600, 3},
        {"an unknown area keeps the request", 5, 0, 0, 5},
        {"an unknown area and no request: 1", 0, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowZoom(c.requested, c.width, c.height), c.zoom) << c.name;
}
