// The main screen's window title. The data folder's name comes from the file
// system as bytes that the desktop reads as UTF-8; a name that is not valid
// UTF-8, or holds control characters, shows U+FFFD in their place, so that
// the title bar gets text it can draw.
#include "shell/folder_title.h"

#include <filesystem>
#include <system_error>

#include "editor/editor.h"
#include "editor/editor_title.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/utf8_literal.h"
#include "shell/station_table.h"

namespace {

std::string drawable(std::string_view utf8) {
    std::string out;
    for (char32_t c : decodeUtf8(utf8)) appendUtf8(out, c < 0x20 || c == 0x7F ? U'\uFFFD' : c);
    return out;
}

// The folder's last name; "/" for the root.
std::string folderName() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
    std::filesystem::path name = folder.filename();
    if (name.empty()) name = folder.parent_path().filename();
    if (name.empty()) name = folder;
    const std::u8string text = name.u8string();
    return drawable(std::string(text.begin(), text.end()));
}

// What to do on an empty register, and where to look at a filled one.
std::string firstStartHint() {
    std::string hint = u8s(u8"пусто: Ins добавляет подстанцию");
    std::error_code error;
    if (std::filesystem::is_directory(SUBSTATIONS_DEMO_DIR, error))
        hint += u8s(u8"; образец данных в ") + std::string(SUBSTATIONS_DEMO_DIR);
    return hint;
}

std::string titleNote;

std::string folderPart() {
    std::string what = folderName();
    if (!titleNote.empty())
        what = joinTitleParts(what, titleNote);
    else if (schemesViewOnly)
        what = joinTitleParts(what, u8s(u8"только просмотр"));
    // When another copy's save was last brought in, and why what is shown
    // may be older than the folder.
    if (const std::string following = followingTitleText(); !following.empty())
        what = joinTitleParts(what, following);
    return what;
}

}  // namespace

std::string dataFolderTitleText(bool registerRead) {
    std::string what = folderPart();
    if (registerRead && stationTable.count == 0) what = joinTitleParts(what, firstStartHint());
    return windowTitle(what);
}

void setDataFolderTitleNote(const char* utf8) {
    titleNote = utf8 ? utf8 : "";
}

void showDataFolderTitle(bool registerRead) {
    backend().setTitle(dataFolderTitleText(registerRead).c_str());
}

std::string deleteQuestionTitleText(int16_t id, const char* name) {
    const std::string question = u8s(u8"удалить подстанцию № ") + std::to_string(id) + u8s(u8" «") +
                                 cp866ToUtf8(name) + u8s(u8"»?");
    return windowTitle(joinTitleParts(folderPart(), question));
}

void showJournalTitle() {
    backend().setTitle(
        windowTitle(joinTitleParts(folderPart(), u8s(u8"журнал изменений"))).c_str());
}

void showDeleteQuestionTitle(int16_t id, const char* name) {
    backend().setTitle(deleteQuestionTitleText(id, name).c_str());
}
