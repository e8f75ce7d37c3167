#include "platform/scripted_backend.h"

#include <cstdio>
#include <cstdlib>

ScriptedBackend::ScriptedBackend() {
    onExhausted = [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
}

namespace {

InputEvent keyEvent(KeyCode key) {
    InputEvent e;
    e.keystroke = keystrokeFromKeyCode(key);
    return e;
}

struct MouseName {
    const char* name;
    InputEvent::Kind kind;
    int numbers;  // 2: a position, 1: notches
    bool horizontal;
};
constexpr MouseName MOUSE_NAMES[] = {
    {"click", InputEvent::Kind::CLICK, 2, false},
    {"dclick", InputEvent::Kind::DOUBLE_CLICK, 2, false},
    {"rclick", InputEvent::Kind::RIGHT_CLICK, 2, false},
    {"hover", InputEvent::Kind::HOVER, 2, false},
    {"wheel", InputEvent::Kind::WHEEL, 1, false},
    {"hwheel", InputEvent::Kind::WHEEL, 1, true},
};

bool parseNumber(std::string_view& text, int& value) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < digits + 6) ++i;
    if (i == digits || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return false;
    value = std::atoi(std::string(text.substr(0, i)).c_str());
    text.remove_prefix(i);
    return true;
}

// One mouse tag without its brackets: "click:12,5", "s-wheel:-1".
bool parseMouse(std::string_view tag, InputEvent& e, int& lastX, int& lastY) {
    e = InputEvent{};
    if (tag.substr(0, 2) == "s-") {
        e.shift = true;
        tag.remove_prefix(2);
    }
    const size_t colon = tag.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, colon);
    std::string_view rest = tag.substr(colon + 1);
    for (const MouseName& m : MOUSE_NAMES) {
        if (name != m.name) continue;
        e.kind = m.kind;
        if (m.numbers == 2) {
            if (!parseNumber(rest, e.x) || rest.empty() || rest[0] != ',') return false;
            rest.remove_prefix(1);
            if (!parseNumber(rest, e.y) || !rest.empty()) return false;
            lastX = e.x;
            lastY = e.y;
            return true;
        }
        int notches = 0;
        if (!parseNumber(rest, notches) || !rest.empty() || notches == 0) return false;
        (m.horizontal ? e.wheelX : e.wheelY) = notches;
        e.x = lastX;
        e.y = lastY;
        return true;
    }
    return false;
}

}  // namespace

bool parseInput(std::string_view text, std::vector<InputEvent>& events, std::string* error) {
    int lastX = 0, lastY = 0;
    size_t keysFrom = 0;
    auto flushKeys = [&](size_t end) {
        std::vector<KeyCode> keys;
        if (!parseKeys(text.substr(keysFrom, end - keysFrom), keys, error)) return false;
        for (KeyCode k : keys) events.push_back(keyEvent(k));
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        const size_t end = text.find('>', i);
        if (end == std::string_view::npos) break;
        const std::string_view tag = text.substr(i + 1, end - i - 1);
        if (tag.find(':') == std::string_view::npos) continue;  // a key's name
        if (!flushKeys(i)) return false;
        InputEvent e;
        if (!parseMouse(tag, e, lastX, lastY)) {
            if (error)
                *error = "unknown mouse action at position " + std::to_string(i) + ": " +
                         std::string(tag);
            return false;
        }
        events.push_back(e);
        keysFrom = end + 1;
        i = end;
    }
    return flushKeys(text.size());
}

std::string formatInput(const InputEvent& e) {
    const std::string shift = e.shift ? "s-" : "";
    switch (e.kind) {
        case InputEvent::Kind::KEY:
            return formatKey(keyCodeFromKeystroke(e.keystroke));
        case InputEvent::Kind::CLICK:
            return "<" + shift + "click:" + std::to_string(e.x) + "," + std::to_string(e.y) + ">";
        case InputEvent::Kind::DOUBLE_CLICK:
            return "<" + shift + "dclick:" + std::to_string(e.x) + "," + std::to_string(e.y) + ">";
        case InputEvent::Kind::RIGHT_CLICK:
            return "<" + shift + "rclick:" + std::to_string(e.x) + "," + std::to_string(e.y) + ">";
        case InputEvent::Kind::HOVER:
            return "<" + shift + "hover:" + std::to_string(e.x) + "," + std::to_string(e.y) + ">";
        case InputEvent::Kind::WHEEL:
            if (e.wheelX != 0) return "<" + shift + "hwheel:" + std::to_string(e.wheelX) + ">";
            return "<" + shift + "wheel:" + std::to_string(e.wheelY) + ">";
    }
    return "";
}

void ScriptedBackend::pushKey(KeyCode key) {
    pushInput(keyEvent(key));
}

void ScriptedBackend::pushInput(const InputEvent& event) {
    input_.push_back(event);
    ahead_.push_back(false);
    arrivalMs_.push_back(scriptClockMs_);
}

namespace {
std::vector<InputEvent> parseOrAbort(std::string_view script) {
    std::vector<InputEvent> events;
    std::string error;
    if (!parseInput(script, events, &error)) {
        std::fprintf(stderr, "bad key script: %s\n", error.c_str());
        std::abort();
    }
    return events;
}
}  // namespace

void ScriptedBackend::pushKeys(std::string_view script) {
    for (const InputEvent& e : parseOrAbort(script)) pushInput(e);
}

void ScriptedBackend::typeAhead(std::string_view script) {
    for (const InputEvent& e : parseOrAbort(script)) {
        input_.push_back(e);
        ahead_.push_back(true);
        arrivalMs_.push_back(scriptClockMs_);
    }
}

std::string ScriptedBackend::keysRead() const {
    std::string text;
    for (size_t i = 0; i < next_; ++i) text += formatInput(input_[i]);
    return text;
}

void ScriptedBackend::during(std::function<void()> action) {
    actions_.push_back({scriptClockMs_, std::move(action)});
}

void ScriptedBackend::runActionsDue() {
    while (nextAction_ < actions_.size() && int32_t(clockMs_ - actions_[nextAction_].atMs) >= 0) {
        // Moved out first: an action may push keys or further actions.
        const std::function<void()> run = std::move(actions_[nextAction_++].run);
        run();
    }
}

bool ScriptedBackend::waitForInput(int timeoutMs) {
    if (quitRequested() || next_ >= input_.size()) return true;
    const uint32_t until = clockMs_ + uint32_t(timeoutMs);
    if (int32_t(arrivalMs_[next_] - until) <= 0) return true;
    clockMs_ = until;
    runActionsDue();
    return false;
}

uint16_t ScriptedBackend::readKeystroke() {
    // Mouse actions before the key are dropped, as a screen without the
    // mouse never sees them.
    while (next_ < input_.size() && input_[next_].isMouse()) ++next_;
    if (next_ < input_.size()) {
        clockMs_ = arrivalMs_[next_];
        runActionsDue();
        const KeyCode key = keyCodeFromKeystroke(input_[next_++].keystroke);
        if (keyHook_) keyHook_(key);
        return keystrokeFromKeyCode(key);
    }
    if (!quit && !exhausted_) {
        exhausted_ = true;
        onExhausted("the key script ran out after " + keysRead() +
                    "; the program waits for another key");
    }
    // Unwind with Esc; a screen that never leaves on Esc would spin here for
    // ever, which is a fault of its own.
    if (++readsAfterExhaustion_ > 100000) {
        std::fprintf(stderr, "a screen does not leave on Esc\n");
        std::abort();
    }
    return keystrokeFromKeyCode(KEY_ESC);
}

// Keys go through readKeystroke, so that a test's back-end that changes how
// keys are read changes it for the screens with the mouse too.
InputEvent ScriptedBackend::readInput() {
    if (!quitRequested() && next_ < input_.size() && input_[next_].isMouse()) {
        clockMs_ = arrivalMs_[next_];
        runActionsDue();
        return input_[next_++];
    }
    InputEvent key;
    key.keystroke = readKeystroke();
    return key;
}

bool ScriptedBackend::keystrokeWaiting() {
    for (size_t i = next_; i < input_.size() && ahead_[i]; ++i) {
        if (!input_[i].isMouse()) return true;
    }
    return false;
}

bool ScriptedBackend::inputWaiting() {
    if (next_ < input_.size() && input_[next_].isMouse()) return ahead_[next_] && !quitRequested();
    return keystrokeWaiting();
}

void ScriptedBackend::tone(int frequencyHz, int durationMs) {
    tones.push_back({frequencyHz, durationMs});
}

void ScriptedBackend::setTitle(const char* utf8) {
    titles.emplace_back(utf8);
}

void ScriptedBackend::idle(int durationMs) {
    idleMs += durationMs;
}
