#include "textui/edit_keys.h"

#include <cstring>

#include "textui/keyboard.h"

namespace {

constexpr int16_t REFUSED_KEY_HZ = 261, REFUSED_KEY_MS = 50;
constexpr int16_t FIELD_FULL_HZ = 130, FIELD_FULL_MS = 100;

bool isAllowed(KeyCode key, const char* allowed) {
    const size_t n = std::strlen(allowed);
    return n == 0 || std::memchr(allowed, key, n) != nullptr;
}

}  // namespace

LineEdit startLineEdit(char* buffer, const char* original, const char* allowed, int maxLength,
                       int originalSize) {
    return LineEdit{buffer, original, originalSize, allowed, maxLength, int(std::strlen(buffer)),
                    0,      true};
}

bool applyEditKey(LineEdit& e, KeyCode key) {
    char* b = e.buffer;
    switch (key) {
        case KEY_BACKSPACE:
            if (e.point > 0) {
                std::memmove(b + e.point - 1, b + e.point, size_t(e.length - e.point));
                --e.point;
                --e.length;
            }
            break;
        case KEY_ENTER:
            break;
        case KEY_ESC:
            e.length = int(std::strlen(e.original));
            std::memcpy(b, e.original, size_t(e.originalSize));
            break;
        case KEY_HOME:
            e.point = 0;
            break;
        case KEY_LEFT:
            if (e.point > 0) --e.point;
            break;
        case KEY_RIGHT:
            if (e.point < e.length) ++e.point;
            break;
        case KEY_END:
            e.point = e.length;
            break;
        case KEY_DEL:
            if (e.point < e.length) {
                std::memmove(b + e.point, b + e.point + 1, size_t(e.length - e.point - 1));
                --e.length;
            }
            break;
        default:
            if (key <= 0 || key >= 256 || !isAllowed(key, e.allowed)) {
                beep(REFUSED_KEY_HZ, REFUSED_KEY_MS);
                break;
            }
            if (e.firstKey) e.length = e.point = 0;
            if (e.length < e.maxLength) {
                std::memmove(b + e.point + 1, b + e.point, size_t(e.length - e.point));
                b[e.point++] = char(key);
                ++e.length;
            } else {
                beep(FIELD_FULL_HZ, FIELD_FULL_MS);
            }
            break;
    }
    // The text ends after its length, and the first key is past, whatever it was.
    b[e.length] = '\0';
    // Nothing of an older, longer text stays behind the zero, where a file
    // would keep it; Esc has put back the field as it was, tail and all.
    if (key != KEY_ESC && e.length < e.maxLength)
        std::memset(b + e.length + 1, 0, size_t(e.maxLength - e.length));
    e.firstKey = false;
    return key == KEY_ENTER || key == KEY_ESC;
}
