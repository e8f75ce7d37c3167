#pragma once
// The editor's screen opened as the editor opens it, on a scheme that the test
// fills directly, for tests that call the editing commands themselves. Every
// key read is also a snapshot of the frame, so a test can ask afterwards what
// a box that was waiting for that key showed.
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/scheme_view.h"
#include "editor/view_geometry.h"
#include "graphui/graph_menu.h"
#include "platform/cp866_literal.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "scheme/scheme.h"
#include "support/scheme_builders.h"
#include "support/test_support.h"

using Frame = std::vector<uint8_t>;

inline Frame currentFrame() {
    return Frame(frameBuffer(), frameBuffer() + frameWidth() * frameHeight());
}

// Whether `text` stands somewhere in the frame in the built-in 8 x 8 font,
// horizontal, size 1, in `colour` on any other colour.
inline bool frameShowsText(const Frame& frame, std::string_view text, int colour) {
    const int width = frameWidth();
    const int height = int(frame.size()) / width;
    struct Offset {
        int dx, dy;
        bool set;
    };
    // Set and clear pixels taken in turn, so that places of a single colour,
    // whichever it is, are rejected at once.
    std::vector<Offset> set, clear, offsets;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char* glyph = FONT_8X8 + uint8_t(text[i]) * 8;
        for (int dy = 0; dy < 8; ++dy) {
            for (int dx = 0; dx < 8; ++dx) {
                const bool isSet = (glyph[dy] & (0x80 >> dx)) != 0;
                (isSet ? set : clear).push_back({int(i) * 8 + dx, dy, isSet});
            }
        }
    }
    for (size_t i = 0; i < set.size() || i < clear.size(); ++i) {
        if (i < set.size()) offsets.push_back(set[i]);
        if (i < clear.size()) offsets.push_back(clear[i]);
    }
    const int textWidth = int(text.size()) * 8;
    for (int y = 0; y + 8 <= height; ++y) {
        for (int x = 0; x + textWidth <= width; ++x) {
            bool match = true;
            for (const Offset& o : offsets) {
                const bool isColour = frame[(y + o.dy) * width + x + o.dx] == colour;
                if (isColour != o.set) {
                    match = false;
                    break;
                }
            }
            if (match) return true;
        }
    }
    return false;
}

class EditorCommandTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        backend.onKeyRead([this](KeyCode) {
            seen_.push_back(currentFrame());
            if (onKey) onKey(seen_.back());
        });
        ASSERT_EQ(startGraphics(STATION), 1);
        clearScheme();
        drawStatusLine();
        ASSERT_EQ(preparePalette(), 1);
        createCursor();
        redrawScheme();
        graphHelpLine("%s", EDITOR_HELP_TEXT);
    }

    void TearDown() override {
        destroyCursor();
        releasePalette();
        closegraph();
        SystemTest::TearDown();
    }

    // Whether any screen that waited for a key showed the text, as the
    // message boxes write it (white) unless told otherwise.
    bool shown(std::string_view text, int colour = 15) const {
        for (const Frame& frame : seen_) {
            if (frameShowsText(frame, text, colour)) return true;
        }
        return false;
    }
    int keysWaitedFor() const { return int(seen_.size()); }
    // Called with the screen as it is whenever a key is read.
    std::function<void(const Frame&)> onKey;

    // The screen without the key help line, which every command replaces.
    static Frame screenAboveHelp() {
        const Frame all = currentFrame();
        const int rows = view.helpArea.top - 1;
        return Frame(all.begin(), all.begin() + rows * frameWidth());
    }
    // The scheme area as a full redraw leaves it, for comparison with what a
    // command drew piece by piece. The cursor is shown in both.
    static Frame afterFullRedraw() {
        redrawScheme();
        return screenAboveHelp();
    }

    static void putCursor(int column, int row) {
        hideCursor();
        editor.cursorColumn = uint8_t(column);
        editor.cursorRow = uint8_t(row);
        showCursor();
    }

    static constexpr const char* STATION = "Тестовая"_cp;

  private:
    std::vector<Frame> seen_;
};
