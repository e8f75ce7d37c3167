// The exporter's files go through the program's own file layer, on every
// system: paths in UTF-8 as the command line gave them, turned into the
// system's own (UTF-16 on Windows) by that layer only.
#include "export/export_files.h"

#include <fcntl.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <vector>

#include "export/data_folder.h"
#include "export/export_text.h"
#include "platform/files.h"
#include "scheme/scheme.h"

namespace {

const char* u8s(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

}  // namespace

int16_t readFileAtPath(const std::string& path, std::string& out, size_t capacity) {
    FileOps& ops = fileOps();
    FileLook look;
    if (ops.lookAt(path.c_str(), look) == 0 && !look.regular) {
        // A folder, a device or a pipe under the name: never opened, so that
        // nothing waits on it.
        errno = look.link ? ENOENT : EISDIR;
        return 0;
    }
    const int fd = ops.open(path.c_str(), O_RDONLY, 0);
    if (fd < 0) return 0;
    out.assign(capacity, '\0');
    size_t length = 0;
    while (length < capacity) {
        const long n = ops.read(fd, out.data() + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int failure = errno;
            ops.close(fd);
            out.clear();
            errno = failure;
            return 0;
        }
        if (n == 0) break;
        length += size_t(n);
    }
    ops.close(fd);
    out.resize(length);
    return 1;
}

#ifdef _WIN32

bool sameFile(const std::string& a, const std::string& b) {
    // The file's identity on its volume, which the file layer does not need.
    const auto open = [](const std::string& path) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
        std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
        if (n > 0) MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), n);
        return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    };
    const HANDLE first = open(a);
    if (first == INVALID_HANDLE_VALUE) return false;
    const HANDLE second = open(b);
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    const bool same = second != INVALID_HANDLE_VALUE && GetFileInformationByHandle(first, &x) &&
                      GetFileInformationByHandle(second, &y) &&
                      x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
                      x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
    CloseHandle(first);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    return same;
}

#else

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

#endif

int16_t readSchemeFile(const std::string& path, std::string& error) {
    // Bytes after the last table are ignored, so one more than the largest
    // file is all that needs reading.
    std::string data;
    if (!readFileAtPath(path, data, size_t(MAX_SCHEME_FILE_SIZE) + 1)) {
        error = u8s(u8"не читается ") + path + ": " + systemErrorText(errno);
        return 0;
    }
    if (!decodeScheme(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), scheme)) {
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
        error = path + u8s(u8" — не файл схемы: его таблицы не сходятся с длиной");
        return 0;
    }
    return 1;
}

// The output is saved as the program saves its data files, by the same file
// layer: a temporary file beside it, flushed and renamed over it, nothing
// left behind on failure.
int16_t replaceOutputFile(const std::string& path, const std::string& data, std::string& error) {
#ifdef _WIN32
    const int mode = 0644;
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int mode = int(0666 & ~mask);
#endif
    if (replaceFileAtPath(path, data.data(), data.size(), mode)) return 1;
    error = u8s(u8"не записывается ") + path + ": " + systemErrorText(errno);
    return 0;
}

namespace {

// The name of the file that the system opens for `path`. On Windows: the
// last name without a drive, without a stream ("1.emp::$DATA" is 1.emp) and
// without the dots and blanks at its end that Windows drops.
std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    name = name.substr(0, name.find(':'));
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    return name;
#else
    return path;
#endif
}

}  // namespace

int16_t outputAllowed(const std::string& path, std::string& error) {
    if (isDataFileName(fileNameOf(path))) {
        error = path + u8s(u8" — имя файла данных; такие файлы не пишутся");
        return 0;
    }
    FileLook look;
    if (fileOps().lookAt(path.c_str(), look) == 0 && look.readOnly) {
        error = path + u8s(u8" только для чтения; он не заменяется");
        return 0;
    }
    return 1;
}
