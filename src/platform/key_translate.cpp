// The keyboard as the BIOS reported it. A key event gives the keystroke word
// of the physical key in the current modifier state; a key that gives a
// character without Ctrl or Alt is left to the desktop's typed text, so that
// whatever layout the desktop has (Latin, Russian) decides the character.
#include "platform/key_translate.h"

#include "platform/codepage.h"
#include "platform/key_codes.h"

namespace {

constexpr uint16_t TEXT = 0xFFFE;  // the character arrives as typed text
constexpr uint16_t NONE = 0xFFFF;  // the BIOS gave nothing for this combination

struct Forms {
    uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t scan(int s) {
    return uint16_t(s << 8);
}
constexpr uint16_t key(int s, int ch) {
    return uint16_t((s << 8) | ch);
}

// Scan codes of the letters A to Z.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

Forms letter(int index) {
    const int s = LETTER_SCANS[index];
    return {TEXT, TEXT, key(s, index + 1), scan(s)};
}

Forms digit(int usage) {
    // Usages 30 to 38 are the digits 1 to 9, 39 is 0; their scan codes run 2 to 11.
    const int n = usage - hid::N1;  // 0 for "1"
    uint16_t ctrl = NONE;
    if (n == 1) ctrl = scan(0x03);       // Ctrl-2 gives the NUL character
    if (n == 5) ctrl = key(0x07, 0x1E);  // Ctrl-6
    return {TEXT, TEXT, ctrl, scan(0x78 + n)};
}

Forms functionKey(int usage) {
    const int n = usage - hid::F1;  // 0 to 9
    return {scan(0x3B + n), scan(0x54 + n), scan(0x5E + n), scan(0x68 + n)};
}

// The grey cursor block, and the keypad with Num Lock off.
Forms navigation(int plainScan, int ctrlScan, int altScan) {
    return {scan(plainScan), scan(plainScan), scan(ctrlScan), scan(altScan)};
}

bool lookup(int usage, Forms& f) {
    using namespace hid;
    if (usage >= A && usage <= Z) {
        f = letter(usage - A);
        return true;
    }
    if (usage >= N1 && usage <= N0) {
        f = digit(usage);
        return true;
    }
    if (usage >= F1 && usage <= F10) {
        f = functionKey(usage);
        return true;
    }
    switch (usage) {
        case ENTER:
        case KP_ENTER:
            f = {key(0x1C, 13), key(0x1C, 13), key(0x1C, 10), scan(0x1C)};
            return true;
        case ESCAPE:
            f = {key(0x01, 27), key(0x01, 27), key(0x01, 27), scan(0x01)};
            return true;
        case BACKSPACE:
            f = {key(0x0E, 8), key(0x0E, 8), key(0x0E, 127), scan(0x0E)};
            return true;
        case TAB:
            f = {key(0x0F, 9), scan(0x0F), scan(0x94), scan(0xA5)};
            return true;
        case SPACE:
            f = {TEXT, TEXT, key(0x39, ' '), key(0x39, ' ')};
            return true;
        case MINUS:
            f = {TEXT, TEXT, key(0x0C, 0x1F), scan(0x82)};
            return true;
        case EQUALS:
            f = {TEXT, TEXT, NONE, scan(0x83)};
            return true;
        case LEFTBRACKET:
            f = {TEXT, TEXT, key(0x1A, 0x1B), scan(0x1A)};
            return true;
        case RIGHTBRACKET:
            f = {TEXT, TEXT, key(0x1B, 0x1D), scan(0x1B)};
            return true;
        case BACKSLASH:
            f = {TEXT, TEXT, key(0x2B, 0x1C), scan(0x2B)};
            return true;
        case SEMICOLON:
            f = {TEXT, TEXT, NONE, scan(0x27)};
            return true;
        case APOSTROPHE:
            f = {TEXT, TEXT, NONE, scan(0x28)};
            return true;
        case GRAVE:
            f = {TEXT, TEXT, NONE, scan(0x29)};
            return true;
        case COMMA:
            f = {TEXT, TEXT, NONE, scan(0x33)};
            return true;
        case PERIOD:
            f = {TEXT, TEXT, NONE, scan(0x34)};
            return true;
        case SLASH:
            f = {TEXT, TEXT, NONE, scan(0x35)};
            return true;
        case F11:
            f = {scan(0x85), scan(0x87), scan(0x89), scan(0x8B)};
            return true;
        case F12:
            f = {scan(0x86), scan(0x88), scan(0x8A), scan(0x8C)};
            return true;
        case INSERT:
            f = navigation(0x52, 0x92, 0xA2);
            return true;
        case HOME:
            f = navigation(0x47, 0x77, 0x97);
            return true;
        case PAGEUP:
            f = navigation(0x49, 0x84, 0x99);
            return true;
        case DELETE:
            f = navigation(0x53, 0x93, 0xA3);
            return true;
        case END:
            f = navigation(0x4F, 0x75, 0x9F);
            return true;
        case PAGEDOWN:
            f = navigation(0x51, 0x76, 0xA1);
            return true;
        case RIGHT:
            f = navigation(0x4D, 0x74, 0x9D);
            return true;
        case LEFT:
            f = navigation(0x4B, 0x73, 0x9B);
            return true;
        case DOWN:
            f = navigation(0x50, 0x91, 0xA0);
            return true;
        case UP:
            f = navigation(0x48, 0x8D, 0x98);
            return true;
        case KP_DIVIDE:
            f = {TEXT, TEXT, scan(0x95), scan(0xA4)};
            return true;
        case KP_MULTIPLY:
            f = {TEXT, TEXT, scan(0x96), scan(0x37)};
            return true;
        case KP_MINUS:
            f = {TEXT, TEXT, scan(0x8E), scan(0x4A)};
            return true;
        case KP_PLUS:
            f = {TEXT, TEXT, scan(0x90), scan(0x4E)};
            return true;
        default:
            return false;
    }
}

// Keypad digits and point with Num Lock off act as the cursor block.
bool keypadNavigation(int usage, Forms& f) {
    using namespace hid;
    switch (usage) {
        case KP_1:
            f = navigation(0x4F, 0x75, 0x9F);
            return true;
        case KP_1 + 1:
            f = navigation(0x50, 0x91, 0xA0);
            return true;
        case KP_1 + 2:
            f = navigation(0x51, 0x76, 0xA1);
            return true;
        case KP_1 + 3:
            f = navigation(0x4B, 0x73, 0x9B);
            return true;
        case KP_1 + 4:
            f = navigation(0x4C, 0x8F, 0x9C);
            return true;
        case KP_1 + 5:
            f = navigation(0x4D, 0x74, 0x9D);
            return true;
        case KP_1 + 6:
            f = navigation(0x47, 0x77, 0x97);
            return true;
        case KP_1 + 7:
            f = navigation(0x48, 0x8D, 0x98);
            return true;
        case KP_9:
            f = navigation(0x49, 0x84, 0x99);
            return true;
        case KP_0:
            f = navigation(0x52, 0x92, 0xA2);
            return true;
        case KP_PERIOD:
            f = navigation(0x53, 0x93, 0xA3);
            return true;
        default:
            return false;
    }
}

}  // namespace

KeyDownResult translateKeyDown(int usage, unsigned modifiers) {
    const bool alt = modifiers & MOD_ALT;
    const bool ctrl = modifiers & MOD_CTRL;
    const bool shift = modifiers & MOD_SHIFT;
    Forms f{};
    const bool keypadDigit = usage >= hid::KP_1 && usage <= hid::KP_PERIOD;
    bool known;
    if (keypadDigit) {
        // Num Lock on (without Shift) gives the digits, which arrive as text.
        const bool digits = (modifiers & MOD_NUMLOCK) && !shift && !ctrl && !alt;
        if (digits) return {KeyDownResult::TEXT, 0};
        known = keypadNavigation(usage, f);
    } else {
        known = lookup(usage, f);
    }
    if (!known) {
        // A key the table does not know (a desktop key, a key the desktop
        // made up to type a character): its character, if any, comes as text.
        return {alt || ctrl ? KeyDownResult::NOTHING : KeyDownResult::TEXT, 0};
    }
    // Ctrl-Shift-Z redoes in the editor; as Ctrl-Z's character it would undo.
    if (usage == hid::Z && ctrl && shift && !alt)
        return {KeyDownResult::KEYSTROKE, scan(CTRL_SHIFT_Z_SCAN)};
    const uint16_t word = alt ? f.alt : ctrl ? f.ctrl : shift ? f.shift : f.plain;
    if (word == TEXT) return {KeyDownResult::TEXT, 0};
    if (word == NONE) return {KeyDownResult::NOTHING, 0};
    return {KeyDownResult::KEYSTROKE, word};
}

void translateText(std::string_view utf8, std::vector<uint16_t>& keystrokes) {
    for (char32_t cp : decodeUtf8(utf8)) {
        const int byte = cp >= 0x20 ? unicodeToCp866(cp) : -1;
        keystrokes.push_back(byte > 0 && byte != 0x7F ? uint16_t(byte) : uint16_t(0));
    }
}
