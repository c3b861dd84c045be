#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/FramePresenter.h"
#include "engine/Graphics.h"
#include "engine/Vector2.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Input;

// The desktop window: a portrait window that shows the device's screen scaled to fit the desktop (or by a
// forced scale), letterboxed, keeping the screen's aspect however the window is resized. Its events become
// Input events: real touchscreen fingers, the mouse (left button as finger 0 while no finger is down), the
// wheel, typed text and the keys a text field needs. Closing the window ends the app; while it is minimised
// the frame loop waits unless AppSettings::RunInBackground.
class Window : public FramePresenter {
public:
    struct Options {
        int width = 1080;    // the device screen, pixels
        int height = 1920;
        float scale = 0.0f;  // window size / screen size; 0: fit 90 % of the desktop (never above 1)
        std::string title = "Vorlo";
        bool vsync = true;
    };

    // Null, with error set, when there is no display to open a window on.
    static std::unique_ptr<Window> Open(const Options& options, Input& input, std::string& error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    Graphics& graphics() { return *graphicsValue; }
    float Scale() const { return scale; }
    // Dots per inch of the device screen's pixels as the window shows them; 0 when the display reports none.
    float ScreenDpi() const;

    // Before the first frame, while other threads work: the window's surface made and shown black, so that the
    // first present only copies the frame (no GPU: drawn in main memory).
    void PrepareFirstPresent();

    bool PumpEvents() override;
    void Present() override;
    // Present paces the frames itself (vsync, or a wait up to the target frame rate).
    bool HasVsync() const override { return true; }

    // A point of the window's drawable area in screen pixels from the bottom-left; false outside the screen.
    bool DrawableToScreen(float x, float y, Vector2& screen) const;

private:
    Window() = default;
    void Handle(const SDL_Event& event);
    float DrawableScaleX() const;
    float DrawableScaleY() const;

    SDL_Window* window = nullptr;
    std::unique_ptr<Graphics> graphicsValue;
    Input* input = nullptr;
    float scale = 1.0f;
    bool quit = false;
    bool paused = false;
    bool textInputOn = false;
    bool screenSaverBlocked = false;
    int64_t presents = 0;
    std::chrono::steady_clock::time_point lastPresent;
};

}  // namespace engine
