#include "platform/file_common.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/machine_identity.h"

namespace {

FileOps* replaced = nullptr;  // what tests have put in place of the system's calls

}  // namespace

FileOps& fileOps() {
    return replaced != nullptr ? *replaced : file_system::systemFileOps();
}

void setFileOps(FileOps* ops) {
    replaced = ops;
}

bool file_system::sameFile(int fd, const std::string& path) {
    file_system::FileIdentity open, named;
    return file_system::identityOf(fd, open) && file_system::identityOf(path, named) &&
           open == named;
}

bool sameExistingFile(const std::string& a, const std::string& b) {
    file_system::FileIdentity first, second;
    return file_system::identityOf(a, first) && file_system::identityOf(b, second) &&
           first == second;
}

FileOps& file_system::systemFileOps() {
    static FileOps system;
    return system;
}

namespace file_common {

bool isOneOf(int error, std::initializer_list<int> errors) {
    for (int e : errors) {
        if (e == error) return true;
    }
    return false;
}

bool retryWhileBusy(const std::function<bool()>& attempt,
                    const std::function<bool(int error)>& forAMoment, int retries, int pauseMs) {
    for (int tried = 0;; ++tried) {
        errno = 0;
        if (attempt()) return true;
        const int error = errno;
        if (tried == retries || !forAMoment(error)) return false;
        machine_system::waitMs(pauseMs);
        errno = error;
    }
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

bool flushFile(int fd) {
    return fileOps().fsync(fd) == 0 || notOffered(errno);
}

bool readWhole(const std::string& path, std::string& bytes) {
    const int fd = file_system::openRegular(path, O_RDONLY);
    if (fd < 0) return false;
    const long long size = file_system::sizeOfOpen(fd);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = readFully(fd, bytes.data(), bytes.size()) == long(bytes.size());
    }
    return fileOps().close(fd) == 0 && ok;
}

}  // namespace file_common
