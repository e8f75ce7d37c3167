// The files of substations-export on Windows. Paths come from the command
// line in the ANSI code page and go to the wide-character calls; the output
// is written to a temporary file beside it, flushed and moved over the old
// one with write-through, as the data files are.
#include "export/export_files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export/data_folder.h"
#include "platform/files.h"
#include "platform/win32/win32_names.h"
#include "scheme/scheme.h"

namespace {

std::wstring wide(const std::string& path) {
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), int(path.size()), out.data(), n);
    return out;
}

std::string systemError(DWORD error) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text),
        0, nullptr);
    std::string message = text ? text : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

HANDLE openFile(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileW(wide(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    const HANDLE first = openFile(a, 0, OPEN_EXISTING);
    if (first == INVALID_HANDLE_VALUE) return false;
    const HANDLE second = openFile(b, 0, OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    const bool same = second != INVALID_HANDLE_VALUE && GetFileInformationByHandle(first, &x) &&
                      GetFileInformationByHandle(second, &y) &&
                      x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
                      x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
    CloseHandle(first);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    return same;
}

int16_t readSchemeFile(const std::string& path, std::string& error) {
    const HANDLE h = openFile(path, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) {
        error = "cannot read " + path + ": " +
                systemError(h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_ACCESS_DENIED);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return 0;
    }
    // Bytes after the last table are ignored, so one more than the largest
    // file is all that needs reading.
    std::vector<uint8_t> data(size_t(MAX_SCHEME_FILE_SIZE) + 1);
    size_t length = 0;
    while (length < data.size()) {
        DWORD n = 0;
        if (!ReadFile(h, data.data() + length, DWORD(data.size() - length), &n, nullptr)) {
            error = "cannot read " + path + ": " + systemError(GetLastError());
            CloseHandle(h);
            return 0;
        }
        if (n == 0) break;
        length += n;
    }
    CloseHandle(h);
    if (!decodeScheme(data.data(), int(length), scheme)) {
        scheme.elementCount = scheme.lineCount = scheme.labelCount = scheme.cardCount = 0;
        error = path + " is not a scheme file: its tables do not fit its length";
        return 0;
    }
    return 1;
}

// The output is saved as the program saves its data files, by the same file
// layer, which takes UTF-8 paths: a temporary file beside it, flushed and
// moved over it with write-through, nothing left behind on failure.
int16_t replaceOutputFile(const std::string& path, const std::string& data, std::string& error) {
    if (replaceFileAtPath(win32::narrow(wide(path)), data.data(), data.size(), 0644)) return 1;
    error = "cannot write " + path + ": " + std::strerror(errno);
    return 0;
}

namespace {

// The name of the file that Windows opens for `path`: the last name without
// a drive, without a stream ("1.emp::$DATA" is 1.emp) and without the dots
// and blanks at its end that Windows drops.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    name = name.substr(0, name.find(':'));
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    return name;
}

}  // namespace

int16_t outputAllowed(const std::string& path, std::string& error) {
    if (isDataFileName(fileNameOf(path))) {
        error = path + " is the name of a data file; the exporter never writes one";
        return 0;
    }
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = path + " is read-only; it is not replaced";
        return 0;
    }
    return 1;
}
