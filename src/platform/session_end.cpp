#include "platform/session_end.h"

#include <vector>

namespace {

std::vector<SessionSave>& saves() {
    static std::vector<SessionSave> list;
    return list;
}

}  // namespace

void pushSessionSave(SessionSave save) {
    saves().push_back(save);
}

void popSessionSave() {
    if (!saves().empty()) saves().pop_back();
}

void saveForSessionEnd() {
    const std::vector<SessionSave> now = saves();
    for (auto i = now.rbegin(); i != now.rend(); ++i) (*i)();
}
