#include "textui/message_text.h"

#include <gtest/gtest.h>

// Both kits size their boxes and menus by this measure.
TEST(MessageText, MeasuresLinesAndTheLongestLine) {
    struct Case {
        const char* text;
        int16_t lines, longest;
    };
    const Case cases[] = {
        {"", 1, 0},
        {"abc", 1, 3},
        {"ab\ncdef\ng", 3, 4},
        {"abc\n", 2, 3},
        {"ab\n", 2, 2},
        {"\n\n", 3, 0},
        {"\na\n\nabcd\n", 5, 4},
        {"Элемент (F1)\nЛинию   (F2)"_cp, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int16_t lines = -1, longest = -1;
        measureMessage(c.text, lines, longest);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(longest, c.longest);
    }
}
