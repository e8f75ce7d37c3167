// What each copy says it saved, and what it held at the end, for the tests
// that run many copies on one folder at random and then judge every save a
// copy reported against the files the server holds (SUBSTATIONS_SAVE_LOG).
// Nothing is written without the setting.
#include <fcntl.h>

#include <cstdlib>
#include <string>

#include "platform/file_common.h"
#include "platform/files.h"

using namespace file_common;
using namespace file_names;
using namespace file_system;
using namespace machine_system;

namespace {

void append(const std::string& line) {
    const char* log = std::getenv("SUBSTATIONS_SAVE_LOG");
    if (log == nullptr || *log == 0) return;
    FileOps& direct = systemFileOps();
    const int fd = direct.open(log, O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return;
    const long long end = sizeOfOpen(fd);
    if (end >= 0) direct.writeAt(fd, line.data(), line.size(), end);
    direct.close(fd);
}

}  // namespace

void file_common::reportBytes(const char* kind, const char* name, const void* data, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string line = std::string(kind) + " " + name + " ";
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i) {
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 15];
    }
    append(line + "\n");
}

void file_common::reportSaved(const char* name, const void* data, size_t length) {
    reportBytes("saved", name, data, length);
}

void file_common::reportConflict(const char* name, const std::string& keptAs) {
    append(std::string("conflict ") + name + " " + (keptAs.empty() ? "-" : keptAs) + "\n");
}

void reportDataHeld(const char* name, const void* data, size_t length) {
    file_common::reportBytes("held", name, data, length);
}
