#pragma once
// What the window back-end does differently on each operating system.
#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace sdl_system {

// Whether there is a desktop to open the window on. Windows always has one,
// and so has the web page (its canvas).
inline bool desktopPresent() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    return true;
#else
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != 0;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

// Whether the window must take the whole keyboard so that the desktop does
// not take the editor's keys. On Windows it need not, and must not: SDL's
// grab there is a low-level keyboard hook.
inline bool keyboardGrabNeeded() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

// The window's flags. The page's canvas keeps the picture's own size and the
// page scales it by whole pixels (web/page.html).
#ifdef __EMSCRIPTEN__
constexpr Uint32 WINDOW_FLAGS = 0;
#else
constexpr Uint32 WINDOW_FLAGS = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
#endif

// A browser keeps Ctrl-PgUp and Ctrl-PgDn for its tabs, so a page never
// sees them: there Alt-PgUp and Alt-PgDn, which no screen uses, stand for
// them. The page's keys come from its canvas only (web/page.html), so that
// the keyboard can leave the picture for the bar under it.
#ifdef __EMSCRIPTEN__
constexpr bool ALT_PAGE_KEYS_FOR_CTRL = true;
constexpr const char* KEYBOARD_ELEMENT = "#canvas";
#else
constexpr bool ALT_PAGE_KEYS_FOR_CTRL = false;
constexpr const char* KEYBOARD_ELEMENT = nullptr;
#endif

inline void (*quitHandler)(int) = nullptr;

#ifdef _WIN32
// Windows asks every program before the user is logged off or the machine
// shuts down. The program answers "not yet" with its reason, leaves as on
// Esc, saving what it holds, and the session goes on ending once it has
// gone (sdl_session_win32.cpp).
void watchSessionEnd(SDL_Window* window, void (*handler)(int));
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
#ifdef SIGBREAK
    std::signal(SIGBREAK, handler);
#endif
}

// What the system needs of the window once it is made.
inline void windowCreated([[maybe_unused]] SDL_Window* window) {
#ifdef _WIN32
    watchSessionEnd(window, quitHandler);
#endif
}

}  // namespace sdl_system
