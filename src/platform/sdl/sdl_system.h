#pragma once
// What the window back-end does differently on each operating system.
#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace sdl_system {

// Whether there is a desktop to open the window on. Windows always has one.
inline bool desktopPresent() {
#ifdef _WIN32
    return true;
#else
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != 0;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

inline void (*quitHandler)(int) = nullptr;

#ifdef _WIN32
// Windows asks every program before the user is logged off or the machine
// shuts down; the program leaves as on Esc, saving what it holds.
inline void onWindowsMessage(void*, void*, unsigned int message, Uint64, Sint64) {
    constexpr unsigned WM_QUERYENDSESSION_ = 0x0011, WM_ENDSESSION_ = 0x0016;
    if (message == WM_QUERYENDSESSION_ || message == WM_ENDSESSION_) quitHandler(SIGTERM);
}
#endif

// Sends the system's requests to quit to `handler`: the termination signals
// where there are signals, and on Windows the end of the session. Called
// before the window is made.
inline void catchQuitRequests(void (*handler)(int)) {
    quitHandler = handler;
    std::signal(SIGTERM, handler);
    std::signal(SIGINT, handler);
#ifdef SIGHUP
    std::signal(SIGHUP, handler);
#endif
#ifdef _WIN32
    std::signal(SIGBREAK, handler);
    // Alt-F4 is one of the editor's keys, not the window's.
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    SDL_SetWindowsMessageHook(onWindowsMessage, nullptr);
#endif
}

}  // namespace sdl_system
