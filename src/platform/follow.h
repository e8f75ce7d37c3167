#pragma once
// Following a file that another copy writes. A copy that only shows the
// register or a scheme looks at the file's stamp (and its lock file's) now
// and then, and the decisions below say what to do with what it found:
// read the file again, keep what is shown and say why, or offer to take the
// file for work once its holder has let it go. They are pure, the same for
// every system; only the look (file_stamp.h) and the read are each system's
// and each screen's.
//
// A file is read only when its stamp changed, and only whole: the holder's
// saves put a new file under the name in one step, so a read that finds the
// stamp changed under it, or a length other than the stamp's, has met
// neither the old file nor a whole new one and is tried again at the next
// look. What fails to read keeps the last good version on screen.
#include <cstdint>

#include "platform/file_stamp.h"

namespace follow {

using file_stamp::FileStamp;
using file_stamp::Found;

// How often a following copy looks. A share's client keeps a file's
// attributes for about a second (the kernel's cache of a FUSE mount, the
// cifs mount's actimeo) however it is mounted, so a look every 0.7 s shows a
// save within two seconds of its landing: 0.7 s until the look, a second of
// cache, the read.
constexpr uint32_t LOOK_EVERY_MS = 700;
// A version read is read once more this long after, while its stamp stays:
// a stamp in whole seconds (a share) or two (FAT) with the same size does
// not tell two saves within that time apart.
constexpr uint32_t CONFIRM_AFTER_MS = 2500;

// Why what is shown may not be what the file holds now.
enum class Note : uint8_t {
    NONE,
    UNREACHABLE,   // the folder does not answer (a share dropped out)
    DAMAGED,       // the file under the name is not a whole one of ours
    GONE,          // the file was removed
    NOT_FILE,      // a folder (or such) has its name
    CHANGED_HERE,  // the version shown was changed here, so a newer one is not put over it
};

// What a following copy keeps of the file it shows.
struct Followed {
    FileStamp shown;     // looked at just before the version on screen was read
    FileStamp rejected;  // a version that read as no file of ours; not read again
    FileStamp lock;      // the lock file, as last looked at
    Note note = Note::NONE;
    bool confirmDue = false;  // a read to be sure of the last save, at confirmAtMs
    uint32_t confirmAtMs = 0;
};

// Where following starts: the file as read when it was opened, its lock file
// as looked at then.
Followed startFollowing(const FileStamp& shown, const FileStamp& lock);

// What one round of looking found.
struct Look {
    FileStamp data;
    FileStamp lock;
    uint32_t nowMs = 0;
};

// What a round asks for.
struct Step {
    bool read = false;   // read the file whole now (then afterRead)
    bool offer = false;  // its holder let it go: offer to take the file for work (after the read)
    Followed next;       // the state after the round, before any read; its note is what to say
};

// `busy` while something is open over the screen (a card, a menu, a prompt,
// a box): nothing is read or offered then; it comes at the first round after
// it closed. `changedHere` while the version shown differs from the one read:
// a newer one is not read over it. `followLock` while the file is shown
// because another copy holds it, so that its release is worth an offer.
Step decide(const Followed& state, const Look& look, bool busy, bool changedHere, bool followLock);

// What came of a read.
enum class Read : uint8_t {
    WHOLE,       // a whole file of ours, with other bytes than shown: now on screen
    SAME,        // the bytes shown
    CHANGING,    // the stamp moved under the read, or its length was not the stamp's
    DAMAGED,     // read whole, but not a file of ours
    UNREADABLE,  // the read failed
};
// The state after a read; `before` is the stamp looked at just before it
// (the caller compares it with one just after it to judge CHANGING).
Followed afterRead(const Followed& state, Read result, const FileStamp& before, uint32_t nowMs);

}  // namespace follow
