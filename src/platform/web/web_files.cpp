#include "platform/web/web_files.h"

#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/session_end.h"

namespace {

// Set while the saves of saveForPageEnd run: nothing may wait for the
// browser then, since the browser gets no control back before they end.
bool savingForPageEnd = false;

// The data folder is flat: only names in the current directory are written
// through; the temporary files and the lock files (dot files) stay in the page.
bool writtenThrough(const char* path) {
    return webFolder() == WebFolder::WRITTEN_THROUGH && std::strchr(path, '/') == nullptr &&
           path[0] != '.' && !isTemporaryFileName(path);
}

}  // namespace

// The page's storage answers asynchronously; the program waits for it here
// (Asyncify), so a save returns only once the file is in the folder. While
// the program waits the page knows it is busy (substationsWaiting), and
// hands it no other work.
EM_ASYNC_JS(int, webWriteThrough, (const char* name), {
    return await substationsWaiting(Module.substationsFolder.writeThrough(UTF8ToString(name)));
});
EM_ASYNC_JS(int, webRemoveThrough, (const char* name), {
    return await substationsWaiting(Module.substationsFolder.removeThrough(UTF8ToString(name)));
});
// The same at a page's end: the page writes the file or removes it once the
// saves have ended.
EM_JS(void, webThroughLater, (const char* name, int remove),
      { Module.substationsFolder.throughLater(UTF8ToString(name), remove != 0); });
// A picked folder's lock files (web/data.js): brought up to date both ways,
// 1 when the folder shares them with other copies.
EM_ASYNC_JS(int, webSyncLocks, (), {
    var folder = Module.substationsFolder;
    if (!folder || !folder.syncLocks) return 0;
    await substationsWaiting(folder.syncLocks());
    return 1;
});
EM_JS(void, webSyncLocksSoon, (), {
    var folder = Module.substationsFolder;
    if (folder && folder.syncLocks) setTimeout(folder.syncLocks, 0);
});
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
// name gets there under the new name before the old name goes. One that a
// save sets aside for a moment under a temporary name of its own stays in
// the folder as it was: the save's next step writes the name again, or puts
// the old file back.
int WebFileOps::rename(const char* from, const char* to) {
    const int result = FileOps::rename(from, to);
    if (result != 0) return result;
    const bool fromGoes = writtenThrough(from) && !isTemporaryFileName(to);
    if (savingForPageEnd) {
        if (writtenThrough(to)) webThroughLater(to, 0);
        if (fromGoes) webThroughLater(from, 1);
        return 0;
    }
    if ((writtenThrough(to) && !webWriteThrough(to)) || (fromGoes && !webRemoveThrough(from))) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int WebFileOps::unlink(const char* path) {
    const int result = FileOps::unlink(path);
    if (result == 0 && writtenThrough(path) && savingForPageEnd) {
        webThroughLater(path, 1);
        return 0;
    }
    if (result == 0 && writtenThrough(path) && !webRemoveThrough(path)) {
        errno = EIO;
        return -1;
    }
    return result;
}

namespace {

long lockFileLength(int fd) {
    char buffer[64];
    return long(::pread(fd, buffer, sizeof buffer, 0));
}

}  // namespace

// The page's locks: a published folder's are all held by another copy. The
// browser's own folder is this page's alone (the page holds the browser's
// lock on it). A picked folder is shared with other copies, on other PCs
// too, and the browser has no system locks: the lock files' text is all
// there is. Each look at a lock file first brings the folder's lock files
// into the page and the page's out into the folder; a lock file this page
// has only just made, empty still, that another copy's file has replaced
// meanwhile is held by that copy.
int WebFileOps::lockFile(int fd) {
    if (webFolder() == WebFolder::PUBLISHED) {
        errno = EAGAIN;
        return -1;
    }
    // At a page's end the lock files stay as they are: the locks this page
    // holds are held still, and its saves' own files are its alone.
    if (savingForPageEnd) return 0;
    const long before = lockFileLength(fd);
    if (!webSyncLocks()) return 0;
    if (before == 0 && lockFileLength(fd) > 0) {
        errno = EAGAIN;
        return -1;
    }
    // The text this page writes next goes out to the folder at once.
    if (before == 0) webSyncLocksSoon();
    errno = ENOLCK;
    return -1;
}

void saveForPageEnd() {
    if (webFolder() != WebFolder::WRITTEN_THROUGH) return;
    savingForPageEnd = true;
    saveForSessionEnd();
    savingForPageEnd = false;
}
