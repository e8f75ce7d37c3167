#pragma once
// All keyboard input of the program, on the text screen and on the graphics
// screen, and the beeper with which the line editors refuse a key.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/key_codes.h"

// Waits for a keystroke and returns its KeyCode: the character's code page
// 866 code, or 256 plus the scan code for a key without a character.
KeyCode readKey();

// Drops every keystroke and mouse action that is waiting; returns at once
// when none is.
void flushKeyboard();

// A tone of the given frequency and length; returns when it has ended.
void beep(int16_t frequency, int16_t duration);

// Reads keys until one of the `count` listed codes comes, and returns it;
// with a count of 0, the first key read.
KeyCode waitForKeys(int count, ...);

// The keys of a screen that also takes the mouse. The screen turns each mouse
// action into the keys that do the same (a click on a row becomes the moves
// to it), so the mouse can do nothing that the keys could not; those keys
// then come one by one before anything else is read. A mouse action that
// stands for no keys is dropped. The pointer resting somewhere (HOVER) is no
// key: it goes to the hover callback, where a screen has one, and is
// otherwise dropped.
class KeyFeed {
  public:
    using Translate = std::function<void(const InputEvent& mouse, std::vector<KeyCode>& keys)>;
    using Hover = std::function<void(const InputEvent& mouse)>;
    explicit KeyFeed(Translate translate) : translate_(std::move(translate)) {}
    KeyFeed(Translate translate, Hover hover)
        : translate_(std::move(translate)), hover_(std::move(hover)) {}
    // Waits like readKey.
    KeyCode next();
    // While next() waits, `tick` runs about every `everyMs` (a screen that
    // follows files another copy writes looks at them then).
    void whileWaiting(int everyMs, std::function<void()> tick) {
        everyMs_ = everyMs;
        tick_ = std::move(tick);
    }

  private:
    Translate translate_;
    Hover hover_;
    int everyMs_ = 0;
    std::function<void()> tick_;
    std::deque<KeyCode> keys_;
};

// Said by a box or a menu that a click has just closed: the second press of
// the same double click would otherwise land on the screen beneath, which
// the user did not aim at, so the next action is dropped if it is that press.
void dropSecondPress();

// The keys of a box, menu or prompt that waits for its answer: a click that
// is not on it (`onIt` false), or a right click anywhere, is Esc, and the
// second press of the same double click is dropped. Returns true when it put
// Esc into `keys`.
bool outsideIsEsc(const InputEvent& e, bool onIt, std::vector<KeyCode>& keys);

// The text cell (from 1) under a mouse action on the text screen.
inline int mouseColumn(const InputEvent& e) {
    return e.x / 8 + 1;
}
inline int mouseRow(const InputEvent& e) {
    return e.y / 16 + 1;
}
