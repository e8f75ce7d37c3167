#include "textui/keyboard.h"

#include <cstdarg>
#include <vector>

#include "platform/backend.h"

KeyCode readKey() {
    return keyCodeFromKeystroke(backend().readKeystroke());
}

void flushKeyboard() {
    while (backend().inputWaiting()) backend().readInput();
}

namespace {
bool secondPressDropped = false;
}

void dropSecondPress() {
    secondPressDropped = true;
}

bool outsideIsEsc(const InputEvent& e, bool onIt, std::vector<KeyCode>& keys) {
    const bool esc =
        e.kind == InputEvent::Kind::RIGHT_CLICK || (e.kind == InputEvent::Kind::CLICK && !onIt);
    if (esc) {
        keys.push_back(KEY_ESC);
        dropSecondPress();
    }
    return esc;
}

KeyCode KeyFeed::next() {
    // Once the user has asked to quit, the screens unwind on Esc alone.
    if (backend().quitRequested()) keys_.clear();
    while (keys_.empty()) {
        if (tick_)
            while (!backend().waitForInput(everyMs_)) tick_();
        const InputEvent e = backend().readInput();
        if (e.kind == InputEvent::Kind::HOVER) {
            if (hover_) hover_(e);
            continue;
        }
        const bool dropped = secondPressDropped && e.kind == InputEvent::Kind::DOUBLE_CLICK;
        secondPressDropped = false;
        if (dropped) continue;
        if (!e.isMouse()) return keyCodeFromKeystroke(e.keystroke);
        std::vector<KeyCode> keys;
        translate_(e, keys);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

void beep(int16_t frequency, int16_t duration) {
    backend().tone(frequency, duration);
}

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
