#include "platform/scripted_backend.h"

#include <cstdio>
#include <cstdlib>

ScriptedBackend::ScriptedBackend() {
    onExhausted = [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
}

void ScriptedBackend::pushKey(KeyCode key) {
    keys_.push_back(key);
    ahead_.push_back(false);
    arrivalMs_.push_back(scriptClockMs_);
}

namespace {
std::vector<KeyCode> parseOrAbort(std::string_view script) {
    std::vector<KeyCode> keys;
    std::string error;
    if (!parseKeys(script, keys, &error)) {
        std::fprintf(stderr, "bad key script: %s\n", error.c_str());
        std::abort();
    }
    return keys;
}
}  // namespace

void ScriptedBackend::pushKeys(std::string_view script) {
    for (KeyCode key : parseOrAbort(script)) pushKey(key);
}

void ScriptedBackend::typeAhead(std::string_view script) {
    for (KeyCode key : parseOrAbort(script)) {
        keys_.push_back(key);
        ahead_.push_back(true);
        arrivalMs_.push_back(scriptClockMs_);
    }
}

std::string ScriptedBackend::keysRead() const {
    std::string text;
    for (size_t i = 0; i < next_; ++i) text += formatKey(keys_[i]);
    return text;
}

uint16_t ScriptedBackend::readKeystroke() {
    if (next_ < keys_.size()) {
        clockMs_ = arrivalMs_[next_];
        const KeyCode key = keys_[next_++];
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

bool ScriptedBackend::keystrokeWaiting() { return next_ < keys_.size() && ahead_[next_]; }

void ScriptedBackend::tone(int frequencyHz, int durationMs) { tones.push_back({frequencyHz, durationMs}); }

void ScriptedBackend::setTitle(const char* utf8) { titles.emplace_back(utf8); }

void ScriptedBackend::idle(int durationMs) { idleMs += durationMs; }
