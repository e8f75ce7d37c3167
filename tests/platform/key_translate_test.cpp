#include "platform/key_translate.h"

#include <gtest/gtest.h>

#include "platform/cp866_literal.h"
#include "platform/key_codes.h"
#include "platform/utf8_literal.h"

namespace {

struct KeyCase {
    int usage;
    unsigned modifiers;
    KeyDownResult::Kind kind;
    KeyCode code;  // for KEYSTROKE
};

}  // namespace

// Window key events in, KeyCodes out: every key that a screen acts on, and a
// sample of those that none does, as the BIOS gave them.
TEST(KeyTranslation, KeyEventsGiveTheBiosCodes) {
    const KeyCase cases[] = {
        {hid::F1, 0, KeyDownResult::KEYSTROKE, KEY_F1},
        {hid::F1 + 1, 0, KeyDownResult::KEYSTROKE, KEY_F2},
        {hid::F1 + 3, 0, KeyDownResult::KEYSTROKE, KEY_F4},
        {hid::F1 + 4, 0, KeyDownResult::KEYSTROKE, KEY_F5},
        {hid::F1 + 8, 0, KeyDownResult::KEYSTROKE, KEY_F9},
        {hid::F10, 0, KeyDownResult::KEYSTROKE, 256 + 0x44},
        {hid::F1, MOD_ALT, KeyDownResult::KEYSTROKE, KEY_ALT_F1},
        {hid::F1 + 3, MOD_ALT, KeyDownResult::KEYSTROKE, KEY_ALT_F4},
        {hid::F1, MOD_SHIFT, KeyDownResult::KEYSTROKE, 256 + 0x54},
        {hid::F1, MOD_CTRL, KeyDownResult::KEYSTROKE, 256 + 0x5E},
        {hid::F12, 0, KeyDownResult::KEYSTROKE, 256 + 0x86},
        {hid::HOME, 0, KeyDownResult::KEYSTROKE, KEY_HOME},
        {hid::UP, 0, KeyDownResult::KEYSTROKE, KEY_UP},
        {hid::PAGEUP, 0, KeyDownResult::KEYSTROKE, KEY_PGUP},
        {hid::LEFT, 0, KeyDownResult::KEYSTROKE, KEY_LEFT},
        {hid::RIGHT, 0, KeyDownResult::KEYSTROKE, KEY_RIGHT},
        {hid::END, 0, KeyDownResult::KEYSTROKE, KEY_END},
        {hid::DOWN, 0, KeyDownResult::KEYSTROKE, KEY_DOWN},
        {hid::PAGEDOWN, 0, KeyDownResult::KEYSTROKE, KEY_PGDN},
        {hid::INSERT, 0, KeyDownResult::KEYSTROKE, KEY_INS},
        {hid::DELETE, 0, KeyDownResult::KEYSTROKE, KEY_DEL},
        {hid::LEFT, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_LEFT},
        {hid::RIGHT, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_RIGHT},
        {hid::END, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_END},
        {hid::PAGEDOWN, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_PGDN},
        {hid::HOME, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_HOME},
        {hid::PAGEUP, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_PGUP},
        {hid::HOME, MOD_SHIFT, KeyDownResult::KEYSTROKE, KEY_HOME},
        {hid::ENTER, 0, KeyDownResult::KEYSTROKE, KEY_ENTER},
        {hid::KP_ENTER, 0, KeyDownResult::KEYSTROKE, KEY_ENTER},
        {hid::ESCAPE, 0, KeyDownResult::KEYSTROKE, KEY_ESC},
        {hid::TAB, 0, KeyDownResult::KEYSTROKE, KEY_TAB},
        {hid::TAB, MOD_SHIFT, KeyDownResult::KEYSTROKE, 256 + 0x0F},
        {hid::BACKSPACE, 0, KeyDownResult::KEYSTROKE, KEY_BACKSPACE},
        // Keys with a character leave it to the typed text, in any layout.
        {hid::A, 0, KeyDownResult::TEXT, 0},
        {hid::A, MOD_SHIFT, KeyDownResult::TEXT, 0},
        {hid::N1, 0, KeyDownResult::TEXT, 0},
        {hid::SPACE, 0, KeyDownResult::TEXT, 0},
        {hid::KP_1, MOD_NUMLOCK, KeyDownResult::TEXT, 0},
        {0, 0, KeyDownResult::TEXT, 0},  // a key the table does not know
        // With Ctrl and Alt they give the BIOS's own codes.
        {hid::A, MOD_CTRL, KeyDownResult::KEYSTROKE, 1},
        {hid::Z, MOD_CTRL, KeyDownResult::KEYSTROKE, 26},
        {hid::A, MOD_ALT, KeyDownResult::KEYSTROKE, 256 + 0x1E},
        {hid::N1, MOD_ALT, KeyDownResult::KEYSTROKE, 256 + 0x78},
        {hid::N1 + 1, MOD_CTRL, KeyDownResult::KEYSTROKE, 256 + 0x03},
        {hid::N1, MOD_CTRL, KeyDownResult::NOTHING, 0},
        // The keypad with Num Lock off is the cursor block.
        {hid::KP_1, 0, KeyDownResult::KEYSTROKE, KEY_END},
        {hid::KP_9, 0, KeyDownResult::KEYSTROKE, KEY_PGUP},
        {hid::KP_0, 0, KeyDownResult::KEYSTROKE, KEY_INS},
        {hid::KP_PERIOD, 0, KeyDownResult::KEYSTROKE, KEY_DEL},
        {hid::KP_1 + 3, MOD_CTRL, KeyDownResult::KEYSTROKE, KEY_CTRL_LEFT},
        {hid::KP_1, MOD_SHIFT | MOD_NUMLOCK, KeyDownResult::KEYSTROKE, KEY_END},
    };
    for (const KeyCase& c : cases) {
        const KeyDownResult r = translateKeyDown(c.usage, c.modifiers);
        EXPECT_EQ(r.kind, c.kind) << "usage " << c.usage << " modifiers " << c.modifiers;
        if (c.kind == KeyDownResult::KEYSTROKE) {
            EXPECT_EQ(keyCodeFromKeystroke(r.keystroke), c.code)
                << "usage " << c.usage << " modifiers " << c.modifiers;
        }
    }
}

TEST(KeyTranslation, TypedTextGivesCodePageBytesOrNoCharacter) {
    std::vector<uint16_t> keys;
    // "Aa", Cyrillic "Дд", an emoji and a Chinese letter.
    translateText(u8s(u8"Aa\u0414\u0434\U0001F600\u4E2D"), keys);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keyCodeFromKeystroke(keys[0]), 65);
    EXPECT_EQ(keyCodeFromKeystroke(keys[1]), 97);
    EXPECT_EQ(keyCodeFromKeystroke(keys[2]), KEY_CAPITAL_DE);
    EXPECT_EQ(keyCodeFromKeystroke(keys[3]), KEY_SMALL_DE);
    // What the code page cannot hold never becomes a wrong character: it is a
    // key without one.
    EXPECT_EQ(keyCodeFromKeystroke(keys[4]), KEY_NONE);
    EXPECT_EQ(keyCodeFromKeystroke(keys[5]), KEY_NONE);
}

TEST(KeyNames, ParseAndFormatRoundTrip) {
    std::vector<KeyCode> keys;
    ASSERT_TRUE(parseKeys("<F2>aД<a-F1><c-Left><c-PgUp><Esc><Enter><lt><315><Del>"_cp, keys));
    const std::vector<KeyCode> expected = {KEY_F2,        'a',           KEY_CAPITAL_DE, KEY_ALT_F1,
                                           KEY_CTRL_LEFT, KEY_CTRL_PGUP, KEY_ESC,        KEY_ENTER,
                                           '<',           KEY_F1,        KEY_DEL};
    EXPECT_EQ(keys, expected);
    std::string text;
    for (KeyCode k : keys) text += formatKey(k);
    EXPECT_EQ(text, "<F2>aД<a-F1><c-Left><c-PgUp><Esc><Enter><lt><F1><Del>"_cp);

    std::string error;
    keys.clear();
    EXPECT_FALSE(parseKeys("ab<Nope>", keys, &error));
    EXPECT_NE(error.find("position 2"), std::string::npos);
    EXPECT_FALSE(parseKeys("<F2", keys));
}
