#pragma once
// A screen's follower of one data file that it only shows: the rounds of
// looking (follow.h decides, file_stamp.h looks), the whole reads, and what
// the title says of them. The screen gives it, for each read, a judge of
// the bytes: whether they are a whole file of its kind, and if so shows them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/follow.h"

class FileFollower {
  public:
    // What the screen makes of the bytes of a whole read: shown (WHOLE),
    // the same as shown (SAME), or not a file of its kind (DAMAGED).
    using Judge = std::function<follow::Read(const std::string& bytes)>;

    // Starts following the data file `name` (code page 866) just read;
    // `followLock` while it is shown because another copy holds it.
    void start(const char* name, bool followLock, uint32_t nowMs);
    void stop() { active_ = false; }
    bool active() const { return active_; }

    // What a round came to.
    struct Round {
        bool shownAnew = false;     // a new version is on screen
        bool offer = false;         // the holder let the file go
        bool titleChanged = false;  // titleText() says something else now
    };
    // One round at `nowMs`, when one is due (every follow::LOOK_EVERY_MS);
    // `busy` and `changedHere` as follow::decide takes them. At most
    // `maxBytes` are read; a longer file is no file of the kind.
    Round round(uint32_t nowMs, bool busy, bool changedHere, size_t maxBytes, const Judge& judge);

    // For the title (UTF-8): "обновлено 10:42" once a version has come in,
    // and why what is shown may be older; empty before anything happened.
    std::string titleText() const;
    follow::Note note() const { return state_.note; }

    // Tests put a look of their own in place of the system's (a share that
    // drops out); an empty one puts the system's back.
    using Look = std::function<follow::FileStamp(const std::string& path)>;
    static void lookThrough(Look look);

  private:
    bool active_ = false;
    bool followLock_ = false;
    std::string name_, path_, lockPath_;
    follow::Followed state_;
    uint32_t lastLookMs_ = 0;
    std::string updatedAt_;  // "10:42", the time of day of the last new version
};
