// The window loop runs only while the system waits: for a key, for the end
// of a tone, for another program. Each wait presents the current screen,
// then sleeps in SDL until an event comes or the next blink phase is due.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/key_translate.h"
#include "platform/presenter.h"
#include "platform/sdl/sdl_system.h"
#include "platform/utf8_literal.h"

static_assert(SDL_SCANCODE_A == hid::A && SDL_SCANCODE_F1 == hid::F1 &&
                  SDL_SCANCODE_UP == hid::UP && SDL_SCANCODE_KP_PERIOD == hid::KP_PERIOD &&
                  SDL_SCANCODE_SLASH == hid::SLASH,
              "SDL's scancodes are the USB HID usages");

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void onQuitSignal(int) {
    quitSignal = 1;
}

constexpr int TEXT_BLINK_MS = 267;    // the blinking attribute: about 2 Hz
constexpr int CURSOR_BLINK_MS = 133;  // the text cursor blinks twice as fast

unsigned modifiersOf(uint16_t mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= MOD_SHIFT;
    if (mod & KMOD_CTRL) m |= MOD_CTRL;
    if (mod & KMOD_ALT) m |= MOD_ALT;
    if (mod & KMOD_NUM) m |= MOD_NUMLOCK;
    return m;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

// The zoom asked for by SUBSTATIONS_ZOOM, lowered to one that fits, since a
// window larger than the screen would have its title bar off it.
int initialZoom() {
#ifdef __EMSCRIPTEN__
    // The page scales the canvas itself, by whole pixels (web/page.html).
    return 1;
#endif
    const char* z = std::getenv("SUBSTATIONS_ZOOM");
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    return windowZoom(z != nullptr ? std::atoi(z) : 0, usable.w, usable.h);
}

// The sound library of Linux writes a line on standard error for every
// device it fails to open while SDL looks for one: eight lines at every
// start on a machine without sound. The library is loaded first and given
// an error handler that says nothing; SDL then loads the same library and
// opens a card normally where there is one. Elsewhere (no such library,
// another system) nothing changes.
extern "C" void quietSoundLibraryErrors(const char*, int, const char*, int, const char*, ...) {}

void silenceSoundLibrary() {
    static void* library = nullptr;
    if (library != nullptr) return;
    library = SDL_LoadObject("libasound.so.2");
    if (library == nullptr) {
        SDL_ClearError();
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set =
            reinterpret_cast<SetHandler>(SDL_LoadFunction(library, "snd_lib_error_set_handler")))
        set(quietSoundLibraryErrors);
}

}  // namespace

SdlBackend::~SdlBackend() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlBackend::open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Alt-F4 is one of the editor's keys, not a request to close the window.
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    if (sdl_system::KEYBOARD_ELEMENT != nullptr)
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, sdl_system::KEYBOARD_ELEMENT);
    // Where the window manager would take the editor's keys (Alt-F1 to Alt-F4
    // among them), the window takes the whole keyboard while it has the
    // focus; SDL lets the keyboard go whenever the window loses the focus.
    // The layout switch still works under the grab, since the X server
    // switches layouts itself. Windows needs no grab: Alt-F4 stays the
    // editor's by the hint above, and a grab there would be a keyboard hook
    // that keeps Alt-Tab and the layout switch from the whole system.
    const bool grabKeyboard =
        sdl_system::keyboardGrabNeeded() && !isSet("SUBSTATIONS_NO_KEYBOARD_GRAB");
    // Without a desktop SDL would fall back to drawing into memory, and the
    // program would run where nobody can see it. A video driver chosen by
    // hand (SDL_VIDEODRIVER) is taken as it is.
    const bool driverChosen = isSet("SDL_VIDEODRIVER");
    const bool desktop = sdl_system::desktopPresent();
    if (!driverChosen && !desktop) {
        std::fprintf(
            stderr,
            "substations: no display to open a window on; start it on a desktop or set DISPLAY\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(
            stderr,
            "substations: cannot open a window (%s); start it on a desktop or set DISPLAY\n",
            SDL_GetError());
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        std::fprintf(
            stderr,
            "substations: no display to open a window on; start it on a desktop or set DISPLAY\n");
        return false;
    }
    sdl_system::catchQuitRequests(onQuitSignal);

    const int zoom = initialZoom();
    // The window is shown when the program first names it or first waits,
    // so that its first picture already carries the title the screen gives.
    window_ =
        SDL_CreateWindow(u8s(u8"Схема электрических цепей"), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, 640 * zoom, 480 * zoom, sdl_system::WINDOW_FLAGS);
    if (window_ == nullptr) {
        std::fprintf(stderr, "substations: cannot open a window (%s)\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    sdl_system::windowCreated(window_);
    if (grabKeyboard) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    SDL_ShowCursor(SDL_ENABLE);
    // The pictures are small and change only when the user does something,
    // so SDL's own software renderer scales them fast enough, and it starts
    // at once where bringing up OpenGL would cost a noticeable moment. A
    // renderer chosen by hand (SDL_RENDER_DRIVER) is taken as it is.
    const Uint32 flags =
        isSet("SDL_RENDER_DRIVER") ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        std::fprintf(stderr, "substations: cannot draw into the window (%s)\n", SDL_GetError());
        return false;
    }
    SDL_StartTextInput();

    // The speaker. Without a sound device the tones become silent waits.
    silenceSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_ != 0) {
            audioRate_ = have.freq;
            SDL_PauseAudioDevice(audio_, 0);
        }
    }
    present();
    return true;
}

bool SdlBackend::quitRequested() {
    if (quitSignal) quit_ = true;
    return quit_;
}

bool SdlBackend::blinkPhaseChanged() {
    const Uint32 now = SDL_GetTicks();
    const bool blink = (now / TEXT_BLINK_MS) % 2 == 0;
    const bool cursor = (now / CURSOR_BLINK_MS) % 2 == 0;
    const bool changed = blink != blinkOn_ || cursor != cursorOn_;
    blinkOn_ = blink;
    cursorOn_ = cursor;
    return changed;
}

void SdlBackend::showWindow() {
    if (shown_) return;
    SDL_ShowWindow(window_);
    shown_ = true;
}

void SdlBackend::present() {
    blinkPhaseChanged();
    const PresentedSize size = presentedSize();
    if (texture_ == nullptr || size.width != textureWidth_ || size.height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     size.width, size.height);
        textureWidth_ = size.width;
        textureHeight_ = size.height;
        if (texture_ == nullptr) return;
    }
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitchBytes) != 0) return;
    presentScreen(static_cast<uint32_t*>(pixels), textureWidth_, textureHeight_, pitchBytes / 4,
                  blinkOn_, cursorOn_);
    SDL_UnlockTexture(texture_);

    // The picture keeps the 4:3 shape of a monitor inside the window,
    // whatever the screen's own pixel size; the rest is black.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PictureRect r = pictureRect(w, h);
    const SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::pushKey(uint16_t keystroke) {
    InputEvent event;
    event.keystroke = keystroke;
    input_.push_back(event);
}

// A mouse action lands on the picture or is dropped. However fast a mouse
// sends, the queue stays short: beyond this many waiting actions the mouse
// is not heard until the screens have caught up.
constexpr size_t MOST_WAITING_MOUSE_ACTIONS = 256;

void SdlBackend::pushMouse(InputEvent event, int windowX, int windowY) {
    if (input_.size() >= MOST_WAITING_MOUSE_ACTIONS) return;
    WindowGeometry geometry{};
    SDL_GetWindowSize(window_, &geometry.windowWidth, &geometry.windowHeight);
    SDL_GetRendererOutputSize(renderer_, &geometry.outputWidth, &geometry.outputHeight);
    if (!windowToPicture(geometry, presentedSize(), windowX, windowY, event.x, event.y)) return;
    event.shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    input_.push_back(event);
}

// Full screen is the window manager's to give. Without one (a bare X
// server: the window has no frame) nobody would make the window larger, so
// it is moved over the whole display by hand; either way leaving full screen
// puts the window back exactly where and as large as it was.
void SdlBackend::toggleFullScreen() {
    if (!fullScreen_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        int top = 0, left = 0, bottom = 0, right = 0;
        const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                            (top | left | bottom | right) != 0;
        SDL_Rect display{};
        fullByHand_ =
            !framed && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0;
        if (fullByHand_) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        fullScreen_ = true;
        return;
    }
    if (!fullByHand_) SDL_SetWindowFullscreen(window_, 0);
    if (fullByHand_) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullScreen_ = false;
}

void SdlBackend::handle(const SDL_Event& event, bool keepKeys) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Keys let go while another window, or another tab of the
            // browser, has the focus are never told up: none is held now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN)
                SDL_ResetKeyboard();
            break;
        case SDL_KEYDOWN: {
            const auto& k = event.key.keysym;
            const bool alt = k.mod & KMOD_ALT;
            if (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
                // Alt-Enter belongs to the window: full screen on and off.
                if (!event.key.repeat) toggleFullScreen();
                swallowText_ = true;
                break;
            }
            unsigned modifiers = modifiersOf(k.mod);
            if (sdl_system::ALT_PAGE_KEYS_FOR_CTRL &&
                (modifiers & (MOD_SHIFT | MOD_CTRL | MOD_ALT)) == MOD_ALT &&
                (k.scancode == SDL_SCANCODE_PAGEUP || k.scancode == SDL_SCANCODE_PAGEDOWN))
                modifiers = (modifiers & ~unsigned(MOD_ALT)) | MOD_CTRL;
            const KeyDownResult r = translateKeyDown(k.scancode, modifiers);
            swallowText_ = r.kind != KeyDownResult::TEXT;
            if (r.kind == KeyDownResult::KEYSTROKE && keepKeys) pushKey(r.keystroke);
            break;
        }
        case SDL_KEYUP:
            // Text that a key event made comes before the key is let go; text
            // after that (typed by an input method, or by a tool that makes
            // up keys) is the user's own.
            swallowText_ = false;
            break;
        case SDL_TEXTINPUT: {
            if (swallowText_) break;
            std::vector<uint16_t> typed;
            translateText(event.text.text, typed);
            if (keepKeys) {
                for (uint16_t k : typed) pushKey(k);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            // The left and the right button; a touch screen's taps come as the mouse too.
            if (!keepKeys) break;
            InputEvent e;
            if (event.button.button == SDL_BUTTON_RIGHT) {
                e.kind = InputEvent::Kind::RIGHT_CLICK;
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                e.kind = event.button.clicks >= 2 ? InputEvent::Kind::DOUBLE_CLICK
                                                  : InputEvent::Kind::CLICK;
            } else {
                break;
            }
            pushMouse(e, event.button.x, event.button.y);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (!keepKeys || event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Only the place where the pointer rests matters: a waiting HOVER
            // is moved rather than another one queued.
            if (!input_.empty() && input_.back().kind == InputEvent::Kind::HOVER) input_.pop_back();
            InputEvent e;
            e.kind = InputEvent::Kind::HOVER;
            pushMouse(e, event.motion.x, event.motion.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (!keepKeys || event.wheel.which == SDL_TOUCH_MOUSEID) break;
            const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            InputEvent e;
            e.kind = InputEvent::Kind::WHEEL;
            // A notch at a time is what a wheel sends; a huge value is a fault.
            e.wheelY = std::clamp(sign * event.wheel.y, -8, 8);
            e.wheelX = std::clamp(sign * event.wheel.x, -8, 8);
            if (e.wheelY == 0 && e.wheelX == 0) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            pushMouse(e, x, y);
            break;
        }
        default:
            break;
    }
}

void SdlBackend::pumpEvents(bool keepKeys) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, keepKeys);
}

void SdlBackend::showForAKey() {
    showWindow();
    present();
    // For the start-up benchmark: leave as soon as the first screen is shown.
    static const bool leaveAfterFirstFrame = std::getenv("SUBSTATIONS_FIRST_FRAME_EXIT") != nullptr;
    if (leaveAfterFirstFrame) quit_ = true;
}

InputEvent SdlBackend::readInput() {
    showForAKey();
    for (;;) {
        if (quitRequested()) {
            input_.clear();
            InputEvent esc;
            esc.keystroke = 0x011B;
            return esc;
        }
        if (!input_.empty()) {
            const InputEvent e = input_.front();
            input_.pop_front();
            return e;
        }
        waitForEvents(INT_MAX);
    }
}

void SdlBackend::waitForEvents(int maxMs) {
    const bool textScreen = !presentedSize().height || presentedSize().height == TEXT_PIXEL_HEIGHT;
    const int blink =
        textScreen ? CURSOR_BLINK_MS - int(SDL_GetTicks() % CURSOR_BLINK_MS) + 1 : 250;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::min(maxMs, blink))) {
        handle(event, true);
        pumpEvents(true);
        present();
    } else if (blinkPhaseChanged()) {
        present();
    }
}

bool SdlBackend::waitForInput(int timeoutMs) {
    showForAKey();
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        if (quitRequested() || !input_.empty()) return true;
        const int left = timeoutMs - int(SDL_GetTicks() - start);
        if (left <= 0) return false;
        waitForEvents(left);
    }
}

uint16_t SdlBackend::readKeystroke() {
    for (;;) {
        const InputEvent e = readInput();
        if (!e.isMouse()) return e.keystroke;
    }
}

bool SdlBackend::keystrokeWaiting() {
    if (quitRequested()) return false;
    pumpEvents(true);
    const bool waiting =
        std::any_of(input_.begin(), input_.end(), [](const InputEvent& e) { return !e.isMouse(); });
    return waiting && !quitRequested();
}

bool SdlBackend::inputWaiting() {
    if (quitRequested()) return false;
    pumpEvents(true);
    return !input_.empty() && !quitRequested();
}

void SdlBackend::tone(int frequencyHz, int durationMs) {
    if (audio_ != 0 && frequencyHz > 0 && durationMs > 0) {
        const int samples = audioRate_ * durationMs / 1000;
        const int halfPeriod =
            audioRate_ / (2 * frequencyHz) > 0 ? audioRate_ / (2 * frequencyHz) : 1;
        std::vector<int16_t> wave(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i) wave[size_t(i)] = (i / halfPeriod) % 2 ? 6000 : -6000;
        SDL_QueueAudio(audio_, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
    }
    SDL_Delay(Uint32(durationMs > 0 ? durationMs : 0));
}

void SdlBackend::setTitle(const char* utf8) {
    // X converts a title by the C library's locale, which the program leaves
    // at "C". There characters such as "—" or "№" do not convert, and SDL
    // then leaves the title that window managers show (the UTF-8 one) as it
    // was. So the title is set under a UTF-8 locale, and the locale is put
    // back at once.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_, utf8);
    if (switched) std::setlocale(LC_CTYPE, saved.c_str());
    // The first title the program gives is the one the window first shows;
    // it comes before anything is read from the data folder, so a folder on
    // a share that hangs still has its window on the screen meanwhile.
    showWindow();
}

uint32_t SdlBackend::monotonicMs() {
    return SDL_GetTicks();
}

void SdlBackend::idle(int durationMs) {
    showWindow();
    present();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, durationMs)) {
        handle(event, false);
        pumpEvents(false);
    }
    quitRequested();
}
