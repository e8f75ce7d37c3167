// The stamp of a name in the page. The page's memory holds the data folder's
// files, but the folder itself is elsewhere: on the web server that
// publishes it, or in a folder of the browser's. So a data file's stamp is
// what the page knows of the folder's file (web/follow.js), brought up to
// date by a look at the folder that each round of the program's starts (a
// request to the server conditional on its validators, or the file's size
// and time in the browser's folder) and waits for a moment. A published
// folder's file that changed is in the page's memory by the time its new
// stamp is told, so the read that follows finds it there; a picked folder's
// is read from the folder by that read itself. Lock files, which the page
// brings into its memory on its own (web/data.js), and a page with no folder
// behind it are looked at in the memory.
#include "platform/file_stamp.h"

#include <emscripten.h>

#include <cerrno>

#include "platform/files.h"

namespace {

// What the page knows of a data file of its folder: 1 there, 0 missing, 2 a
// folder has its name, -1 the look failed, -2 not one the page follows; the
// size and the time (ms since 1970) into `out`.
EM_JS(int, webFollowedStamp, (const char* name, double* out), {
    var follow = Module.substationsFollow;
    if (!follow) return -2;
    var stamp = follow.stamp(UTF8ToString(name));
    HEAPF64[out >> 3] = stamp[1];
    HEAPF64[(out >> 3) + 1] = stamp[2];
    return stamp[0];
});

// Whether the look above started one at the folder worth a moment's wait
// (web/follow.js), and that wait: the program takes the answer at the round
// that asked for it where the folder answers at once.
EM_JS(int, webFollowedLookPending, (const char* name),
      { return Module.substationsFollow.pending(UTF8ToString(name)) ? 1 : 0; });
EM_ASYNC_JS(void, webFollowedLookSettled, (const char* name),
            { await Module.substationsFollow.settle(UTF8ToString(name)); });

// The page's memory, as the file operations see it (without the page's own
// look, which speaks for the folder).
file_stamp::FileStamp lookInMemory(const std::string& path) {
    using file_stamp::Found;
    file_stamp::FileStamp stamp;
    FileLook look;
    if (fileOps().FileOps::lookAt(path.c_str(), look) != 0) {
        stamp.found = errno == ENOENT || errno == ENOTDIR ? Found::MISSING : Found::UNREACHABLE;
        return stamp;
    }
    stamp.found = look.regular ? Found::FILE : Found::NOT_FILE;
    stamp.size = look.size;
    stamp.modifiedNs = look.modified * 1000000000LL;
    return stamp;
}

}  // namespace

namespace file_stamp {

FileStamp lookAtStamp(const std::string& path) {
    double out[2] = {0, 0};
    int state = webFollowedStamp(path.c_str(), out);
    if (state == -2) return lookInMemory(path);
    if (webFollowedLookPending(path.c_str())) {
        webFollowedLookSettled(path.c_str());
        state = webFollowedStamp(path.c_str(), out);
    }
    FileStamp stamp;
    switch (state) {
        case 1:
            stamp.found = Found::FILE;
            break;
        case 0:
            stamp.found = Found::MISSING;
            break;
        case 2:
            stamp.found = Found::NOT_FILE;
            break;
        default:
            stamp.found = Found::UNREACHABLE;
            break;
    }
    stamp.size = (long long)out[0];
    stamp.modifiedNs = (long long)out[1] * 1000000LL;
    return stamp;
}

}  // namespace file_stamp
