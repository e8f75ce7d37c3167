#include "textui/keyboard.h"

#include <cstdarg>
#include <vector>

#include "platform/backend.h"

KeyCode readKey() { return keyCodeFromKeystroke(backend().readKeystroke()); }

void flushKeyboard() {
    while (backend().keystrokeWaiting()) readKey();
}

void beep(int16_t frequency, int16_t duration) { backend().tone(frequency, duration); }

KeyCode waitForKeys(int count, ...) {
    std::vector<KeyCode> wanted;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) wanted.push_back(KeyCode(va_arg(args, int)));
    va_end(args);
    for (;;) {
        const KeyCode key = readKey();
        if (count == 0) return key;
        for (KeyCode w : wanted) {
            if (w == key) return key;
        }
    }
}
