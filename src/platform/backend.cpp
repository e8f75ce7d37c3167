#include "platform/backend.h"

#include <cassert>

namespace {
Backend* current = nullptr;
}

Backend& backend() {
    assert(current != nullptr && "no back-end installed");
    return *current;
}

void setBackend(Backend* b) {
    current = b;
}

InputEvent Backend::readInput() {
    InputEvent event;
    event.keystroke = readKeystroke();
    return event;
}
