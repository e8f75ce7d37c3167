#pragma once
// The fixture of the graphics kit's tests: a fresh system with graphics open
// on the VGA screen, the help line laid out along the bottom as the editor
// does, and no window left open afterwards.
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "graphui/graph_menu.h"
#include "graphui/graph_window.h"
#include "platform/graphics.h"
#include "support/test_support.h"

inline bool operator==(const ScreenRegion& a, const ScreenRegion& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.clip == b.clip;
}
inline std::ostream& operator<<(std::ostream& out, const ScreenRegion& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ", "
               << r.clip << ")";
}

class GraphUiTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        setenv("SUBSTATIONS_ADAPTER", "vga", 1);
        int16_t driver = DETECT, mode = 0;
        detectgraph(&driver, &mode);
        registerfarbgidriver(EGAVGA_DRIVER);
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        setHelpLineArea(
            {1, int16_t(getmaxy() - 1 - 8), int16_t(getmaxx() - 1), int16_t(getmaxy() - 1), 1});
    }
    void TearDown() override {
        while (closeGraphWindow()) {
        }
        closegraph();
        unsetenv("SUBSTATIONS_ADAPTER");
        SystemTest::TearDown();
    }

    // What the program's callers do before a popup: default font, the whole
    // screen, centred both ways on its middle.
    static void anchorAtCentre() {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        moveto(getmaxx() / 2, getmaxy() / 2);
    }

    // A picture in colours no popup of the kit uses, irregular enough that a
    // restore shifted by a pixel shows.
    static void paintBackground() {
        static const int colours[] = {2, 5, 6, 8, 9, 10, 11, 12, 13};
        ScreenRegion view;
        getviewsettings(&view);
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        for (int y = 0; y <= getmaxy(); ++y)
            for (int x = 0; x <= getmaxx(); ++x)
                putpixel(x, y, colours[(x * 7 + y * 13 + (x / 5) * (y / 3)) % 9]);
        setviewport(view.left, view.top, view.right, view.bottom, view.clip);
    }

    static std::vector<uint8_t> screen() {
        return std::vector<uint8_t>(frameBuffer(), frameBuffer() + frameWidth() * frameHeight());
    }
    static int pixel(int x, int y) { return frameBuffer()[y * frameWidth() + x]; }

    static ScreenRegion viewport() {
        ScreenRegion r;
        getviewsettings(&r);
        return r;
    }

    // The smallest screen rectangle that holds every pixel that differs.
    static ScreenRegion changedArea(const std::vector<uint8_t>& before) {
        ScreenRegion r{int16_t(frameWidth()), int16_t(frameHeight()), -1, -1, 1};
        const std::vector<uint8_t> now = screen();
        for (int y = 0; y < frameHeight(); ++y)
            for (int x = 0; x < frameWidth(); ++x)
                if (now[size_t(y * frameWidth() + x)] != before[size_t(y * frameWidth() + x)]) {
                    r.left = std::min<int16_t>(r.left, int16_t(x));
                    r.right = std::max<int16_t>(r.right, int16_t(x));
                    r.top = std::min<int16_t>(r.top, int16_t(y));
                    r.bottom = std::max<int16_t>(r.bottom, int16_t(y));
                }
        return r;
    }

    // The colours in a rectangle of the current viewport.
    static std::set<int> coloursIn(int left, int top, int right, int bottom) {
        std::set<int> out;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) out.insert(getpixel(x, y));
        return out;
    }

    // Runs `look` at every key the program reads, while it waits for it.
    void atEachKey(std::function<void()> look) {
        backend.onKeyRead([look](KeyCode) { look(); });
    }
};
