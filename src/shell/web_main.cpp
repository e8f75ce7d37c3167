// The page's entry: the data folder the page loaded, the SDL back-end on the
// page's canvas, then the main screen, as on the desktop.
#include <SDL.h>
#include <emscripten.h>

#include "history/history_files.h"
#include "history/history_store.h"
#include "platform/files.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_files.h"
#include "scheme/scheme.h"
#include "shell/instruction_list.h"
#include "shell/main_screen.h"
#include "shell/station_table.h"

// The page says the program has ended (web/data.js).
EM_JS(void, webProgramEnded, (int status), { substationsEnded(status); });

// What the page calls while the program waits (web/data.js, web/page.html).
extern "C" {

// The page is hidden or being closed: what an end of the session would
// write is written now.
EMSCRIPTEN_KEEPALIVE void substations_save_for_page_end() {
    saveForPageEnd();
}

// A key event of the page says which of Ctrl, Alt and Shift are held (1) or
// not (0); one that the keyboard's state still holds down is let go. A
// browser that takes a key combination for itself (Ctrl-PgUp switches
// tabs) may keep its key-up from the page.
EMSCRIPTEN_KEEPALIVE void substations_modifiers_held(int ctrl, int alt, int shift) {
    int up = 0;
    if (!ctrl) up |= KMOD_CTRL;
    if (!alt) up |= KMOD_ALT;
    if (!shift) up |= KMOD_SHIFT;
    const int now = SDL_GetModState();
    if (now & up) SDL_SetModState(SDL_Keymod(now & ~up));
}

// The picture lost the keyboard (the focus went to the bar, or elsewhere):
// no key is held any more.
EMSCRIPTEN_KEEPALIVE void substations_keys_let_go() {
    SDL_ResetKeyboard();
}

// The most bytes a data file of each kind can have, for the page's check of
// a zip before it goes in: 0 the register (its fixed size), 1 a scheme, 2 the
// instruction list, 3 an instruction text (what the program reads of either);
// and of the history's files: 4 a record file, 5 a kept version, 6 the
// history's settings.
EMSCRIPTEN_KEEPALIVE double substations_data_file_limit(int kind) {
    switch (kind) {
        case 4:
            return double(RECORD_FILE_LIMIT);
        case 5:
            return double(VERSION_FILE_LIMIT);
        case 6:
            return double(SETTINGS_FILE_LIMIT);
        case 0:
            return STATION_FILE_SIZE;
        case 1:
            return MAX_SCHEME_FILE_SIZE;
        case 2:
            return double(INSTRUCTION_LIST_READ_LIMIT);
        default:
            return double(TEXT_FILE_LIMIT);
    }
}

}  // extern "C"

int main() {
    static WebFileOps files;
    setFileOps(&files);
    // The history's files go to the page's folder as the data files do.
    setHistoryFileOps(&files);
    SdlBackend sdl;
    if (!sdl.open()) return 1;
    setBackend(&sdl);
    const int status = runProgram();
    setBackend(nullptr);
    webProgramEnded(status);
    return status;
}
