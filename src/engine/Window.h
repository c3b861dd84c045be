#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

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
//
// Without a GPU (frames drawn in main memory, SDL's software renderer) on a desktop display, Open returns at once
// with the window still being opened on a helper thread: SDL's video start (the display connection, the input
// method's compose table, the session bus), the window and its surface, shown black. The caller builds its scene
// and draws the first frame meanwhile; the first Present waits for the window, and events are read from the first
// frame after it is open. A failure to reach the display then shows as OpenFailed. The display's density is known
// once the window is (ScreenDpi waits for it). Elsewhere (a GPU, the console's display) Open opens it at once.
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
    // Waits for a window still being opened.
    float ScreenDpi();
    // Whether the window could not be opened after all (opened aside), with why; waits for it.
    bool OpenFailed(std::string& error);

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
    // SDL's video, the window, the density: on the opening thread or the caller's.
    bool ReachDisplay(const Options& options, bool driverChosen, bool consoleOnly, std::string& error);
    // Waits for the opening thread (if any) and takes the window over; false when it failed.
    bool FinishOpening();
    void Handle(const SDL_Event& event);
    float DrawableScaleX() const;
    float DrawableScaleY() const;
    // In a browser page the game's screen is the canvas (app/web sizes it to the page's window): a canvas of a new
    // size gives the game a screen of its pixels, at the scale the screen had to the canvas before (a low-memory
    // device's smaller screen stays as much smaller). A desktop window shows the phone's screen letterboxed.
    void FollowDrawableSize();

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
    float dpi = 0.0f;
    int followedWidth = 0, followedHeight = 0;  // the drawable size the screen was last set from (a page's canvas)

    // Opening aside: the thread, whether it is done (its results below are then settled), what it reached.
    std::thread opener;
    std::atomic<bool> openerDone{false};
    bool opened = true;
    bool surfaceShown = false;  // the window's surface is made and shown black
    std::string openError;
    double openStartMs = 0.0, videoMs = 0.0, windowMs = 0.0, surfaceMs = 0.0;  // StartupTimeline times
    void* callerLocale = nullptr;  // the caller's own locale while SDL's start changes the process's
};

}  // namespace engine
