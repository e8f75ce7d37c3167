#include "export/export_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "export/data_folder.h"
#include "export/export_text.h"
#include "platform/files.h"
#include "scheme/scheme.h"

namespace {

std::string systemError() {
    return systemErrorText(errno);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int16_t readSchemeFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reinterpret_cast<const char*>(u8"не читается ") + path + ": " + systemError();
        return 0;
    }
    // Bytes after the last table are ignored, so one more than the largest
    // file is all that needs reading.
    std::vector<uint8_t> data(size_t(MAX_SCHEME_FILE_SIZE) + 1);
    size_t length = 0;
    while (length < data.size()) {
        const ssize_t n = ::read(fd, data.data() + length, data.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = reinterpret_cast<const char*>(u8"не читается ") + path + ": " + systemError();
            ::close(fd);
            return 0;
        }
        if (n == 0) break;
        length += size_t(n);
    }
    ::close(fd);
    if (!decodeScheme(data.data(), int(length), scheme)) {
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
        error = path + reinterpret_cast<const char*>(
                           u8" — не файл схемы: его таблицы не сходятся с длиной");
        return 0;
    }
    return 1;
}

// The output is saved as the program saves its data files, by the same file
// layer: a temporary file beside it, flushed and renamed over it, nothing
// left behind on failure.
int16_t replaceOutputFile(const std::string& path, const std::string& data, std::string& error) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (replaceFileAtPath(path, data.data(), data.size(), int(0666 & ~mask))) return 1;
    error = reinterpret_cast<const char*>(u8"не записывается ") + path + ": " + systemError();
    return 0;
}

int16_t outputAllowed(const std::string& path, std::string& error) {
    if (isDataFileName(path)) {
        error =
            path + reinterpret_cast<const char*>(u8" — имя файла данных; такие файлы не пишутся");
        return 0;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = path + reinterpret_cast<const char*>(u8" только для чтения; он не заменяется");
        return 0;
    }
    return 1;
}
