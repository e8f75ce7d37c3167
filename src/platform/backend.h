#pragma once
// The machine below the system: the keyboard, the mouse, the speaker, the
// window that shows the screens. main() installs the SDL back-end, the tests a
// scripted one. Everything else of the platform layer (screens, files,
// processes) is shared by both.
#include <cstdint>

// One thing the user did, in the order done: a keystroke or a mouse action.
// Mouse positions are pixels of the current screen's picture: 640 x 400 for
// the text screen (8 x 16 a cell), the mode's own size for graphics. The
// back-end passes on only what lands on the picture; the middle button and
// letting a button go are not passed on. RIGHT_CLICK is a press of the right
// button, HOVER the pointer come to rest at a new place (a burst of moves is
// one HOVER, at the last place).
struct InputEvent {
    enum class Kind : uint8_t { KEY, CLICK, DOUBLE_CLICK, WHEEL, RIGHT_CLICK, HOVER };
    Kind kind = Kind::KEY;
    uint16_t keystroke = 0;  // KEY: as readKeystroke gives it
    int x = 0, y = 0;        // CLICK, DOUBLE_CLICK, WHEEL: the pointer
    int wheelY = 0;          // WHEEL: notches, positive away from the user
    int wheelX = 0;          // WHEEL: notches of a tilting wheel, positive to the right
    bool shift = false;      // Shift was held
    bool isMouse() const { return kind != Kind::KEY; }
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Waits for a keystroke and returns it as the BIOS keyboard service does:
    // scan code in the high byte, character in the low byte. Once the user
    // has asked to quit (closed the window, SIGTERM), it returns Esc for
    // every call, so that every screen is left the way Esc leaves it. Mouse
    // actions before the keystroke are dropped: a screen that reads keys
    // does not take the mouse.
    virtual uint16_t readKeystroke() = 0;
    // Whether a keystroke is waiting; never waits itself.
    virtual bool keystrokeWaiting() = 0;
    // Waits for the next keystroke or mouse action; after a quit request, Esc.
    // A back-end without a mouse gives keystrokes only.
    virtual InputEvent readInput();
    // Whether a keystroke or a mouse action is waiting; never waits itself.
    virtual bool inputWaiting() { return keystrokeWaiting(); }
    // Waits at most about timeoutMs for a keystroke or a mouse action, the
    // window kept drawn meanwhile: true when one waits (or the user asked to
    // quit), for readInput to give at once; false when the time ran out, so
    // that a screen can look around between keys. The default waits for ever.
    virtual bool waitForInput(int timeoutMs) {
        (void)timeoutMs;
        return true;
    }
    // A square-wave tone; returns when it has ended (a silent wait of that
    // length where there is no sound device).
    virtual void tone(int frequencyHz, int durationMs) = 0;
    virtual void setTitle(const char* utf8) = 0;
    // Keeps the window drawn for about durationMs while another program
    // runs; keys typed into it meanwhile are dropped.
    virtual void idle(int durationMs) = 0;
    virtual bool quitRequested() = 0;
    // Milliseconds since some fixed moment, never going back (it wraps after
    // 49 days, which differences survive): the time between two keys. The
    // default is a clock that stands still, for back-ends that have none.
    virtual uint32_t monotonicMs() { return 0; }
};

Backend& backend();
void setBackend(Backend* backend);
