#include "platform/file_common.h"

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
        waitMs(pauseMs);
        errno = error;
    }
}

std::string foldedName(const char* name) {
    std::string key;
    for (const char* p = name; *p; ++p) key += char(foldCp866(uint8_t(*p)));
    return key;
}

std::string dataFileKey(const char* name) {
    std::error_code error;
    const std::u8string folder = std::filesystem::current_path(error).u8string();
    return std::string(folder.begin(), folder.end()) + '\n' + foldedName(name);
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
    maker.tag.clear();
    // A host name has no MACHINE_MARK: what follows the last one is the tag.
    const size_t mark = maker.host.rfind(MACHINE_MARK);
    if (mark != std::string::npos) {
        maker.tag = maker.host.substr(mark + 1);
        maker.host.resize(mark);
    }
    return true;
}

std::string makerPart() {
    return hostName() + MACHINE_MARK + machineTag() + "-" + std::to_string(currentProcessId());
}

bool madeHere(const Maker& maker) {
    return !maker.tag.empty() && maker.host == hostName() && maker.tag == machineTag();
}

}  // namespace file_common

using namespace file_common;

bool isTemporaryFileName(const char* name) {
    const std::string_view n(name);
    return n.size() > TEMP_PREFIX.size() + TEMP_SUFFIX.size() &&
           n.substr(0, TEMP_PREFIX.size()) == TEMP_PREFIX &&
           n.substr(n.size() - TEMP_SUFFIX.size()) == TEMP_SUFFIX;
}
