#pragma once
// Window key events into BIOS keystroke words. Physical keys are given by
// their USB HID usage codes (the numbering SDL's scancodes use), so the
// translation is a pure function that tests drive without a window.
#include <cstdint>
#include <string_view>
#include <vector>

enum KeyModifier : unsigned {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_NUMLOCK = 8,
};

struct KeyDownResult {
    enum Kind {
        KEYSTROKE,  // the key gives `keystroke`
        TEXT,       // the key gives a character, which arrives as typed text in
                    // the desktop's layout; the key event itself gives nothing
        NOTHING,    // the combination gives nothing, and text it types is dropped
    } kind;
    uint16_t keystroke;
};

KeyDownResult translateKeyDown(int hidUsage, unsigned modifiers);

// Typed text (UTF-8) into keystrokes, one per character: a code page 866
// character gives its byte; a character the code page cannot hold gives the
// empty keystroke 0, which the program takes as a key without a character.
void translateText(std::string_view utf8, std::vector<uint16_t>& keystrokes);

// USB HID usages of the keys that the translation knows.
namespace hid {
constexpr int A = 4, Z = 29, N1 = 30, N0 = 39;
constexpr int ENTER = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44;
constexpr int MINUS = 45, EQUALS = 46, LEFTBRACKET = 47, RIGHTBRACKET = 48, BACKSLASH = 49;
constexpr int SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56;
constexpr int F1 = 58, F10 = 67, F11 = 68, F12 = 69;
constexpr int INSERT = 73, HOME = 74, PAGEUP = 75, DELETE = 76, END = 77, PAGEDOWN = 78;
constexpr int RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82;
constexpr int KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87, KP_ENTER = 88;
constexpr int KP_1 = 89, KP_9 = 97, KP_0 = 98, KP_PERIOD = 99;
}  // namespace hid
