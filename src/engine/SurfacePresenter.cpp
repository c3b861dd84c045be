#include "engine/SurfacePresenter.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"

namespace engine {

SurfacePresenter::~SurfacePresenter() {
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
    failed = false;
    return shown;
}

void SurfacePresenter::Prepare(SDL_Window* window) {
    SDL_Surface* shown = WindowSurface(window);
    if (!shown) return;
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

void SurfacePresenter::Present(SDL_Window* window, SDL_Surface* screen, const SDL_Rect& dst) {
    SDL_Surface* shown = WindowSurface(window);
    if (!shown) return;
    // The bars beside the screen (a window of another aspect) are black.
    const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, shown->w, dst.y},
                              {0, dst.y + dst.h, shown->w, shown->h - dst.y - dst.h},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, shown->w - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(shown, &bar, black);
    }
    SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_Surface* same = InScreenFormat(shown, screen);
    if (dst.w == screen->w && dst.h == screen->h) {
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
