// The page's entry: the data folder the page loaded, the SDL back-end on the
// page's canvas, then the main screen, as on the desktop.
#include <emscripten.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_files.h"
#include "shell/main_screen.h"

// The page says the program has ended (web/data.js).
EM_JS(void, webProgramEnded, (int status), { substationsEnded(status); });

int main() {
    static WebFileOps files;
    setFileOps(&files);
    SdlBackend sdl;
    if (!sdl.open()) return 1;
    setBackend(&sdl);
    const int status = runProgram();
    setBackend(nullptr);
    webProgramEnded(status);
    return status;
}
