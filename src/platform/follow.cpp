#include "platform/follow.h"

namespace follow {

namespace {

bool reached(uint32_t nowMs, uint32_t atMs) {
    return int32_t(nowMs - atMs) >= 0;  // survives the clock's wrap
}

}  // namespace

Followed startFollowing(const FileStamp& shown, const FileStamp& lock) {
    Followed state;
    state.shown = shown;
    state.lock = lock;
    return state;
}

Step decide(const Followed& state, const Look& look, bool busy, bool changedHere, bool followLock) {
    Step step;
    Followed& next = step.next;
    next = state;

    // The lock: gone where a lock file was is the holder's leaving. An offer
    // that cannot be made now (something is open) waits, the lock kept as it
    // was seen, so that the next round finds the release again.
    if (look.lock.found != Found::UNREACHABLE) {
        const bool letGo =
            followLock && state.lock.found == Found::FILE && look.lock.found == Found::MISSING;
        if (!letGo || !busy) next.lock = look.lock;
        step.offer = letGo && !busy;
    }

    switch (look.data.found) {
        case Found::UNREACHABLE:
            next.note = Note::UNREACHABLE;
            break;
        case Found::MISSING:
            // A file that was never there (a scheme not saved yet) is not
            // one removed.
            next.note = state.shown.found == Found::MISSING ? Note::NONE : Note::GONE;
            break;
        case Found::NOT_FILE:
            next.note = Note::NOT_FILE;
            break;
        case Found::FILE:
            if (look.data == state.rejected) {
                next.note = Note::DAMAGED;
            } else if (look.data != state.shown) {
                if (changedHere)
                    next.note = Note::CHANGED_HERE;
                else if (!busy)
                    step.read = true;
                // The note stays until the read says how it went.
            } else {
                // As shown: a share back, a file back in its place.
                next.note = Note::NONE;
                step.read = state.confirmDue && reached(look.nowMs, state.confirmAtMs) && !busy &&
                            !changedHere;
            }
            break;
    }
    return step;
}

Followed afterRead(const Followed& state, Read result, const FileStamp& before, uint32_t nowMs) {
    Followed next = state;
    switch (result) {
        case Read::WHOLE:
            next.shown = before;
            next.rejected = {};
            next.note = Note::NONE;
            next.confirmDue = true;
            next.confirmAtMs = nowMs + CONFIRM_AFTER_MS;
            break;
        case Read::SAME:
            next.shown = before;
            next.rejected = {};
            next.note = Note::NONE;
            next.confirmDue = false;
            break;
        case Read::CHANGING:
            // Mid-save, or a length the cache has not caught up with: the
            // next round reads again, since the stamp shown stays the old one.
            break;
        case Read::DAMAGED:
            next.rejected = before;
            next.note = Note::DAMAGED;
            next.confirmDue = false;
            break;
        case Read::UNREADABLE:
            next.note = Note::UNREACHABLE;
            break;
    }
    return next;
}

}  // namespace follow
