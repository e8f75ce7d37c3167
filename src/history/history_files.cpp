/*
 * Finds the history folder and the files in it whatever the case of their names, and reads a
 * record file into parsed records. The folder path comes back ended with a slash, so historyPath
 * appends names to it directly. Failures travel through errno, which readRecordFile uses to tell a
 * file that is absent from one that cannot be read.
 */
#include "history/history_files.h"

#include <cerrno>

#include "platform/files.h"

namespace {

bool exists(const char* path) {
    FileLook look;
    return fileOps().lookAt(path, look) == 0;
}

std::string upper(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

}  // namespace

std::string historyFolderOf(const std::string& dataFolder) {
    // The name as this program makes it is looked at first; only a folder
    // spelt otherwise (HISTORY from DOS) costs a listing of the data folder.
    if (dataFolder.empty())
        return (exists(HISTORY_FOLDER_NAME) ? std::string(HISTORY_FOLDER_NAME)
                                            : resolveDataFile(HISTORY_FOLDER_NAME)) +
               "/";
    const std::string found = findFileInFolder(dataFolder, HISTORY_FOLDER_NAME);
    if (!found.empty()) return found + "/";
    const char last = dataFolder.back();
    return dataFolder + (last == '/' || last == '\\' ? "" : "/") + HISTORY_FOLDER_NAME + "/";
}

std::string historyPath(const std::string& folder, std::string_view name, FileLook* look,
                        bool* found) {
    FileLook seen;
    FileLook& l = look ? *look : seen;
    if (found) *found = true;
    const std::string given = folder + std::string(name);
    if (fileOps().lookAt(given.c_str(), l) == 0) return given;
    // The second look can overwrite errno, so the first error is kept and put back: callers then
    // learn why the name as given failed.
    const int error = errno;
    const std::string capitals = folder + upper(name);
    if (fileOps().lookAt(capitals.c_str(), l) == 0) return capitals;
    if (found) *found = false;
    errno = error;
    return given;
}

bool readRecordFile(const std::string& path, ParsedRecords& parsed) {
    // Emptied before the read, so an absent file leaves no records of an earlier call.
    parsed = ParsedRecords{};
    std::string text;
    if (!readFileByPath(path, text, RECORD_FILE_LIMIT)) return errno == ENOENT;
    parseRecordFile(text, parsed);
    return true;
}
