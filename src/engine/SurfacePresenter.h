#pragma once

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// Shows a screen drawn in main memory in a window without a GPU: each frame copied (scaled when the window's
// size asks for it) into the window's own surface, the bars beside it black, and the surface handed to the display.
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

    SDL_Surface* scaled = nullptr;  // the screen scaled to the window, when the window's format differs
    bool failed = false;
};

}  // namespace engine
