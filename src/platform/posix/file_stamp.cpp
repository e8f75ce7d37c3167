// The stamp of a name on a POSIX file system: one stat. A share mounted
// through FUSE answers it from its attribute cache while that is young, so
// the mount decides how soon a change on the server shows here (the guide
// tells which options to give).
#include "platform/file_stamp.h"

#include <sys/stat.h>

#include <cerrno>

namespace file_stamp {

FileStamp lookAtStamp(const std::string& path) {
    FileStamp stamp;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A link that points nowhere is there, but not a file.
            struct stat link;
            stamp.found = ::lstat(path.c_str(), &link) == 0 ? Found::NOT_FILE : Found::MISSING;
        } else {
            stamp.found = errno == ENOTDIR ? Found::MISSING : Found::UNREACHABLE;
        }
        return stamp;
    }
    stamp.found = S_ISREG(st.st_mode) ? Found::FILE : Found::NOT_FILE;
    stamp.size = (long long)st.st_size;
    stamp.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.fileId = (uint64_t)st.st_ino;
    return stamp;
}

}  // namespace file_stamp
