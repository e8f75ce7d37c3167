#pragma once
// The machine below the system: the keyboard, the speaker, the window that
// shows the screens. main() installs the SDL back-end, the tests a scripted
// one. Everything else of the platform layer (screens, files, processes) is
// shared by both.
#include <cstdint>

class Backend {
public:
    virtual ~Backend() = default;

    // Waits for a keystroke and returns it as the BIOS keyboard service does:
    // scan code in the high byte, character in the low byte. Once the user
    // has asked to quit (closed the window, SIGTERM), it returns Esc for
    // every call, so that every screen is left the way Esc leaves it.
    virtual uint16_t readKeystroke() = 0;
    // Whether a keystroke is waiting; never waits itself.
    virtual bool keystrokeWaiting() = 0;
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
