// The end of a Windows session (log-off, shut-down, restart) for the window.
// Asked whether the session may end, the program writes what it holds at
// once, answers "not yet" with the reason shown by Windows, and leaves as on
// Esc; Windows goes on ending the session once it has gone. Told that the
// session ends regardless (a forced log-off), it writes what it holds before
// it answers, since Windows may end the process as soon as it has.
#ifdef _WIN32
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <csignal>

#include "platform/sdl/sdl_system.h"
#include "platform/session_end.h"

namespace {

WNDPROC sdlProcedure = nullptr;
void (*quit)(int) = nullptr;

LRESULT CALLBACK sessionProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) {
        ShutdownBlockReasonCreate(window, L"Записываются данные программы");
        saveForSessionEnd();
        if (quit) quit(SIGTERM);
        return FALSE;
    }
    if (message == WM_ENDSESSION && wParam) {
        saveForSessionEnd();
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
