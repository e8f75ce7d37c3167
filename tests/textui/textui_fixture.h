#pragma once
// The fixture of the text kit's tests: a fresh system, and the kit's own
// settings back at their start values whatever an earlier test left.
#include <string>

#include "platform/console.h"
#include "support/test_support.h"
#include "textui/popup.h"
#include "textui/text_lines.h"

class TextUiTest : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        while (closeTextWindow()) {
        }
        resetConsole();
        setLineStyle(LINE_SINGLE);
        setWindowFrameStyle(FRAME_SINGLE);
        setPopupFrameStyle(FRAME_SINGLE);
        setPopupPlacement(0x11);
    }

    // The character at a screen cell.
    static uint8_t charAt(int column, int row) { return textScreen[row - 1][column - 1].ch; }

    // The screen as one string of cells, characters and attributes.
    static std::string screenImage() {
        return std::string(reinterpret_cast<const char*>(textScreen), sizeof textScreen);
    }
};
