#include "platform/save_check.h"

#include <map>

namespace save_check {

namespace {

std::map<std::string, FileStamp> stamps;

}  // namespace

void Digest::add(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) {
        h_ ^= p[i];
        h_ *= 0x100000001b3ULL;
    }
}

FileStamp stampOf(const void* data, size_t length) {
    Digest d;
    d.add(data, length);
    return {true, (long long)length, d.value()};
}

FileStamp missingFile() {
    return {};
}

Target judgeTarget(const FileStamp& read, const FileStamp& now) {
    if (read.exists != now.exists) return read.exists ? Target::GONE : Target::APPEARED;
    if (!read.exists) return Target::AS_READ;
    return read.size == now.size && read.digest == now.digest ? Target::AS_READ : Target::CHANGED;
}

void rememberRead(const std::string& key, const FileStamp& stamp) {
    stamps[key] = stamp;
}

const FileStamp* readStampOf(const std::string& key) {
    const auto it = stamps.find(key);
    return it == stamps.end() ? nullptr : &it->second;
}

void forgetReadStamps() {
    stamps.clear();
}

}  // namespace save_check
