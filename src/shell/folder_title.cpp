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

std::string drawable(std::string_view utf8) {
    std::string out;
    for (char32_t c : decodeUtf8(utf8)) appendUtf8(out, c < 0x20 || c == 0x7F ? U'\uFFFD' : c);
    return out;
}

std::string titleNote;

}  // namespace

void setDataFolderTitleNote(const char* utf8) {
    titleNote = utf8 ? utf8 : "";
}

std::string dataFolderTitleText() {
    std::string program = reinterpret_cast<const char*>(u8"Схема электрических цепей");
    if (!titleNote.empty()) program += reinterpret_cast<const char*>(u8" · ") + titleNote;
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
