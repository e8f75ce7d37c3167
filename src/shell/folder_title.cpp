// The main screen's window title. The data folder's path comes from the file
// system as bytes that the desktop reads as UTF-8; a name that is not valid
// UTF-8, or holds control characters, shows U+FFFD in their place, so that
// the title bar gets text it can draw.
#include "shell/folder_title.h"

#include <filesystem>
#include <system_error>

#include "platform/backend.h"
#include "platform/codepage.h"

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string drawable(std::string_view utf8) {
    std::string out;
    for (char32_t c : decodeUtf8(utf8)) appendUtf8(out, c < 0x20 || c == 0x7F ? U'\uFFFD' : c);
    return out;
}

}  // namespace

std::string dataFolderTitleText() {
    const std::string program = reinterpret_cast<const char*>(u8"Схема электрических цепей");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return program;
    const std::u8string path = folder.u8string();
    return drawable(std::string(path.begin(), path.end())) +
           reinterpret_cast<const char*>(u8" · ") + program;
}

void showDataFolderTitle() {
    backend().setTitle(dataFolderTitleText().c_str());
}
