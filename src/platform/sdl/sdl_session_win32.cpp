// The end of a Windows session (log-off, shut-down, restart) for the window:
// the program must not be ended in the middle of its work, so the question
// whether the session may end is answered "not yet", with the reason shown
// by Windows, and the program is asked to leave as on Esc. Windows goes on
// ending the session once the program has saved and gone.
#ifdef _WIN32
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <csignal>

#include "platform/sdl/sdl_system.h"

namespace {

WNDPROC sdlProcedure = nullptr;
void (*quit)(int) = nullptr;

LRESULT CALLBACK sessionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        ShutdownBlockReasonCreate(window, L"Записываются данные программы");
        if (quit) quit(SIGTERM);
        return FALSE;
    }
    if (message == WM_ENDSESSION && wParam) {
        // Ending regardless (a forced log-off): nothing can be saved later
        // than now, and the program is asked to leave all the same.
        if (quit) quit(SIGTERM);
        return 0;
    }
    return CallWindowProcW(sdlProcedure, window, message, wParam, lParam);
}

}  // namespace

void sdl_system::watchSessionEnd(SDL_Window* window, void (*handler)(int)) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
    quit = handler;
    HWND hwnd = info.info.win.window;
    sdlProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sessionProcedure)));
}
#endif
