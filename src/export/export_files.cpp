// The exporter's files go through the program's own file layer, on every
// system: paths in UTF-8 as the command line gave them, turned into the
// system's own (UTF-16 on Windows) by that layer only.
#include "export/export_files.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "export/data_folder.h"
#include "export/export_text.h"
#include "platform/files.h"
#include "platform/system_files.h"
#include "platform/utf8_literal.h"
#include "scheme/scheme.h"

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
    if (replaceFileAtPath(path, data.data(), data.size(), newFileMode())) return 1;
    error = u8s(u8"не записывается ") + path + ": " + systemErrorText(errno);
    return 0;
}

int16_t outputAllowed(const std::string& path, std::string& error) {
    if (isDataFileName(fileNameAsOpened(path))) {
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
