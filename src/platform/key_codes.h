#pragma once
// KeyCode: a 16-bit key code made from one keystroke. A key that gives a
// character gives its code page 866 code (1 to 255); a key without one gives
// 256 plus its BIOS scan code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using KeyCode = int16_t;

constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_CAPITAL_DE = 132;  // "Д"
constexpr KeyCode KEY_CAPITAL_EN = 141;  // "Н"
constexpr KeyCode KEY_SMALL_DE = 164;    // "д"
constexpr KeyCode KEY_SMALL_EN = 173;    // "н"
constexpr KeyCode KEY_NONE = 256;        // a keystroke with neither character nor scan code
constexpr KeyCode KEY_F1 = 315;
constexpr KeyCode KEY_F2 = 316;
constexpr KeyCode KEY_F3 = 317;
constexpr KeyCode KEY_F4 = 318;
constexpr KeyCode KEY_F5 = 319;
constexpr KeyCode KEY_F7 = 321;  // the history of the scheme and of the folder
constexpr KeyCode KEY_F9 = 323;
constexpr KeyCode KEY_HOME = 327;
constexpr KeyCode KEY_UP = 328;
constexpr KeyCode KEY_PGUP = 329;
constexpr KeyCode KEY_LEFT = 331;
constexpr KeyCode KEY_RIGHT = 333;
constexpr KeyCode KEY_END = 335;
constexpr KeyCode KEY_DOWN = 336;
constexpr KeyCode KEY_PGDN = 337;
constexpr KeyCode KEY_INS = 338;
constexpr KeyCode KEY_DEL = 339;
constexpr KeyCode KEY_ALT_F1 = 360;
constexpr KeyCode KEY_ALT_F2 = 361;
constexpr KeyCode KEY_ALT_F3 = 362;
constexpr KeyCode KEY_ALT_F4 = 363;
constexpr KeyCode KEY_CTRL_LEFT = 371;
constexpr KeyCode KEY_CTRL_RIGHT = 372;
constexpr KeyCode KEY_CTRL_END = 373;
constexpr KeyCode KEY_CTRL_PGDN = 374;
constexpr KeyCode KEY_CTRL_HOME = 375;
constexpr KeyCode KEY_CTRL_PGUP = 388;
// The editor's undo and redo: Ctrl-Y and Ctrl-Z give their control
// characters. Ctrl-Shift-Z would give Ctrl-Z's character as well, so the
// window's keyboard gives it a scan code of its own that no keyboard has.
constexpr KeyCode KEY_CTRL_Y = 25;
constexpr KeyCode KEY_CTRL_Z = 26;
constexpr uint8_t CTRL_SHIFT_Z_SCAN = 0xF0;
constexpr KeyCode KEY_CTRL_SHIFT_Z = 256 + CTRL_SHIFT_Z_SCAN;

// The keystroke word of the BIOS keyboard service (scan code in the high
// byte, character in the low byte) and the KeyCode made from it.
constexpr KeyCode keyCodeFromKeystroke(uint16_t keystroke) {
    const uint8_t ch = keystroke & 0xFF;
    return ch != 0 ? KeyCode(ch) : KeyCode(256 + (keystroke >> 8));
}
constexpr uint16_t keystrokeFromKeyCode(KeyCode code) {
    return code < 256 ? uint16_t(uint8_t(code)) : uint16_t((code - 256) << 8);
}

// Readable key names for tests and messages: plain characters stand for
// themselves (code page 866 bytes), named keys are written in angle brackets:
// <Esc> <Enter> <Tab> <BS> <Space> <lt> <F1>..<F12> <Home> <End> <PgUp>
// <PgDn> <Up> <Down> <Left> <Right> <Ins> <Del>, with the prefixes a- and c-
// for Alt and Ctrl (<a-F1>, <c-Left>, <c-PgUp>), and <NNN> for any code.
// Returns false, with the position of the fault in `error`, for a name it
// does not know.
bool parseKeys(std::string_view text, std::vector<KeyCode>& keys, std::string* error = nullptr);
std::string formatKey(KeyCode key);
