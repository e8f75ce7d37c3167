// The help line keeps a copy of the text it shows, since the mouse reads the
// key names back out of the same text that was drawn: what is clickable is
// exactly what the user sees highlighted.
#include "textui/help_line.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "textui/keyboard.h"
#include "textui/text_lines.h"

namespace {

struct KeyName {
    std::string_view name;
    KeyCode key;
};

constexpr KeyName KEY_NAMES[] = {
    {"CR", KEY_ENTER},    {"Tab", KEY_TAB},   {"Esc", KEY_ESC},      {"Ins", KEY_INS},
    {"Del", KEY_DEL},     {"PgUp", KEY_PGUP}, {"PgDn", KEY_PGDN},    {"Home", KEY_HOME},
    {"End", KEY_END},     {"F1", KEY_F1},     {"F2", KEY_F2},        {"F3", KEY_F3},
    {"F4", KEY_F4},       {"F5", KEY_F5},     {"F6", KeyCode(320)},  {"F7", KeyCode(321)},
    {"F8", KeyCode(322)}, {"F9", KEY_F9},     {"F10", KeyCode(324)},
};

// The arrows of code page 866, each a key of its own inside one name.
KeyCode arrowKey(char c) {
    switch (uint8_t(c)) {
        case 0x18:
            return KEY_UP;
        case 0x19:
            return KEY_DOWN;
        case 0x1A:
            return KEY_RIGHT;
        case 0x1B:
            return KEY_LEFT;
        default:
            return KeyCode(0);
    }
}

KeyCode namedKey(std::string_view name) {
    for (const KeyName& k : KEY_NAMES) {
        if (k.name == name) return k.key;
    }
    return KeyCode(0);
}

std::string shownHelp;

}  // namespace

KeyCode helpKeyAt(const char* marked, int position) {
    if (position < 0) return KeyCode(0);
    // Walk the pieces: even ones are plain text, odd ones key names.
    std::string_view text(marked);
    int at = 0;         // the visible position where the piece starts
    KeyCode lastKey{};  // the key of the name just before a plain piece
    bool highlight = false;
    for (;;) {
        const size_t mark = text.find('~');
        const std::string_view piece = text.substr(0, mark);
        const int length = int(piece.size());
        if (position < at + length) {
            const int offset = position - at;
            if (highlight) {
                if (const KeyCode arrow = arrowKey(piece[size_t(offset)]); arrow != 0) return arrow;
                return namedKey(piece);
            }
            // The words after a name, not the gaps around them, nor text
            // before the first name.
            const uint8_t c = uint8_t(piece[size_t(offset)]);
            const bool wordCharacter = c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
                                       ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            if (lastKey == 0 || !wordCharacter) return KeyCode(0);
            const size_t gap = piece.find("  ");
            if (gap != std::string_view::npos && size_t(offset) >= gap) return KeyCode(0);
            return lastKey;
        }
        at += length;
        if (highlight) {
            bool arrows = !piece.empty();
            for (char c : piece) arrows = arrows && arrowKey(c) != 0;
            lastKey = arrows && piece.size() > 1 ? KeyCode(0)
                      : arrows                   ? arrowKey(piece[0])
                                                 : namedKey(piece);
        }
        if (mark == std::string_view::npos) return KeyCode(0);
        text.remove_prefix(mark + 1);
        highlight = !highlight;
    }
}

void drawHelpLine(const char* text) {
    shownHelp = text;
    consoleSetWindow(1, SCREEN_ROWS, SCREEN_COLUMNS, SCREEN_ROWS);
    consoleSetBackground(1);
    consoleSetForeground(7);
    consoleClear();
    const int length = int(std::strlen(text));
    const int visible = length - int(std::count(text, text + length, '~'));
    consoleGoto(40 - visible / 2, 1);
    int colour = 7;
    const char* piece = text;
    for (const char* p = text;; ++p) {
        if (*p == '~' || *p == 0) {
            consoleWriteBytes(piece, int(p - piece));
            if (*p == 0) break;
            colour = colour == 7 ? 15 : 7;
            consoleSetForeground(colour);
            piece = p + 1;
        }
    }
}

bool helpLineMouseKeys(const InputEvent& e, std::vector<KeyCode>& keys) {
    if (e.kind != InputEvent::Kind::CLICK || mouseRow(e) != SCREEN_ROWS) return false;
    const int visible =
        int(shownHelp.size() - size_t(std::count(shownHelp.begin(), shownHelp.end(), '~')));
    if (const KeyCode key = helpKeyAt(shownHelp.c_str(), mouseColumn(e) - (40 - visible / 2));
        key != 0)
        keys.push_back(key);
    return true;
}
