#include "platform/web/web_files.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The data folder is flat: only names in the current directory are written
// through; the temporary files and the lock files (dot files) stay in the page.
bool writtenThrough(const char* path) {
    return webFolder() == WebFolder::WRITTEN_THROUGH && std::strchr(path, '/') == nullptr &&
           path[0] != '.' && !isTemporaryFileName(path);
}

}  // namespace

// The page's storage answers asynchronously; the program waits for it here
// (Asyncify), so a save returns only once the file is in the folder.
EM_ASYNC_JS(int, webWriteThrough, (const char* name),
            { return await Module.substationsFolder.writeThrough(UTF8ToString(name)); });
EM_ASYNC_JS(int, webRemoveThrough, (const char* name),
            { return await Module.substationsFolder.removeThrough(UTF8ToString(name)); });
EM_JS(int, webFolderKind, (),
      { return Module.substationsFolder ? Module.substationsFolder.kind : 2; });

WebFolder webFolder() {
    switch (webFolderKind()) {
        case 0:
            return WebFolder::PUBLISHED;
        case 1:
            return WebFolder::WRITTEN_THROUGH;
        default:
            return WebFolder::MEMORY_ONLY;
    }
}

// A save's last step renames its temporary file over the data file: the data
// file's new bytes go to the folder then. A data file renamed to another
// name gets there under the new name before the old name goes.
int WebFileOps::rename(const char* from, const char* to) {
    const int result = FileOps::rename(from, to);
    if (result != 0) return result;
    if ((writtenThrough(to) && !webWriteThrough(to)) ||
        (writtenThrough(from) && !webRemoveThrough(from))) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int WebFileOps::unlink(const char* path) {
    const int result = FileOps::unlink(path);
    if (result == 0 && writtenThrough(path) && !webRemoveThrough(path)) {
        errno = EIO;
        return -1;
    }
    return result;
}

int WebFileOps::lockFile(int) {
    if (webFolder() == WebFolder::PUBLISHED) {
        errno = EAGAIN;
        return -1;
    }
    return 0;
}
