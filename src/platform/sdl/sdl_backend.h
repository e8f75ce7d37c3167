#pragma once
// The desktop back-end: one SDL window that shows whichever screen is
// current, the keyboard, and the speaker through the sound device.
#include <cstdint>
#include <deque>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class SdlBackend : public Backend {
  public:
    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window; on failure says why on standard error and gives false.
    bool open();

    uint16_t readKeystroke() override;
    bool keystrokeWaiting() override;
    InputEvent readInput() override;
    bool inputWaiting() override;
    bool waitForInput(int timeoutMs) override;
    void tone(int frequencyHz, int durationMs) override;
    void setTitle(const char* utf8) override;
    void idle(int durationMs) override;
    bool quitRequested() override;
    uint32_t monotonicMs() override;

    // Draws the current screen into the window now.
    void present();

    // The window, for the back-end's tests; null before open.
    SDL_Window* window() const { return window_; }

  private:
    void handle(const SDL_Event& event, bool keepKeys);
    void pumpEvents(bool keepKeys);
    // The window shown and drawn before the program waits for a key.
    void showForAKey();
    // Waits for window events at most maxMs, and no longer than the cursor's
    // next blink, and draws what they changed.
    void waitForEvents(int maxMs);
    bool blinkPhaseChanged();
    void pushKey(uint16_t keystroke);
    void pushMouse(InputEvent event, int windowX, int windowY);
    void toggleFullScreen();
    void showWindow();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    uint32_t audio_ = 0;
    int audioRate_ = 0;
    std::deque<InputEvent> input_;  // keystrokes and mouse actions, in the order done
    bool swallowText_ = false;
    bool fullScreen_ = false, fullByHand_ = false;
    struct {
        int x, y, w, h;
    } windowed_{};
    bool quit_ = false;
    bool shown_ = false;
    bool blinkOn_ = true, cursorOn_ = true;
};
