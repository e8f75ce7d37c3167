#pragma once
// What a file's name holds now, told by one look at its attributes and never
// by a read: on a share that is one small request to the server, however
// large the file. A copy that only shows a file looks at it this way, again
// and again, and reads it only when the stamp says it changed.
//
// A save of this program puts a new file under the name in one step, so
// that a change shows in the file's identity, its size or its time. Times
// alone do not tell two saves apart on every file system (a share may give
// whole seconds, FAT two), and sizes do not either (the register always
// has the same length): the caller reads once more a while after a change
// to be sure of the last one (follow.h).
//
// Each system implements lookAtStamp in its own folder (posix, win32, the
// page's).
#include <cstdint>
#include <string>

namespace file_stamp {

enum class Found : uint8_t {
    FILE,         // a regular file (for a link, what it points to)
    MISSING,      // nothing has the name
    NOT_FILE,     // a folder, a FIFO, a device, a link that points nowhere
    UNREACHABLE,  // the look itself failed: a share that dropped out, a folder not to be looked in
};

struct FileStamp {
    Found found = Found::MISSING;
    long long size = 0;
    // When its content last changed, in nanoseconds since 1970 by the file
    // system's clock (the server's, on a share), as finely as it keeps it.
    long long modifiedNs = 0;
    // Which file holds the name (an inode number, a file index), so that a
    // file put in its place shows as another one; 0 where the system does
    // not say.
    uint64_t fileId = 0;
    bool operator==(const FileStamp&) const = default;
};

// One look at a path of the file system, in its own encoding, as
// resolveDataFile gives a data file's (and file_system::lockFileOf a lock
// file's).
FileStamp lookAtStamp(const std::string& path);

}  // namespace file_stamp
