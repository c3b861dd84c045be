// The floor under the game's window start: what SDL and the display's driver alone take to show one frame, with
// nothing of the game. It opens a window of the game's size (90 % of a 1080x1920 desktop), makes a renderer (the
// one named by SDL_RENDER_DRIVER, else SDL's choice), draws a 512x512 picture into a 1080x1920 target, shows the
// target scaled in the window and presents it, as the game's first frame does. It prints one line:
//   empty-window RENDERER video MS window MS renderer MS draw MS present MS first-frame MS
// The process benchmarks run it as a child to take its time and peak memory.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
const Clock::time_point start = Clock::now();
double Now() { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
}  // namespace

int main(int, char**) {
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    if (driver && std::strcmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const double begin = Now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty-window: %s\n", SDL_GetError());
        return 1;
    }
    const double video = Now();
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 972, 1728,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    const double windowMade = Now();
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "empty-window: %s\n", SDL_GetError());
        return 1;
    }
    const double rendererMade = Now();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1080, 1920);
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 512, 512);
    std::vector<Uint32> pixels(512 * 512, 0xc0ff8040u);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 512 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect where{200, 600, 680, 680};
    SDL_RenderCopy(renderer, picture, nullptr, &where);
    SDL_RenderFlush(renderer);
    const double drawn = Now();
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect shown{0, 0, 972, 1728};
    SDL_RenderCopy(renderer, target, nullptr, &shown);
    SDL_RenderPresent(renderer);
    const double presented = Now();
    std::printf("empty-window %s video %.1f window %.1f renderer %.1f draw %.1f present %.1f first-frame %.1f\n",
                info.name ? info.name : "?", video - begin, windowMade - video, rendererMade - windowMade,
                drawn - rendererMade, presented - drawn, presented);
    std::fflush(stdout);
    SDL_DestroyTexture(picture);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
