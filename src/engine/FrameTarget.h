#pragma once
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/Color.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// What a frame is drawn into: the renderer, the screen it draws on (a surface in main memory for SDL's software
// renderer, or a texture of the window's renderer), the reduced-scale target a lower quality level draws into, and
// the frame's clear, put off until the first draw shows whether any of it stays visible. Main thread only.
class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget();

    // Whether the renderer of that id still exists (textures made for a destroyed renderer are gone with it).
    static bool IsLiveRenderer(uint64_t rendererId);
    static float RenderScaleOf(int level);

    // The screen's size and the quality level the targets are made for; set while none is made.
    void SetSize(int newWidth, int newHeight);
    void SetQuality(int level) { quality = level; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Quality() const { return quality; }
    float RenderScale() const { return RenderScaleOf(quality); }
    bool SmoothFiltering() const { return quality > 0; }

    // A screen in main memory and SDL's software renderer drawing on it. fillAside: the screen's pixels are made
    // resident by a helper thread (WaitForScreen before touching them). False (logged) when it cannot be made.
    bool CreateOnSurface(bool fillAside);
    // The window's renderer, drawing into a texture of the screen's size. False when its targets cannot be made.
    bool Adopt(SDL_Renderer* windowRenderer);
    // The reduced-scale target of the quality level (and the window's screen texture); the screen is made black.
    bool CreateTargets();
    void DestroyTargets();
    // The renderer and the screen in main memory, gone.
    void DestroyRenderer();
    void WaitForScreen();

    // Points the renderer at the frame's target (the reduced-scale one when there is one) at its scale.
    void Apply();
    // The reduced-scale target scaled onto the screen, at the end of a frame.
    void FinishScene();

    // The frame's clear, put off until the first draw: ResolveClear clears now unless hidden (that draw hides the
    // whole screen).
    void PutOffClear(Color color);
    void ResolveClear(bool hidden);

    SDL_Renderer* Renderer() const { return renderer; }
    uint64_t RendererId() const { return rendererId; }
    SDL_Surface* Surface() const { return surface; }          // the screen in main memory (null on a GPU)
    SDL_Texture* ScreenTexture() const { return screenTarget; }  // the window's screen on a GPU
    bool HasVsync() const { return vsync; }
    bool Software() const { return software; }
    float ScaleX() const { return targetScaleX; }  // target pixels per screen pixel while a frame draws
    float ScaleY() const { return targetScaleY; }
    bool Scaled() const { return targetScaleX != 1.0f || targetScaleY != 1.0f; }

private:
    void FreeScreen();

    SDL_Surface* surface = nullptr;
    std::unique_ptr<uint32_t[]> screenPixels;  // the surface's pixels when they were filled aside
    std::thread screenFiller;
    SDL_Renderer* renderer = nullptr;
    bool screenTexture = false;           // the renderer is the window's: the screen is a texture of it
    SDL_Texture* screenTarget = nullptr;  // window screen
    SDL_Texture* sceneTarget = nullptr;   // reduced render scale
    int sceneWidth = 0;
    int sceneHeight = 0;
    float targetScaleX = 1.0f;
    float targetScaleY = 1.0f;
    int width = 1;
    int height = 1;
    int quality = 2;
    uint64_t rendererId = 0;
    bool vsync = false;
    bool software = false;  // SDL's software renderer
    bool clearPending = false;
    Color pendingClear;
};

}  // namespace engine
