#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "platform/utf8_literal.h"

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, char(b));
        std::string back;
        ASSERT_TRUE(utf8ToCp866(cp866ToUtf8(one), back)) << b;
        EXPECT_EQ(back, one) << b;
    }
}

TEST(CodePage, KnownLettersAndRefusals) {
    EXPECT_EQ(cp866ToUnicode(132), U'Д');
    EXPECT_EQ(cp866ToUnicode(164), U'д');
    EXPECT_EQ(cp866ToUnicode(0xF0), U'Ё');
    EXPECT_EQ(unicodeToCp866(U'─'), 196);
    EXPECT_EQ(unicodeToCp866(U'\U0001F600'), -1);
    std::string out;
    EXPECT_FALSE(utf8ToCp866(u8s(u8"\u0434\u4E2D"), out));
    EXPECT_FALSE(utf8ToCp866("\xC3", out));  // cut sequence
}
