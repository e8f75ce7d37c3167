#pragma once
// The data folder of the page. The program works on a folder in the page's
// memory (the current directory, as on the desktop); the page fills it before
// the program starts, from one of three places:
//   - a published folder (a URL): read-only; its locks are answered as held
//     by another copy, so the screens show it for viewing only;
//   - a folder of the browser's (one the user picked, the origin-private
//     one, or in browsers that cannot write those, IndexedDB): every
//     finished save and every deletion of a data file is written through to
//     it at once, a save only while the folder's file is still the one the
//     page read; each read of a data file reads the folder's file again;
//     the history folder's files go the same way, each whole when it is
//     closed after a write;
//   - nothing (a page that loaded no folder): a folder that lives only as
//     long as the page.
#include "platform/files.h"

enum class WebFolder { PUBLISHED, WRITTEN_THROUGH, MEMORY_ONLY };

// What the page loaded (web/data.js tells it).
WebFolder webFolder();

// Runs the saves a session's end makes (session_end.h) at once, while the
// page gets no control back from the browser: when it is hidden or closed.
// The files land in the page's memory now; what is to go to the folder is
// handed to the page, which writes it after this returns. The program goes
// on as it was.
void saveForPageEnd();

// The file operations of the page: the system's own, with the locks and the
// writing through of the folder kind above.
class WebFileOps : public FileOps {
  public:
    int open(const char* path, int flags, int mode) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;
    int lockFile(int fd) override;
    int lookAt(const char* path, FileLook& look) override;
};
