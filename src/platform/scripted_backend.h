#pragma once
// The back-end of the tests: keys and mouse actions come from a queue that the test fills,
// beeps and window titles are logged, and nothing is shown. Reading a key
// from an empty queue is a fault of the test: it is reported once through
// `onExhausted`, and from then on every read gives Esc, so that every screen
// unwinds the way Esc leaves it instead of waiting for ever.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/key_codes.h"

// A script of keys and mouse actions: the keys as parseKeys reads them, and
// between them <click:X,Y>, <dclick:X,Y> (a double click's second press),
// <rclick:X,Y> (the right button), <hover:X,Y> (the pointer come to rest),
// <wheel:N> and <hwheel:N> (N notches, negative towards the user or to the
// left, at the last click's position), each with an optional s- for Shift
// (<s-wheel:-1>). Positions are pixels of the screen's picture.
bool parseInput(std::string_view text, std::vector<InputEvent>& events,
                std::string* error = nullptr);
std::string formatInput(const InputEvent& event);
// The pixel at the middle of a text cell (columns and rows from 1).
constexpr int cellPixelX(int column) {
    return (column - 1) * 8 + 4;
}
constexpr int cellPixelY(int row) {
    return (row - 1) * 16 + 8;
}

struct Tone {
    int frequencyHz;
    int durationMs;
    bool operator==(const Tone&) const = default;
};

class ScriptedBackend : public Backend {
  public:
    ScriptedBackend();

    // Keys in their text form (parseKeys); a malformed script aborts. Each
    // key arrives when the program waits for one, so none of them is ever
    // waiting in the buffer: keystrokeWaiting() is false for them.
    // Mouse actions go between the keys (see parseInput).
    void pushKey(KeyCode key);
    void pushKeys(std::string_view script);
    void pushInput(const InputEvent& event);
    // Keys already in the keyboard buffer, typed ahead while the program was
    // busy: keystrokeWaiting() is true while the next key is one of them.
    void typeAhead(std::string_view script);
    // A pause in the script: the keys pushed after it arrive `ms` later on
    // the clock that monotonicMs() reads, which moves only when a key is read.
    void waitMs(uint32_t ms) { scriptClockMs_ += ms; }
    // Something done outside the program at this point of the script (another
    // copy saving a file, a share dropping out): it runs once the clock has
    // come to its time, before any key pushed after it is read, also while
    // the program waits with a timeout (waitForInput) and no key comes.
    void during(std::function<void()> action);
    size_t keysLeft() const { return input_.size() - next_; }
    bool exhausted() const { return exhausted_; }
    // The keys and mouse actions read so far, in their text form.
    std::string keysRead() const;

    // Called with every key read, for tests that look at the screen in the
    // middle of a script.
    void onKeyRead(std::function<void(KeyCode)> hook) { keyHook_ = std::move(hook); }

    std::vector<Tone> tones;
    std::vector<std::string> titles;
    int idleMs = 0;
    bool quit = false;
    std::function<void(const std::string&)> onExhausted;

    uint16_t readKeystroke() override;
    bool keystrokeWaiting() override;
    InputEvent readInput() override;
    bool inputWaiting() override;
    // The clock moves on by the timeout when the next key comes later than
    // that, and the actions due by then run.
    bool waitForInput(int timeoutMs) override;
    void tone(int frequencyHz, int durationMs) override;
    void setTitle(const char* utf8) override;
    void idle(int durationMs) override;
    bool quitRequested() override { return quit; }
    uint32_t monotonicMs() override { return clockMs_; }

  private:
    std::vector<InputEvent> input_;
    std::vector<bool> ahead_;
    std::vector<uint32_t> arrivalMs_;
    uint32_t scriptClockMs_ = 0, clockMs_ = 0;
    size_t next_ = 0;
    bool exhausted_ = false;
    long readsAfterExhaustion_ = 0;
    std::function<void(KeyCode)> keyHook_;
    struct Action {
        uint32_t atMs;
        std::function<void()> run;
    };
    std::vector<Action> actions_;
    size_t nextAction_ = 0;
    void runActionsDue();
};
