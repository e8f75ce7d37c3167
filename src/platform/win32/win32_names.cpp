/*
 * Converts text between UTF-8 and UTF-16, and decides whether a name can be an ordinary file in a
 * folder. Both conversions measure first, then fill a string of that size; a failed measurement
 * gives an empty string. The name check looks only at the bytes and does not ask the file system.
 */
#include "platform/win32/win32_names.h"

#include <windows.h>

#include <cctype>

namespace win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The explicit length keeps a terminator out of the count: the two bytes of "é" give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        // Unsigned, so that bytes of non-ASCII letters (0x80 and up) are not taken for control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    }
    if (name.back() == '.' || name.back() == ' ') return false;
    // The device names count with any extension and blanks before it.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return false;
    // "com1.txt" is refused by its stem COM1, while COM10 has five characters and passes.
    if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
        stem[3] >= '0' && stem[3] <= '9')
        return false;
    // COM and LPT with a superscript digit are devices too.
    if (stem.size() == 5 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
        (stem.substr(3) == "\xC2\xB9" || stem.substr(3) == "\xC2\xB2" ||
         stem.substr(3) == "\xC2\xB3"))
        return false;
    return true;
}

std::wstring programPath() {
    std::wstring exe(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
    // A path cut short gives n equal to the buffer's size, a failure gives 0; both end as an empty
    // string.
    exe.resize(n < exe.size() ? n : 0);
    return exe;
}

}  // namespace win32
