// The page's folders, for the history's folder: made, removed and listed in
// the page's memory, where the program works. The files made in them go to
// the page's folder as every data file does (web_files.cpp), and a folder
// comes there with its first file; a folder removed here goes from there too.
// A published folder's history has no listing on the server: its record
// files, named after the data files the register names, are fetched first.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_common.h"
#include "platform/files.h"
#include "platform/web/web_files.h"

namespace {

// Not waited for: an empty folder left a moment longer holds nothing, and a
// save at the page's end may not wait.
EM_JS(void, webRemoveFolderThrough, (const char* path),
      { substationsHistoryRemoveFolder(UTF8ToString(path)); });
EM_ASYNC_JS(int, webFetchHistoryRecords, (),
            { return await substationsWaiting(substationsHistoryFetchRecords()); });

int failed(const std::error_code& error) {
    errno = error.value();
    return 0;
}

}  // namespace

int makeFolderAtPath(const std::string& path, bool* made) {
    if (made) *made = false;
    std::error_code error;
    const bool created = std::filesystem::create_directory(path, error);
    if (error) return failed(error);
    if (!created && !std::filesystem::is_directory(path, error)) {
        errno = ENOTDIR;
        return 0;
    }
    if (made) *made = created;
    return 1;
}

int removeFolderAtPath(const std::string& path) {
    if (::rmdir(path.c_str()) != 0) return 0;
    if (webFolder() == WebFolder::WRITTEN_THROUGH) webRemoveFolderThrough(path.c_str());
    return 1;
}

int listFolderAtPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    if (webFolder() == WebFolder::PUBLISHED && !path.empty() && !webFetchHistoryRecords()) {
        errno = EIO;
        return 0;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.empty() ? "." : path, error), end;
         !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return error ? failed(error) : 1;
}

namespace file_system {

bool seekOpenFile(int fd, long long offset) {
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

}  // namespace file_system
