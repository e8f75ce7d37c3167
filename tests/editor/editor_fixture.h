#pragma once
// The editor's tests: a scheme test with the graphics open on the adapter
// the test names, and helpers to read the screen.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/view_geometry.h"
#include "platform/cp866_literal.h"
#include "platform/graphics.h"
#include "scheme/scheme.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

class EditorTest : public SchemeTest {
  protected:
    // Opens graphics and lays out the view as the editor does.
    void openView(const char* adapter = "vga") {
        setenv("SUBSTATIONS_ADAPTER", adapter, 1);
        ASSERT_EQ(startGraphics(STATION), 1);
    }

    // A pixel of the screen, in screen coordinates.
    static int pixel(int x, int y) { return frameBuffer()[y * frameWidth() + x]; }
    // A pixel of the scheme area, relative to its top-left corner.
    static int schemePixel(int x, int y) {
        return pixel(x + view.schemeArea.left, y + view.schemeArea.top);
    }
    static std::vector<uint8_t> frame() {
        return std::vector<uint8_t>(frameBuffer(), frameBuffer() + frameWidth() * frameHeight());
    }
    // How many pixels of `colour` lie in the screen rectangle, edges included.
    static int countColour(int colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += pixel(x, y) == colour;
        return n;
    }

    static constexpr const char* STATION = "Южная"_cp;
};
