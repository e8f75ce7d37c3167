#include "platform/web/web_files.h"

#include <emscripten.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "history/history_names.h"
#include "platform/conflict_copy.h"
#include "platform/file_common.h"
#include "platform/session_end.h"

namespace {

// Set while the saves of saveForPageEnd run: nothing may wait for the
// browser then, since the browser gets no control back before they end.
bool savingForPageEnd = false;

// A file of the history folder ("history/7.txt", in any case), which goes
// wherever the data files go; its temporary files and dot files stay in the
// page.
bool historyFile(const char* path) {
    const char* slash = std::strchr(path, '/');
    const size_t folder = std::strlen(HISTORY_FOLDER_NAME);
    if (slash == nullptr || size_t(slash - path) != folder ||
        std::strchr(slash + 1, '/') != nullptr ||
        ::strncasecmp(path, HISTORY_FOLDER_NAME, folder) != 0)
        return false;
    return slash[1] != '\0' && slash[1] != '.' && !isTemporaryFileName(slash + 1);
}

// The data folder's own names, and the history folder's files, are written
// through; the temporary files and the lock files (dot files) stay in the
// page.
bool writtenThrough(const char* path) {
    if (webFolder() != WebFolder::WRITTEN_THROUGH) return false;
    if (std::strchr(path, '/') != nullptr) return historyFile(path);
    return path[0] != '.' && !isTemporaryFileName(path);
}

}  // namespace

// The page's storage answers asynchronously; the program waits for it here
// (Asyncify), so a save returns only once the file is in the folder. While
// the program waits the page knows it is busy (substationsWaiting), and
// hands it no other work. A write through answers 1 when the file is in the
// folder, WRITE_MET_ANOTHER_VERSION when the folder holds another version
// than the page read (nothing is written over it), 0 when it failed.
constexpr int WRITE_MET_ANOTHER_VERSION = 2;
EM_ASYNC_JS(int, webWriteThrough, (const char* name), {
    return await substationsWaiting(Module.substationsFolder.writeThrough(UTF8ToString(name)));
});
EM_ASYNC_JS(int, webRemoveThrough, (const char* name), {
    return await substationsWaiting(Module.substationsFolder.removeThrough(UTF8ToString(name)));
});
// The same at a page's end: the page writes the file or removes it once the
// saves have ended; a file it finds another version of meanwhile goes beside
// that version under `conflictName` (its first conflict copy's name, the
// number in its last two digits).
EM_JS(void, webThroughLater, (const char* name, int remove, const char* conflictName), {
    Module.substationsFolder.throughLater(UTF8ToString(name), remove != 0,
                                          UTF8ToString(conflictName));
});
// The page's copy of a data file brought up to date from the folder: every
// spelling of the name as the folder holds it now, or none where the folder
// has none. 0 when the folder did not answer.
EM_ASYNC_JS(int, webFreshen, (const char* name), {
    return await substationsWaiting(Module.substationsFolder.freshen(UTF8ToString(name)));
});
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
// A history file brought up to date from the folder (web/history.js): in a
// folder the page writes, read again where it changed; in a published folder,
// fetched from the server the first time it is asked for. 0 when the folder
// or the server did not answer.
EM_ASYNC_JS(int, webFreshenHistory, (const char* path),
            { return await substationsWaiting(substationsHistoryFreshen(UTF8ToString(path))); });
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

// The page's memory holds what the folder had when the page last read or
// wrote each data file there; another copy may have written the folder
// since. So each read of a data file reads the folder's file again first
// (readDataFileAs asks for that here: a share's length made fresh is the
// same question), and so does each rename that moves a data file, so that
// what a save checks and sets aside is the folder's file as it is now.
//
// A save's last step renames its temporary file over the data file: the data
// file's new bytes go to the folder then, only while the folder's file is
// still the one the page read there (web/data.js checks that just before the
// replacement and again right after it). Where another version has come in,
// the rename is undone and answers as a name taken meanwhile: the page's
// memory gets the folder's file under the name, and the save keeps its own
// version beside it as a conflict copy. A write that fails undoes the rename
// as well, so that the page's memory keeps what the folder holds. A data
// file renamed to another name gets there under the new name before the old
// name goes. One that a save sets aside for a moment under a temporary name
// of its own stays in the folder as it was: the save's next step writes the
// name again, or puts the old file back.

namespace {

// A data file whose folder did not answer: the next look at it fails, as a
// look at a share that dropped out does, so that the page's older copy is not
// taken for what the folder holds.
std::string unanswered;

// False when the folder did not answer.
bool freshened(const char* path) {
    if (savingForPageEnd) return true;
    if (historyFile(path)) return webFolder() == WebFolder::MEMORY_ONLY || webFreshenHistory(path);
    return !writtenThrough(path) || webFreshen(path);
}

// The history's files open for writing: each goes to the folder whole when
// it is closed, so that the folder never holds a record file written in
// part.
std::map<int, std::string> historyWrites;

}  // namespace

namespace file_system {

void freshenLength(const std::string& path) {
    if (!freshened(path.c_str())) unanswered = path;
}

}  // namespace file_system

int WebFileOps::lookAt(const char* path, FileLook& look) {
    if (!unanswered.empty() && unanswered == path) {
        unanswered.clear();
        errno = EIO;
        return -1;
    }
    if (historyFile(path) && !freshened(path)) {
        errno = EIO;
        return -1;
    }
    const int result = FileOps::lookAt(path, look);
    // A conflict copy that another copy made since the page read the folder
    // is looked for there, in any spelling, so that the next free number is
    // the folder's.
    if (result != 0 && errno == ENOENT && conflict_copy::isConflictCopy(path)) {
        if (!freshened(path)) {
            errno = EIO;
            return -1;
        }
        const std::string spelled = findFileInFolder("", path);
        return FileOps::lookAt(spelled.empty() ? path : spelled.c_str(), look);
    }
    return result;
}

int WebFileOps::rename(const char* from, const char* to) {
    if (!freshened(from)) {
        errno = EIO;
        return -1;
    }
    const int result = FileOps::rename(from, to);
    if (result != 0) return result;
    const bool fromGoes = writtenThrough(from) && !isTemporaryFileName(to);
    if (savingForPageEnd) {
        if (writtenThrough(to)) webThroughLater(to, 0, conflict_copy::nameFor(to, 1).c_str());
        if (fromGoes) webThroughLater(from, 1, "");
        return 0;
    }
    if (writtenThrough(to)) {
        const int written = webWriteThrough(to);
        if (written != 1) {
            FileOps::rename(to, from);
            if (written == WRITE_MET_ANOTHER_VERSION) freshened(to);
            errno = written == WRITE_MET_ANOTHER_VERSION ? EEXIST : EIO;
            return -1;
        }
    }
    if (fromGoes && !webRemoveThrough(from)) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int WebFileOps::open(const char* path, int flags, int mode) {
    if (historyFile(path) && !freshened(path)) {
        errno = EIO;
        return -1;
    }
    const int fd = FileOps::open(path, flags, mode);
    // The data files are opened for writing to be read too: only their saves'
    // renames go through.
    if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY && historyFile(path) && writtenThrough(path))
        historyWrites[fd] = path;
    return fd;
}

// A history file that does not reach the folder fails its close, as a write
// that did not land: the history takes back what it added.
int WebFileOps::close(int fd) {
    const auto writing = historyWrites.find(fd);
    const int result = FileOps::close(fd);
    if (writing == historyWrites.end()) return result;
    const std::string path = writing->second;
    historyWrites.erase(writing);
    if (result != 0) return result;
    if (savingForPageEnd) {
        webThroughLater(path.c_str(), 0, "");
        return 0;
    }
    if (webWriteThrough(path.c_str()) != 1) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int WebFileOps::unlink(const char* path) {
    const int result = FileOps::unlink(path);
    if (result == 0 && writtenThrough(path) && savingForPageEnd) {
        webThroughLater(path, 1, "");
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
