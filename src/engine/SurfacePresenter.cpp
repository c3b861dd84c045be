/*
 * Puts a finished SDL surface on the display by one of two routes chosen at compile time.
 * Natively, Present fetches the window's surface, blackens what dst leaves uncovered, then copies
 * or stretches the screen into it, directly where InScreenFormat finds a shared pixel layout and
 * through an intermediate surface otherwise, and last hands the result to SDL. Under Emscripten,
 * the pixels are reordered into a buffer that a JavaScript function reads straight from the
 * WebAssembly heap. Surfaces and buffers are kept between frames and remade when the sizes or
 * memory they depend on change.
 */
#include "engine/SurfacePresenter.h"

#include <SDL.h>

#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
// The page's canvas takes the frame through its 2D context: RGBA rows put in as they are when the canvas has the
// screen's size (one copy), else drawn scaled into dst (canvas pixels) beside black bars.
EM_JS(void, vorlo_web_show_screen, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    var canvas = Module.canvas;
    var shown = Module.vorloShown || (Module.vorloShown = {});
    if (shown.canvas !== canvas) {
        // A context belongs to one canvas, so a replaced canvas needs its own.
        shown.canvas = canvas;
        shown.context = canvas.getContext('2d', { alpha: false });
        shown.image = null;
    }
    var context = shown.context;
    if (!context) return;
    if (!shown.image || shown.image.width !== width || shown.image.height !== height) {
        shown.image = new ImageData(width, height);
    }
    var heap = HEAPU8;
    if (!shown.view || shown.view.buffer !== heap.buffer || shown.view.byteOffset !== pixels ||
        shown.view.length !== width * height * 4) {
        // When the WebAssembly memory grows, its old buffer is detached and views on it become
        // empty, hence the buffer comparison. The pointer serves as a byte offset into the heap.
        shown.view = heap.subarray(pixels, pixels + width * height * 4);
    }
    shown.image.data.set(shown.view);
    if (x === 0 && y === 0 && w === width && h === height && canvas.width === width && canvas.height === height) {
        context.putImageData(shown.image, 0, 0);
        return;
    }
    if (!shown.scratch) shown.scratch = document.createElement('canvas');
    var scratch = shown.scratch;
    if (scratch.width !== width || scratch.height !== height || !shown.scratchContext) {
        // putImageData ignores scaling, so the frame goes through this second canvas, which
        // drawImage can stretch.
        scratch.width = width;
        scratch.height = height;
        shown.scratchContext = scratch.getContext('2d', { alpha: false });
    }
    shown.scratchContext.putImageData(shown.image, 0, 0);
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = true;
    context.drawImage(scratch, x, y, w, h);
});
#endif

namespace engine {

SurfacePresenter::~SurfacePresenter() {
    // Both are owned here; the window's surface belongs to SDL and must not be freed.
    if (scaled) SDL_FreeSurface(scaled);
    if (view) SDL_FreeSurface(view);
}

SDL_Surface* SurfacePresenter::InScreenFormat(SDL_Surface* shown, const SDL_Surface* screen) {
    const Uint32 format = screen->format->format;
    if (shown->format->format == format) return shown;
    if (format != SDL_PIXELFORMAT_ARGB8888 || shown->format->format != SDL_PIXELFORMAT_XRGB8888) return nullptr;
    // Kept while the window's surface stays (SDL makes a new one when the window's size changes).
    if (!view || view->pixels != shown->pixels || view->w != shown->w || view->h != shown->h ||
        view->pitch != shown->pitch) {
        if (view) SDL_FreeSurface(view);
        // The view borrows the window's pixels without copying them, so freeing it leaves them
        // alone. If creation fails, view stays null and the next call tries again.
        view = SDL_CreateRGBSurfaceWithFormatFrom(shown->pixels, shown->w, shown->h, 32, shown->pitch, format);
        if (!view) return nullptr;
        SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE);
    }
    return view;
}

SDL_Surface* SurfacePresenter::WindowSurface(SDL_Window* window) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) {
        if (!failed) Log::Error(std::string("#Graphics: cannot reach the window's surface: ") + SDL_GetError());
        failed = true;
        return nullptr;
    }
    // Reaching the surface again rearms the log, so a later failure is reported once more.
    failed = false;
    return shown;
}

#ifdef __EMSCRIPTEN__
void SurfacePresenter::PresentToCanvas(const SDL_Surface* screen, const SDL_Rect& dst) {
    // The screen's ARGB words are B, G, R, A in memory; the canvas takes R, G, B, A (opaque).
    const size_t width = static_cast<size_t>(screen->w), height = static_cast<size_t>(screen->h);
    if (canvasPixels.size() != width * height) canvasPixels.assign(width * height, 0);
    for (size_t y = 0; y < height; ++y) {
        // Source rows are stepped by pitch, in bytes, because SDL may pad them; the target rows
        // are packed.
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
        uint32_t* to = canvasPixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = from[x];
            // Red and blue change places: 0xFF112233 becomes 0xFF332211, stored little-endian as
            // 11 22 33 FF.
            to[x] = (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16) | 0xff000000u;
        }
    }
    vorlo_web_show_screen(canvasPixels.data(), screen->w, screen->h, dst.x, dst.y, dst.w, dst.h);
}
#endif

void SurfacePresenter::Prepare(SDL_Window* window) {
#ifdef __EMSCRIPTEN__
    (void)window;
    return;  // the page's canvas stands black until the first frame
#endif
    SDL_Surface* shown = WindowSurface(window);
    if (!shown) return;
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

void SurfacePresenter::Present(SDL_Window* window, SDL_Surface* screen, const SDL_Rect& dst) {
#ifdef __EMSCRIPTEN__
    (void)window;
    PresentToCanvas(screen, dst);
    return;
#endif
    SDL_Surface* shown = WindowSurface(window);
    if (!shown) return;
    // The bars beside the screen (a window of another aspect) are black.
    const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
    // Top, bottom, left, right. For a 1000x600 window and dst {100, 0, 800, 600}, the first two
    // have height 0 and are skipped, and the others are 100 wide at x 0 and 900.
    const SDL_Rect bars[4] = {{0, 0, shown->w, dst.y},
                              {0, dst.y + dst.h, shown->w, shown->h - dst.y - dst.h},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, shown->w - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(shown, &bar, black);
    }
    // Without this, a surface with alpha would be blended over the old window contents instead of
    // replacing them.
    SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_Surface* same = InScreenFormat(shown, screen);
    if (dst.w == screen->w && dst.h == screen->h) {
        // SDL writes the clipped rectangle back, so it gets a copy of dst.
        SDL_Rect at = dst;
        SDL_BlitSurface(screen, nullptr, same ? same : shown, &at);  // rows copied as they are when the formats agree
    } else {
        // Scaled smoothly; SDL's smooth stretch wants the same pixel format on both sides.
        SDL_Surface* into = same ? same : shown;
        if (!same) {
            if (!scaled || scaled->w != dst.w || scaled->h != dst.h) {
                if (scaled) SDL_FreeSurface(scaled);
                scaled = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, screen->format->format);
                if (!scaled) return;
                SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_NONE);
            }
            into = scaled;
        }
        // The intermediate surface holds just the picture, so it is filled from its corner; dst's
        // offset is applied in the blit below.
        SDL_Rect at = into != scaled ? dst : SDL_Rect{0, 0, dst.w, dst.h};
        if (SDL_SoftStretchLinear(screen, nullptr, into, &at) != 0) SDL_BlitScaled(screen, nullptr, into, &at);
        if (into == scaled) {
            at = dst;
            SDL_BlitSurface(into, nullptr, shown, &at);
        }
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace engine
