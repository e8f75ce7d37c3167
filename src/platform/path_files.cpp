// Files by path for the history's folder: whole and partial reads, new files
// and appends, over the FileOps seam like every save, so that a test that
// fails a call fails it here too.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_common.h"
#include "platform/files.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace {

// Closes and keeps the first error: a close that fails after a write is a
// write that did not land.
bool closeKeeping(int fd, bool ok) {
    const int error = errno;
    const bool closed = fileOps().close(fd) == 0;
    if (ok && !closed) return false;
    if (!ok) errno = error;
    return ok;
}

}  // namespace

int readFileByPath(const std::string& path, std::string& bytes, size_t maxBytes) {
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0) return 0;
    const long long size = sizeOfOpen(fd);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(size_t(std::min<long long>(size, (long long)maxBytes)));
        const long n = readFully(fd, bytes.data(), bytes.size());
        ok = n >= 0;
        if (ok) bytes.resize(size_t(n));
    }
    return closeKeeping(fd, ok) ? 1 : 0;
}

int readFileTailByPath(const std::string& path, size_t tailBytes, std::string& bytes,
                       long long& fileSize) {
    // Another PC may have added to it a moment ago.
    freshenLength(path);
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0) return 0;
    fileSize = sizeOfOpen(fd);
    bool ok = fileSize >= 0;
    if (ok) {
        const long long from = std::max(0LL, fileSize - (long long)tailBytes);
        bytes.assign(size_t(fileSize - from), '\0');
        ok = seekOpenFile(fd, from);
        const long n = ok ? readFully(fd, bytes.data(), bytes.size()) : -1;
        ok = n >= 0;
        if (ok) bytes.resize(size_t(n));
    }
    return closeKeeping(fd, ok) ? 1 : 0;
}

int writeNewFileAtPath(const std::string& path, const void* data, size_t length) {
    const int fd = fileOps().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return 0;
    if (closeKeeping(fd, writeFully(fd, data, length))) return 1;
    const int error = errno;
    fileOps().unlink(path.c_str());
    errno = error;
    return 0;
}

int appendToFileAtPath(const std::string& path, const void* data, size_t length, bool flush) {
    // The end as the file system has it, not as a share's cache last saw it:
    // a line written at a stale end would go over another PC's.
    freshenLength(path);
    const int fd = fileOps().open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) return 0;
    const long long size = sizeOfOpen(fd);
    bool ok = size >= 0 && writeFullyAt(fd, data, length, size);
    const bool cannotGrow = !ok && size > 0 && isOneOf(errno, {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS});
    if (ok && flush) ok = flushFile(fd);
    if (!closeKeeping(fd, ok) && !cannotGrow) return 0;
    if (!cannotGrow) return 1;
    // A file system that grows no file in place (fusefat) gets the file
    // written anew, whole, as a save writes a data file.
    std::string whole;
    if (!readFileByPath(path, whole, size_t(size) + 1) || (long long)whole.size() != size) return 0;
    whole.append(static_cast<const char*>(data), length);
    return replaceFileAtPath(path, whole.data(), whole.size(), 0644);
}

int truncateFileAtPath(const std::string& path, long long length) {
    const int fd = openRegular(path, O_RDWR);
    if (fd < 0) return 0;
    return closeKeeping(fd, fileOps().ftruncate(fd, length) == 0) ? 1 : 0;
}
