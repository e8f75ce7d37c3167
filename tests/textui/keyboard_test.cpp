#include "textui/keyboard.h"

#include "platform/cp866_literal.h"
#include "support/test_support.h"

class KeyboardTest : public SystemTest {};

TEST_F(KeyboardTest, CodesOfTheKeysTheScreensActOn) {
    keys("<F5><a-F1><c-PgUp><Del><Enter><Esc>дДAa"_cp);
    const KeyCode expected[] = {319, 360, 388, 339, 13, 27, 164, 132, 65, 97};
    for (KeyCode code : expected) EXPECT_EQ(readKey(), code);
}

TEST_F(KeyboardTest, FlushDropsOnlyWhatWasTypedAhead) {
    flushKeyboard();  // nothing waiting: returns without reading
    EXPECT_EQ(backend.keysRead(), "");

    backend.typeAhead("abcde");
    keys("<F2>");
    flushKeyboard();
    EXPECT_EQ(backend.keysLeft(), 1u);
    EXPECT_EQ(readKey(), KEY_F2);
}

TEST_F(KeyboardTest, WaitForKeys) {
    keys("ab<F1><Enter>x<Esc>z");
    EXPECT_EQ(waitForKeys(2, KEY_ENTER, KEY_ESC), KEY_ENTER);
    EXPECT_EQ(waitForKeys(2, KEY_ENTER, KEY_ESC), KEY_ESC);
    EXPECT_EQ(waitForKeys(0), 'z');
}

TEST_F(KeyboardTest, BeepSoundsItsTone) {
    beep(261, 50);
    beep(130, 100);
    ASSERT_EQ(backend.tones.size(), 2u);
    EXPECT_EQ(backend.tones[0], (Tone{261, 50}));
    EXPECT_EQ(backend.tones[1], (Tone{130, 100}));
}
