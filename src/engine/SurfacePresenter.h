#pragma once
#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// Shows a screen drawn in main memory in a window without a GPU: each frame copied (scaled when the window's
// size asks for it) into the window's own surface, the bars beside it black, and the surface handed to the display.
// A window surface of the screen's layout without its alpha (XRGB8888, as X11 and Wayland give) takes the screen's
// rows as they are (the display ignores the fourth byte): one memory copy a frame, no conversion of each pixel.
// In a browser page the frame goes into the page's canvas instead (its 2D context), as RGBA.
class SurfacePresenter {
public:
    SurfacePresenter() = default;
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;
    ~SurfacePresenter();

    // Makes the window's own surface now and shows it black, so that the first present only copies (the shared
    // memory with the display is then in place on both sides).
    void Prepare(SDL_Window* window);
    // The screen shown at dst (window pixels) and presented.
    void Present(SDL_Window* window, SDL_Surface* screen, const SDL_Rect& dst);

private:
    // The window's surface (made again by SDL when the window's size changed); null, logged once, when there is none.
    SDL_Surface* WindowSurface(SDL_Window* window);
    // The window's pixels as a surface of the screen's format: the window's surface itself when its format is the
    // screen's, a view of its pixels when only the alpha byte tells them apart; null when the pixels differ.
    SDL_Surface* InScreenFormat(SDL_Surface* shown, const SDL_Surface* screen);

#ifdef __EMSCRIPTEN__
    void PresentToCanvas(const SDL_Surface* screen, const SDL_Rect& dst);
    std::vector<uint32_t> canvasPixels;  // the frame as the canvas takes it (kept from frame to frame)
#endif

    SDL_Surface* scaled = nullptr;  // the screen scaled to the window, when the window's format differs
    SDL_Surface* view = nullptr;    // the window's pixels seen in the screen's format (InScreenFormat)
    bool failed = false;
};

}  // namespace engine
