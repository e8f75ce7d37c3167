#include "export/export_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "export/data_folder.h"
#include "platform/files.h"
#include "scheme/scheme.h"

namespace {

std::string systemError() {
    return std::strerror(errno);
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
        error = "cannot read " + path + ": " + systemError();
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
            error = "cannot read " + path + ": " + systemError();
            ::close(fd);
            return 0;
        }
        if (n == 0) break;
        length += size_t(n);
    }
    ::close(fd);
    if (!decodeScheme(data.data(), int(length), scheme)) {
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
        error = path + " is not a scheme file: its tables do not fit its length";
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
    error = "cannot write " + path + ": " + systemError();
    return 0;
}

int16_t outputAllowed(const std::string& path, std::string& error) {
    if (isDataFileName(path)) {
        error = path + " is the name of a data file; the exporter never writes one";
        return 0;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = path + " is read-only; it is not replaced";
        return 0;
    }
    return 1;
}
