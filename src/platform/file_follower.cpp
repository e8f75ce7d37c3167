// The rounds of a follower: two looks (the file, its lock file) each round,
// and a read only when the decision asks for one. The read is judged whole
// only when the file's stamp is the same just before and just after it and
// its length is the stamp's; otherwise it met a save on its way and is
// tried again at the next round.
#include "platform/file_follower.h"

#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/utf8_literal.h"

using follow::Found;
using follow::Note;
using follow::Read;

namespace {

FileFollower::Look testLook;

follow::FileStamp lookAt(const std::string& path) {
    return testLook ? testLook(path) : file_stamp::lookAtStamp(path);
}

}  // namespace

void FileFollower::lookThrough(Look look) {
    testLook = std::move(look);
}

void FileFollower::start(const char* name, bool followLock, uint32_t nowMs) {
    name_ = name;
    followLock_ = followLock;
    // The spellings are looked up once: a look-up lists the folder, which a
    // round must not cost on a share.
    path_ = resolveDataFile(name);
    std::string dataPath;
    lockPath_ = file_system::lockFileOf(name, dataPath);
    const follow::FileStamp lock = lockPath_.empty() ? follow::FileStamp{} : lookAt(lockPath_);
    state_ = follow::startFollowing(lookAt(path_), lock);
    lastLookMs_ = nowMs;
    updatedAt_.clear();
    active_ = true;
}

FileFollower::Round FileFollower::round(uint32_t nowMs, bool busy, bool changedHere,
                                        size_t maxBytes, const Judge& judge) {
    Round result;
    if (!active_ || uint32_t(nowMs - lastLookMs_) < follow::LOOK_EVERY_MS) return result;
    lastLookMs_ = nowMs;
    const std::string before = titleText();

    follow::Look look;
    look.nowMs = nowMs;
    look.data = lookAt(path_);
    // A file gone may be back under another spelling (4.EMP for 4.emp).
    if (look.data.found == Found::MISSING) {
        path_ = resolveDataFile(name_.c_str());
        look.data = lookAt(path_);
    }
    if (!lockPath_.empty()) look.lock = lookAt(lockPath_);
    const follow::Step step = follow::decide(state_, look, busy, changedHere, followLock_);
    state_ = step.next;
    result.offer = step.offer;

    if (step.read) {
        // A share's client may hold a length the file no longer has.
        file_system::freshenLength(path_);
        const follow::FileStamp stampBefore = lookAt(path_);
        std::string bytes;
        Read read = Read::UNREADABLE;
        if (stampBefore.found == Found::FILE && stampBefore.size > (long long)maxBytes) {
            read = Read::DAMAGED;
        } else if (stampBefore.found == Found::FILE && readFileByPath(path_, bytes, maxBytes)) {
            const follow::FileStamp stampAfter = lookAt(path_);
            if (!(stampAfter == stampBefore) || (long long)bytes.size() != stampBefore.size)
                read = Read::CHANGING;
            else
                read = judge(bytes);
        } else if (stampBefore.found != Found::FILE && stampBefore.found != Found::UNREACHABLE) {
            // Gone or replaced by something else since the look: the next
            // round says which.
            read = Read::CHANGING;
        }
        state_ = follow::afterRead(state_, read, stampBefore, nowMs);
        if (read == Read::WHOLE) {
            result.shownAnew = true;
            LocalTime local;
            char text[8];
            if (localTimeOf(std::time(nullptr), local)) {
                std::snprintf(text, sizeof text, "%02d:%02d", local.clock.tm_hour % 24,
                              local.clock.tm_min % 60);
                updatedAt_ = text;
            }
        }
    }
    result.titleChanged = titleText() != before;
    return result;
}

std::string FileFollower::titleText() const {
    // Why what is shown may be older than the folder, by follow::Note.
    static const char8_t* const WHY[] = {
        u8"",
        u8"нет связи с папкой, показано прежнее",
        u8"файл в папке повреждён, показано прежнее",
        u8"файл удалён из папки, показано прежнее",
        u8"на месте файла не файл, показано прежнее",
        u8"в папке новая версия",
    };
    static_assert(std::size(WHY) == size_t(follow::Note::CHANGED_HERE) + 1);
    const std::string why = u8s(WHY[int(state_.note)]);
    std::string text;
    if (!updatedAt_.empty()) text = u8s(u8"обновлено ") + updatedAt_;
    if (!why.empty()) text += (text.empty() ? "" : ", ") + why;
    return text;
}
