/*
 * Makes the renderer and its targets, then routes each frame's drawing through them.
 * CreateOnSurface and Adopt both set up a renderer, register its id and end in CreateTargets. For
 * a frame, Apply selects the target and scale, and FinishScene stretches a reduced scene onto the
 * screen. Teardown runs from textures to renderer to surface to pixels, since each rests on the
 * next. The list of live renderer ids is shared by all instances and has no lock.
 */
#include "engine/FrameTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SdlColor.h"

namespace engine {
namespace {
// Ids start at 1, which leaves 0 to mean no renderer, and count upwards, so a new renderer at a
// destroyed one's address still gets a different id.
uint64_t nextRendererId = 1;
std::vector<uint64_t> liveRenderers;

uint64_t RegisterRenderer() {
    uint64_t id = nextRendererId++;
    liveRenderers.push_back(id);
    return id;
}

void UnregisterRenderer(uint64_t id) { std::erase(liveRenderers, id); }
}  // namespace

bool FrameTarget::IsLiveRenderer(uint64_t id) {
    return id != 0 && std::find(liveRenderers.begin(), liveRenderers.end(), id) != liveRenderers.end();
}

float FrameTarget::RenderScaleOf(int level) {
    switch (level) {
        case 0: return 0.5f;
        case 1: return 0.75f;
        default: return 1.0f;
    }
}

FrameTarget::~FrameTarget() {
    WaitForScreen();
    DestroyTargets();
    DestroyRenderer();
}

// The minimum of 1 keeps Apply from dividing by zero. Targets that already exist keep their old
// size.
void FrameTarget::SetSize(int newWidth, int newHeight) {
    width = std::max(1, newWidth);
    height = std::max(1, newHeight);
}

bool FrameTarget::CreateOnSurface(bool fillAside) {
    if (fillAside) {
        // Pixels the system has not given pages to yet: a helper thread writes every one (black) while this thread
        // goes on, so the page faults of the screen's first touch are not the main thread's; drawing waits for it.
        screenPixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
        // A failed allocation gives null here instead of throwing, and the plain surface further
        // down is used.
        if (screenPixels) {
            // SDL neither copies nor frees these pixels, so screenPixels must outlive the surface.
            // The pitch is 4 bytes per pixel: a width of 1280 gives 5120.
            surface = SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.get(), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
        }
        if (surface) {
            // The thread captures the pointer and count by value and never touches this object;
            // the buffer must stay allocated until it is joined.
            screenFiller = std::thread([pixels = screenPixels.get(), count = static_cast<size_t>(width) * height] {
                std::fill_n(pixels, count, 0xff000000u);
            });
        } else {
            screenPixels.reset();
        }
    }
    if (!surface) surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("#Graphics: cannot create the offscreen screen: ") + SDL_GetError());
        return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("#Graphics: cannot create the software renderer: ") + SDL_GetError());
        FreeScreen();
        return false;
    }
    rendererId = RegisterRenderer();
    software = true;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return CreateTargets();
}

// Takes over the renderer: DestroyRenderer will destroy it.
bool FrameTarget::Adopt(SDL_Renderer* windowRenderer) {
    renderer = windowRenderer;
    screenTexture = true;
    // Zeroed first, so a failed query reads as no vsync and not software.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    rendererId = RegisterRenderer();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return CreateTargets();
}

void FrameTarget::WaitForScreen() {
    if (screenFiller.joinable()) screenFiller.join();
}

// The order matters: the helper thread writes to the pixels and the surface points at them, so the
// thread ends first and the pixels go last.
void FrameTarget::FreeScreen() {
    WaitForScreen();
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    screenPixels.reset();
}

void FrameTarget::DestroyRenderer() {
    if (renderer) {
        // rendererId keeps its value, and IsLiveRenderer answers false for it from here on.
        UnregisterRenderer(rendererId);
        SDL_DestroyRenderer(renderer);
    }
    renderer = nullptr;
    FreeScreen();
}

bool FrameTarget::CreateTargets() {
    if (!renderer) return true;  // a headless screen not made yet
    // Joinable means the helper was started and not yet waited for; clearing below would then
    // touch pixels it may still be writing.
    const bool filling = screenFiller.joinable();
    if (screenTexture) {
        screenTarget = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!screenTarget) {
            Log::Error(std::string("#Graphics: cannot create the screen target: ") + SDL_GetError());
            return false;
        }
        // Without blending, a copy replaces what lies beneath, whatever alpha the target holds.
        SDL_SetTextureBlendMode(screenTarget, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(screenTarget, SDL_ScaleModeLinear);
    }
    // A reduced-scale target on a GPU only: the software renderer draws the scene at the screen's own size (scaling
    // a smaller scene up onto the screen would cost more than the pixels it leaves out).
    const float scale = surface ? 1.0f : RenderScale();
    if (scale < 1.0f) {
        // Rounded up: 1366 x 768 at 0.75 is 1024.5 x 576, which becomes 1025 x 576.
        sceneWidth = std::max(1, static_cast<int>(std::ceil(width * scale)));
        sceneHeight = std::max(1, static_cast<int>(std::ceil(height * scale)));
        sceneTarget =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sceneWidth, sceneHeight);
        if (!sceneTarget) {
            // Not fatal: with sceneTarget null, Apply draws straight to the screen at full size.
            Log::Error(std::string("#Graphics: cannot create the reduced-scale target: ") + SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(sceneTarget, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(sceneTarget, SmoothFiltering() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    // A fresh screen starts black (a screen being filled aside is made black there).
    SDL_SetRenderTarget(renderer, screenTarget);
    if (!filling) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    return true;
}

// Must run before DestroyRenderer, because SDL frees a renderer's textures along with it. The
// nulled pointers make a second call harmless.
void FrameTarget::DestroyTargets() {
    if (renderer) SDL_SetRenderTarget(renderer, nullptr);
    if (sceneTarget) SDL_DestroyTexture(sceneTarget);
    if (screenTarget) SDL_DestroyTexture(screenTarget);
    sceneTarget = nullptr;
    screenTarget = nullptr;
}

void FrameTarget::Apply() {
    if (sceneTarget) {
        SDL_SetRenderTarget(renderer, sceneTarget);
        // Taken from the rounded size, not RenderScale: 1025 / 1366 is about 0.7504, so screen
        // coordinates reach the target's last column.
        targetScaleX = static_cast<float>(sceneWidth) / width;
        targetScaleY = static_cast<float>(sceneHeight) / height;
    } else {
        // For a screen in main memory screenTarget is null, which SDL takes as the renderer's
        // default target, the surface itself.
        SDL_SetRenderTarget(renderer, screenTarget);
        targetScaleX = targetScaleY = 1.0f;
    }
    SDL_RenderSetScale(renderer, targetScaleX, targetScaleY);
}

void FrameTarget::FinishScene() {
    if (!sceneTarget) return;
    SDL_SetRenderTarget(renderer, screenTarget);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    // Null rectangles stretch the whole scene over the whole screen. ScaleX and ScaleY keep the
    // scene's values until the next Apply.
    SDL_RenderCopy(renderer, sceneTarget, nullptr, nullptr);
}

// A second call before ResolveClear replaces the colour, so only the last clear counts.
void FrameTarget::PutOffClear(Color color) {
    pendingClear = color;
    clearPending = true;
}

void FrameTarget::ResolveClear(bool hidden) {
    if (!clearPending) return;
    // Dropped even when hidden, so later draws of the frame do not clear over what is already
    // drawn.
    clearPending = false;
    if (hidden) return;
    SDL_Rect clip;
    // The clip may already be set for the draw that triggered this clear, so it is put back
    // afterwards.
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    const SDL_Color c = SdlColor::Of(pendingClear);
    // Opaque whatever alpha was asked for. The renderer's draw colour stays changed after this.
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer);
    if (clipped) SDL_RenderSetClipRect(renderer, &clip);
}

}  // namespace engine
