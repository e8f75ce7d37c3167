#include "platform/file_common.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"

namespace file_common {

bool isOneOf(int error, std::initializer_list<int> errors) {
    for (int e : errors) {
        if (e == error) return true;
    }
    return false;
}

bool folderRefusesFiles(int error) {
    return isOneOf(error, {EACCES, EPERM});
}

long readFully(int fd, void* buffer, size_t capacity) {
    size_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < capacity) {
        const long n = fileOps().read(fd, out + total, capacity - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        total += size_t(n);
    }
    return long(total);
}

namespace {

// Writes all of `data` through `writeSome(bytes, length, done)`, which writes
// what it can and answers as write(2) does.
template <typename WriteSome>
bool writeAll(const void* data, size_t length, WriteSome writeSome) {
    size_t total = 0;
    const auto* in = static_cast<const char*>(data);
    while (total < length) {
        const long n = writeSome(in + total, length - total, total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        total += size_t(n);
    }
    return true;
}

}  // namespace

bool writeFully(int fd, const void* data, size_t length) {
    return writeAll(data, length, [fd](const char* bytes, size_t n, size_t) {
        return fileOps().write(fd, bytes, n);
    });
}

bool writeFullyAt(int fd, const void* data, size_t length, long long offset) {
    return writeAll(data, length, [fd, offset](const char* bytes, size_t n, size_t done) {
        return fileOps().writeAt(fd, bytes, n, offset + (long long)done);
    });
}

// The folder does not take new files while the file is writable: the file is
// rewritten in place. What it grows by is written first, so that a full disk
// stops the save before an old byte is touched; any later failure writes the
// old bytes back.
int rewriteInPlace(const std::string& path, const void* data, size_t length) {
    std::string old;
    if (!readWhole(path, old)) return 0;
    int fd = openRegular(path, O_WRONLY);
    if (fd < 0) return 0;
    const auto* bytes = static_cast<const char*>(data);
    const size_t common = length < old.size() ? length : old.size();
    bool ok = true;
    if (length > old.size()) {
        ok = writeFullyAt(fd, bytes + old.size(), length - old.size(), (long long)old.size()) &&
             flushFile(fd);
        if (!ok) {
            fileOps().ftruncate(fd, (long long)old.size());
            fileOps().close(fd);
            return 0;
        }
    }
    // The file shrinks last, so that a failure before leaves it long enough
    // to take the old bytes back where a file system cannot grow a file in
    // place (fusefat).
    ok = writeFullyAt(fd, bytes, common, 0) && flushFile(fd);
    if (ok && length < old.size())
        ok = fileOps().ftruncate(fd, (long long)length) == 0 && flushFile(fd);
    if (ok && fileOps().close(fd) == 0) return 1;
    if (ok) {
        // The close failed after the new bytes were in: open again to put
        // the old ones back.
        fd = openRegular(path, O_WRONLY);
        if (fd < 0) return 0;
    }
    writeFullyAt(fd, old.data(), old.size(), 0);
    fileOps().ftruncate(fd, (long long)old.size());
    flushFile(fd);
    fileOps().close(fd);
    return 0;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string plainName(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        if (plain.size() >= 64) break;
        plain += uint8_t(c) < 0x20 || c == 0x7F || c == '/' || c == '\\' ? '_' : c;
    }
    return plain;
}

bool parseMaker(std::string_view text, Maker& maker, bool withCounter) {
    if (withCounter) {
        const size_t dash = text.rfind('-');
        if (dash == std::string_view::npos || !allDigits(text.substr(dash + 1))) return false;
        text = text.substr(0, dash);
    }
    const size_t dash = text.rfind('-');
    const std::string_view pid = dash == std::string_view::npos ? text : text.substr(dash + 1);
    if (!allDigits(pid) || pid.size() > 9) return false;
    maker.pid = std::atol(std::string(pid).c_str());
    maker.host = dash == std::string_view::npos ? "" : std::string(text.substr(0, dash));
    return true;
}

}  // namespace file_common

using namespace file_common;

bool isTemporaryFileName(const char* name) {
    const std::string_view n(name);
    return n.size() > TEMP_PREFIX.size() + TEMP_SUFFIX.size() &&
           n.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX &&
           n.substr(n.size() - TEMP_SUFFIX.size()) == TEMP_SUFFIX;
}
