#include "engine/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace {
Graphics* current = nullptr;
uint64_t nextRendererId = 1;
std::vector<uint64_t> liveRenderers;

uint64_t RegisterRenderer() {
    uint64_t id = nextRendererId++;
    liveRenderers.push_back(id);
    return id;
}

void UnregisterRenderer(uint64_t id) { std::erase(liveRenderers, id); }

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

constexpr double angleEpsilon = 1e-4;  // degrees

// Prepared copies: at most this many (seen ones included), each at most 1.5 screens.
constexpr size_t maxPrepared = 512;
// Frames a prepared copy outlives its last draw (a popup that comes back soon finds it still made).
constexpr int64_t preparedKeptFrames = 3;
// Threads that decode the pictures of a Preload side by side.
constexpr int preloadThreads = 4;
// Pixels of prepared copies dropped lately, kept (up to this many bytes) for the next ones: a copy of a size drawn
// before takes no new heap block. At 1080x1920 a ride's copies come and go within about 24 MB; the peak memory of a
// drawn ride is the same with or without the pool (the blocks would be held by malloc otherwise).
constexpr size_t maxPooledPixelBytes = size_t{24} << 20;

// One axis of an upright rectangle moved onto whole pixels of the target (scale: target pixels per screen
// pixel), returned in screen pixels. SDL truncates a rectangle's position and size separately, so two rectangles
// sharing an edge at a fraction of a pixel would leave a column between them (or lose a last thin column);
// rounding both edges first makes rectangles that share an edge meet exactly. The small bias keeps the
// truncation of the scaled value from falling one pixel short.
void SnapToPixels(float& start, float& length, float scale) {
    const double from = std::round(static_cast<double>(start) * scale);
    const double to = std::round((static_cast<double>(start) + length) * scale);
    constexpr double bias = 1.0 / 64.0;
    start = static_cast<float>((from + bias) / scale);
    length = static_cast<float>((to - from + (to > from ? bias : 0.0)) / scale);
}
}  // namespace

Graphics* Graphics::Current() { return current; }
void Graphics::SetCurrent(Graphics* graphics) { current = graphics; }

bool Graphics::IsLiveRenderer(uint64_t id) {
    return id != 0 && std::find(liveRenderers.begin(), liveRenderers.end(), id) != liveRenderers.end();
}

float Graphics::RenderScaleOf(int level) {
    switch (level) {
        case 0: return 0.5f;
        case 1: return 0.75f;
        default: return 1.0f;
    }
}

std::unique_ptr<Graphics> Graphics::CreateHeadless(int width, int height) {
    std::unique_ptr<Graphics> graphics(new Graphics());
    graphics->width = std::max(1, width);
    graphics->height = std::max(1, height);
    // The offscreen screen is made when the first frame is drawn: a run that reads no frame never needs it.
    graphics->headlessPending = true;
    return graphics;
}

bool Graphics::EnsureRenderer() {
    if (renderer || !headlessPending) return renderer != nullptr;
    headlessPending = false;
    return CreateHeadlessRenderer();
}

bool Graphics::CreateHeadlessRenderer(bool fillAside) {
    if (fillAside) {
        // Pixels the system has not given pages to yet: a helper thread writes every one (black) while this thread
        // goes on, so the page faults of the screen's first touch are not the main thread's; drawing waits for it.
        screenPixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
        if (screenPixels) {
            surface = SDL_CreateRGBSurfaceWithFormatFrom(screenPixels.get(), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
        }
        if (surface) {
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

std::unique_ptr<Graphics> Graphics::CreateForWindow(SDL_Window* window, int width, int height, bool wantVsync,
                                                    bool software, std::string& error) {
    std::unique_ptr<Graphics> graphics(new Graphics());
    graphics->window = window;
    graphics->width = std::max(1, width);
    graphics->height = std::max(1, height);
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!software) graphics->renderer = SDL_CreateRenderer(window, -1, flags);
    if (!graphics->renderer) {
        // Without a GPU the screen is drawn as headless draws it, into a surface in main memory (the fast way
        // included), and each frame is copied into the window's own surface: no renderer of the window at all.
        if (!graphics->CreateHeadlessRenderer(true)) {
            error = SDL_GetError();
            return nullptr;
        }
        Log::Info("#Graphics: renderer software, into the window's surface");
        return graphics;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(graphics->renderer, &info);
    graphics->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    graphics->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    graphics->rendererId = RegisterRenderer();
    SDL_SetRenderDrawBlendMode(graphics->renderer, SDL_BLENDMODE_BLEND);
    if (!graphics->CreateTargets()) {
        error = SDL_GetError();
        return nullptr;
    }
    Log::Info(std::string("#Graphics: renderer ") + (info.name ? info.name : "?") +
              (graphics->vsync ? ", vsync" : ", no vsync"));
    return graphics;
}

void Graphics::WaitForScreen() {
    if (screenFiller.joinable()) screenFiller.join();
}

void Graphics::FreeScreen() {
    WaitForScreen();
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    screenPixels.reset();
}

Graphics::~Graphics() {
    WaitForScreen();
    if (current == this) current = nullptr;
    DropPrepared(true);
    DestroyTargets();
    if (renderer) {
        UnregisterRenderer(rendererId);
        SDL_DestroyRenderer(renderer);
    }
    FreeScreen();
    if (presentScaled) SDL_FreeSurface(presentScaled);
}

bool Graphics::CreateTargets() {
    if (!renderer) return true;  // a headless screen not made yet
    const bool filling = screenFiller.joinable();
    if (window && !surface) {
        screenTarget = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!screenTarget) {
            Log::Error(std::string("#Graphics: cannot create the screen target: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(screenTarget, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(screenTarget, SDL_ScaleModeLinear);
    }
    const float scale = RenderScale();
    if (scale < 1.0f) {
        sceneWidth = std::max(1, static_cast<int>(std::ceil(width * scale)));
        sceneHeight = std::max(1, static_cast<int>(std::ceil(height * scale)));
        sceneTarget =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sceneWidth, sceneHeight);
        if (!sceneTarget) {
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

void Graphics::DestroyTargets() {
    if (renderer) SDL_SetRenderTarget(renderer, nullptr);
    if (sceneTarget) SDL_DestroyTexture(sceneTarget);
    if (screenTarget) SDL_DestroyTexture(screenTarget);
    sceneTarget = nullptr;
    screenTarget = nullptr;
}

void Graphics::Resize(int newWidth, int newHeight) {
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    if (newWidth == width && newHeight == height) return;
    WaitForScreen();
    if (inFrame) EndFrame();
    DestroyTargets();
    width = newWidth;
    height = newHeight;
    if (window && !surface) {
        CreateTargets();
        return;
    }
    if (!renderer) return;  // not made yet: made at the new size when first drawn
    DropPrepared(true);
    // The software renderer draws into one surface: a new size needs a new surface and renderer.
    UnregisterRenderer(rendererId);
    SDL_DestroyRenderer(renderer);
    FreeScreen();
    renderer = nullptr;
    CreateHeadlessRenderer();
}

void Graphics::SetQualityLevel(int level) {
    level = std::clamp(level, 0, 2);
    if (level == quality) return;
    WaitForScreen();
    if (inFrame) EndFrame();
    DestroyTargets();
    quality = level;
    CreateTargets();
}

void Graphics::ApplyFrameTarget() {
    if (sceneTarget) {
        SDL_SetRenderTarget(renderer, sceneTarget);
        targetScaleX = static_cast<float>(sceneWidth) / width;
        targetScaleY = static_cast<float>(sceneHeight) / height;
    } else {
        SDL_SetRenderTarget(renderer, screenTarget);
        targetScaleX = targetScaleY = 1.0f;
    }
    SDL_RenderSetScale(renderer, targetScaleX, targetScaleY);
}

void Graphics::SkipFrame() {
    if (inFrame) EndFrame();
    frameRequested = false;
    skipped = true;
    ++skippedFrames;
}

void Graphics::SetPreparedLimit(size_t bytes) {
    preparedLimit = bytes;
    DropPrepared(true);
}

void Graphics::SetPlainDrawing(bool plain) {
    FlushScaled();
    plainDrawing = plain;
    DropPrepared(true);
}

Graphics::PreparedKey Graphics::MakePreparedKey(const Texture& texture, const SDL_Rect& src, int w, int h, int flip,
                                                Color color) const {
    const SDL_Color c = ToSdl(color);
    PreparedKey key;
    key.serial = texture.Serial();
    key.version = texture.Version();
    key.sourceX = src.x;
    key.sourceY = src.y;
    key.sourceWidth = src.w;
    key.sourceHeight = src.h;
    key.width = w;
    key.height = h;
    key.flip = flip;
    key.rgba = (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) |
               (static_cast<uint32_t>(c.b) << 8) | c.a;
    key.smooth = SmoothFiltering() && texture.filterMode == Texture::FilterMode::Bilinear;
    return key;
}

void Graphics::DropPrepared(bool all) {
    if (all && scratchCopy) {
        SDL_DestroyTexture(scratchCopy);
        scratchCopy = nullptr;
        scratchCopyWidth = scratchCopyHeight = 0;
    }
    if (all) std::vector<uint32_t>().swap(scratchPixels);
    if (all) pixelPool.clear();
    for (size_t i = 0; i < prepared.size();) {
        Prepared& p = prepared[i];
        const bool stale = p.lastFrame + preparedKeptFrames < frameNumber;
        if (!all && !stale) {
            ++i;
            continue;
        }
        preparedBytes -= p.bytes;
        KeepPixels(std::move(p.pixels));
        p = std::move(prepared.back());
        prepared.pop_back();
    }
}

bool Graphics::DrawPrepared(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, Color color,
                            const SDL_FRect& bounds) {
    FlushScaled();
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) return false;
    // The whole pixels the plain way covers (SnapToPixels).
    const int x0 = static_cast<int>(std::round(static_cast<double>(dst.x)));
    const int x1 = static_cast<int>(std::round(static_cast<double>(dst.x) + dst.w));
    const int y0 = static_cast<int>(std::round(static_cast<double>(dst.y)));
    const int y1 = static_cast<int>(std::round(static_cast<double>(dst.y) + dst.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return false;
    const SDL_Color c = ToSdl(color);
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (!tinted && flip == SDL_FLIP_NONE && w == src.w && h == src.h) return false;  // a straight copy already
    if (static_cast<int64_t>(w) * h * 2 > static_cast<int64_t>(width) * height * 3) return false;
    // The copy's pixels, kept once the last frame drew it too (a copy that changes every frame is never kept), else
    // scaled straight into the screen for this draw alone: the same pixels either way, so what a frame shows does
    // not depend on the frames drawn before it. Blended (or, opaque, copied) row by row into the screen.
    const PreparedKey key = MakePreparedKey(texture, src, w, h, flip, color);
    const Prepared* kept = KeptCopy(texture, key);
    const int left = std::max({x0, static_cast<int>(bounds.x), 0});
    const int right = std::min({x1, static_cast<int>(bounds.x + bounds.w), width});
    const int top = std::max({y0, static_cast<int>(bounds.y), 0});
    const int bottom = std::min({y1, static_cast<int>(bounds.y + bounds.h), height});
    const uint32_t* pixels = kept ? kept->pixels.data() : nullptr;
    if (!kept) {
        SpanScaler::Source from;
        SpanScaler::Style style;
        if (ScalerSource(texture, key, from, style)) {
            if (right <= left || bottom <= top) return true;
            SDL_RenderFlush(renderer);
            scaler.Draw(from, {x0, y0, x1, y1}, {left, top, right, bottom}, style,
                        {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4});
            return true;
        }
        pixels = CopyForOneDraw(texture, key);
        if (!pixels) return false;
    }
    if (right <= left || bottom <= top) return true;
    SDL_RenderFlush(renderer);
    const bool opaque = texture.IsOpaque() && c.a == 255;
    const int stride = w + 2;  // inside a one-pixel clear border
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    if (kept && kept->uniform && (kept->uniformColour >> 24) == 0) return true;  // blending clear leaves the screen
    if (kept && kept->uniform && (kept->uniformColour >> 24) == 0xffu) {
        // Blending an opaque pixel writes it: the copy's one colour filled in.
        for (int y = top; y < bottom; ++y) {
            auto* to = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
            std::fill_n(to, right - left, kept->uniformColour);
        }
        return true;
    }
    for (int y = top; y < bottom; ++y) {
        const uint32_t* from = pixels + static_cast<ptrdiff_t>(y - y0 + 1) * stride + 1 + (left - x0);
        auto* to = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
        if (opaque) {
            std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
        } else {
            SpanScaler::BlendRow(from, to, right - left);
        }
    }
    return true;
}

bool Graphics::RenderPrepared(SDL_Texture* target, Texture& texture, const PreparedKey& key) {
    SDL_Texture* handle = texture.Acquire(renderer, rendererId, SmoothFiltering());
    if (!handle) return false;
    // Drawn by the renderer itself the way the plain path draws it, blending nothing: the copy's top-left
    // width x height pixels (each one written) hold the scaled, tinted picture with its own coverage.
    SDL_SetRenderTarget(renderer, target);  // the screen's clip, viewport and scale come back with it below
    SDL_SetTextureColorMod(handle, key.rgba >> 24, (key.rgba >> 16) & 0xff, (key.rgba >> 8) & 0xff);
    SDL_SetTextureAlphaMod(handle, key.rgba & 0xff);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    const SDL_Rect src{key.sourceX, key.sourceY, key.sourceWidth, key.sourceHeight};
    const SDL_Rect all{0, 0, key.width, key.height};
    if (key.flip == SDL_FLIP_NONE) {
        SDL_RenderCopy(renderer, handle, &src, &all);
    } else {
        SDL_RenderCopyEx(renderer, handle, &src, &all, 0.0, nullptr, static_cast<SDL_RendererFlip>(key.flip));
    }
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

bool Graphics::ScalerSource(Texture& texture, const PreparedKey& key, SpanScaler::Source& source,
                            SpanScaler::Style& style) {
    if (key.sourceX < 0 || key.sourceY < 0 || key.sourceWidth <= 0 || key.sourceHeight <= 0 ||
        key.sourceX + key.sourceWidth > texture.Width() || key.sourceY + key.sourceHeight > texture.Height()) {
        return false;
    }
    int pitch = 0;
    const uint32_t* pixels = texture.RendererPixels(renderer, rendererId, SmoothFiltering(), pitch);
    if (!pixels) return false;
    source = {pixels, pitch, key.sourceX, key.sourceY, key.sourceWidth, key.sourceHeight};
    style.flipX = (key.flip & SDL_FLIP_HORIZONTAL) != 0;
    style.flipY = (key.flip & SDL_FLIP_VERTICAL) != 0;
    style.smooth = key.smooth;
    style.rgba = key.rgba;
    style.opaque = texture.IsOpaque();
    return true;
}

bool Graphics::MakeCopy(Texture& texture, const PreparedKey& key, uint32_t* bordered) {
    const int w = key.width, h = key.height, stride = w + 2;
    // The border cleared; the pixels inside are written over.
    std::fill_n(bordered, stride, 0u);
    std::fill_n(bordered + static_cast<ptrdiff_t>(h + 1) * stride, stride, 0u);
    for (int row = 1; row <= h; ++row) {
        bordered[static_cast<ptrdiff_t>(row) * stride] = 0u;
        bordered[static_cast<ptrdiff_t>(row) * stride + w + 1] = 0u;
    }
    SpanScaler::Source source;
    SpanScaler::Style style;
    if (ScalerSource(texture, key, source, style)) {
        // Scaled from the picture's pixels as a straight draw of it would be (DrawPrepared draws those copies that
        // are not kept straight into the screen): a kept copy shows the pixels of its first frame.
        const SpanScaler::Box all{0, 0, w, h};
        scaler.Write(source, all, all, style, {bordered + stride + 1, stride});
        return true;
    }
    // A picture whose pixels cannot be read here: drawn by the renderer, then read back.
    if (w > scratchCopyWidth || h > scratchCopyHeight) {
        if (scratchCopy) SDL_DestroyTexture(scratchCopy);
        scratchCopyWidth = std::max(w, scratchCopyWidth);
        scratchCopyHeight = std::max(h, scratchCopyHeight);
        scratchCopy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scratchCopyWidth,
                                        scratchCopyHeight);
        if (!scratchCopy) {
            scratchCopyWidth = scratchCopyHeight = 0;
            return false;
        }
    }
    if (!RenderPrepared(scratchCopy, texture, key)) return false;
    SDL_SetRenderTarget(renderer, scratchCopy);
    const SDL_Rect rect{0, 0, w, h};
    const int read = SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, bordered + stride + 1, stride * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return read == 0;
}

Graphics::Prepared* Graphics::KeptCopy(Texture& texture, const PreparedKey& key) {
    Prepared* found = nullptr;
    for (Prepared& p : prepared) {
        if (p.key == key) {
            found = &p;
            break;
        }
    }
    if (!found) {
        // Seen once: kept should the next frame draw it too.
        if (prepared.capacity() < maxPrepared) prepared.reserve(maxPrepared);
        if (prepared.size() < maxPrepared) prepared.push_back({key, {}, frameNumber, 0});
        return nullptr;
    }
    if (!found->pixels.empty()) {
        found->lastFrame = frameNumber;
        return found;
    }
    const size_t held = static_cast<size_t>(key.width + 2) * (key.height + 2) + ReachEntries(key.height);
    // Drawn by one of the last few frames, or already by this one (a text's outline draws its picture eight times).
    const bool drawnLately = found->lastFrame >= frameNumber - preparedKeptFrames;
    found->lastFrame = frameNumber;
    if (!drawnLately || preparedBytes + held * 4 > preparedLimit) return nullptr;
    found->pixels = PooledPixels(held);  // the pixels, then room for their reach
    if (!MakeCopy(texture, key, found->pixels.data())) {
        KeepPixels(std::move(found->pixels));
        found->pixels = {};
        return nullptr;
    }
    found->bytes = held * 4;
    preparedBytes += found->bytes;
    found->reachKnown = false;
    // A copy of one colour throughout (a popup's middle, stretched) is filled rather than copied.
    const int stride = key.width + 2;
    const uint32_t* inside = found->pixels.data() + stride + 1;
    found->uniformColour = inside[0];
    found->uniform = true;
    for (int row = 0; row < key.height && found->uniform; ++row) {
        const uint32_t* line = inside + static_cast<ptrdiff_t>(row) * stride;
        found->uniform = std::all_of(line, line + key.width, [&](uint32_t p) { return p == found->uniformColour; });
    }
    return found;
}

const uint32_t* Graphics::TurnedPixels(Texture& texture, const PreparedKey& key, Prepared** kept) {
    Prepared* copy = KeptCopy(texture, key);
    if (kept) *kept = copy;
    return copy ? copy->pixels.data() : CopyForOneDraw(texture, key);
}

const uint32_t* Graphics::CopyForOneDraw(Texture& texture, const PreparedKey& key) {
    const size_t count = static_cast<size_t>(key.width + 2) * (key.height + 2);
    if (scratchPixels.size() < count) scratchPixels.resize(count);
    return MakeCopy(texture, key, scratchPixels.data()) ? scratchPixels.data() : nullptr;
}

const int32_t* Graphics::TurnedReach(Prepared& copy) {
    const int w = copy.key.width, h = copy.key.height, stride = w + 2;
    auto* reach = reinterpret_cast<int32_t*>(copy.pixels.data() + static_cast<size_t>(stride) * (h + 2));
    if (copy.reachKnown) return reach;
    // For rows r and r + 1 of the bordered copy together: the first and the last column of a pixel that is not
    // clear (none: first > last). The border rows are clear.
    int previousFirst = stride, previousLast = -1;
    for (int r = 1; r <= h + 1; ++r) {
        int first = stride, last = -1;
        if (r <= h) {
            const uint32_t* line = copy.pixels.data() + static_cast<ptrdiff_t>(r) * stride;
            for (int x = 1; x <= w; ++x) {
                if (line[x] != 0) {
                    first = std::min(first, x);
                    last = x;
                }
            }
        }
        reach[(r - 1) * 2] = std::min(previousFirst, first);
        reach[(r - 1) * 2 + 1] = std::max(previousLast, last);
        previousFirst = first;
        previousLast = last;
    }
    copy.reachKnown = true;
    return reach;
}

void Graphics::Preload(const std::vector<Texture*>& textures) {
    if (!renderer) return;
    std::vector<Texture*> missing;
    for (Texture* texture : textures) {
        if (texture && !texture->OnRenderer(rendererId)) missing.push_back(texture);
    }
    if (missing.empty()) return;
    Texture::DecodeAhead(missing, preloadThreads, {}, renderer, rendererId);
    for (Texture* texture : missing) texture->Acquire(renderer, rendererId, SmoothFiltering());
}

void Graphics::KeepPixels(std::vector<uint32_t> pixels) {
    if (pixels.capacity() == 0) return;
    size_t pooled = 0;
    for (const std::vector<uint32_t>& p : pixelPool) pooled += p.capacity() * 4;
    if (pooled + pixels.capacity() * 4 > maxPooledPixelBytes) return;
    if (pixelPool.capacity() < maxPrepared) pixelPool.reserve(maxPrepared);
    if (pixelPool.size() < maxPrepared) pixelPool.push_back(std::move(pixels));
}

std::vector<uint32_t> Graphics::PooledPixels(size_t count) {
    size_t best = pixelPool.size();
    for (size_t i = 0; i < pixelPool.size(); ++i) {
        const size_t capacity = pixelPool[i].capacity();
        if (capacity >= count && (best == pixelPool.size() || capacity < pixelPool[best].capacity())) best = i;
    }
    std::vector<uint32_t> pixels;
    if (best < pixelPool.size()) {
        pixels = std::move(pixelPool[best]);
        pixelPool[best] = std::move(pixelPool.back());
        pixelPool.pop_back();
    } else {
        pixels.reserve(count + count / 8);  // room for a slightly larger size of the same picture later
    }
    pixels.resize(count);
    return pixels;
}

bool Graphics::DrawTurned(Texture& texture, const SDL_Rect& src, const double xs[4], const double ys[4], Color color,
                          const SDL_FRect& bounds) {
    FlushScaled();
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) return false;
    const double lx = std::hypot(xs[1] - xs[0], ys[1] - ys[0]), ly = std::hypot(xs[0] - xs[3], ys[0] - ys[3]);
    const int w = static_cast<int>(std::lround(lx)), h = static_cast<int>(std::lround(ly));
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > static_cast<int64_t>(width) * height) return false;
    const PreparedKey key = MakePreparedKey(texture, src, w, h, 0, color);
    Prepared* kept = nullptr;
    const uint32_t* pixels = TurnedPixels(texture, key, &kept);
    if (!pixels) return false;
    const int32_t* reach = kept ? TurnedReach(*kept) : nullptr;  // a copy made for this draw alone goes without
    const int stride = w + 2;

    // A screen point q lands on the copy at u = (q - topLeft) . across, v = (q - topLeft) . down (copy pixels),
    // the copy's pixel centres at whole numbers + 0.5; the corners give the mirroring as well as the turn.
    const double ux = (xs[1] - xs[0]) / lx * (w / lx), uy = (ys[1] - ys[0]) / lx * (w / lx);
    const double vx = (xs[0] - xs[3]) / ly * (h / ly), vy = (ys[0] - ys[3]) / ly * (h / ly);
    const int left = std::max(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), static_cast<int>(bounds.x));
    const int right = std::min(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), static_cast<int>(bounds.x + bounds.w));
    const int top = std::max(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), static_cast<int>(bounds.y));
    const int bottom = std::min(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), static_cast<int>(bounds.y + bounds.h));
    if (right <= left || bottom <= top) return true;
    SDL_RenderFlush(renderer);
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    constexpr double one = 65536.0;
    const int64_t dsu = static_cast<int64_t>(ux * one), dsv = static_cast<int64_t>(vx * one);
    for (int y = top; y < bottom; ++y) {
        const double qy = y + 0.5 - ys[3];
        // Sample position (in the bordered copy, pixel centres at whole numbers) along the row: s = s0 + x * ds.
        const double su0 = (left + 0.5 - xs[3]) * ux + qy * uy + 0.5, sv0 = (left + 0.5 - xs[3]) * vx + qy * vy + 0.5;
        // Columns whose sample lies inside the bordered copy (0 < s < size - 1 on both axes).
        double from = 0.0, to = right - left;
        auto limit = [&](double s0, double ds, double size) {
            const double lo = 0.0, hi = size - 1.0;
            if (std::fabs(ds) < 1e-12) {
                if (s0 <= lo || s0 >= hi) to = -1.0;
                return;
            }
            double a = (lo - s0) / ds, b = (hi - s0) / ds;
            if (a > b) std::swap(a, b);
            from = std::max(from, a);
            to = std::min(to, b);
        };
        limit(su0, ux, w + 2.0);
        limit(sv0, vx, h + 2.0);
        int first = static_cast<int>(std::ceil(from)), last = std::min(static_cast<int>(std::floor(to)), right - left - 1);
        if (last < first) continue;
        // Samples in 16.16 fixed point, stepped along the row. The run's ends move in to samples whose four pixels
        // lie in the copy (the steps may stray a little past its edge) and, for a kept copy, touch its reach (a
        // round picture turned leaves the corners of its square out); then no sample in between needs a check.
        const int64_t suFirst = static_cast<int64_t>((su0 + first * ux) * one);
        const int64_t svFirst = static_cast<int64_t>((sv0 + first * vx) * one);
        const int firstColumn = first;
        auto touches = [&](int x) {
            const int64_t iu = (suFirst + (x - firstColumn) * dsu) >> 16, iv = (svFirst + (x - firstColumn) * dsv) >> 16;
            if (iu < 0 || iu > w || iv < 0 || iv > h) return false;
            return !reach || (iu + 1 >= reach[iv * 2] && iu <= reach[iv * 2 + 1]);
        };
        while (first <= last && !touches(first)) ++first;
        while (last >= first && !touches(last)) --last;
        if (last < first) continue;
        auto* row = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
        SpanScaler::BlendTurnedRow(pixels, stride, suFirst + (first - firstColumn) * dsu,
                                   svFirst + (first - firstColumn) * dsv, dsu, dsv, last - first + 1, row + first);
    }
    return true;
}

void Graphics::BeginFrame(Color clearColor) {
    frameRequested = false;
    skipped = false;
    if (!EnsureRenderer()) return;
    WaitForScreen();
    ++frameNumber;
    ApplyFrameTarget();
    SDL_RenderSetClipRect(renderer, nullptr);
    clipping = false;
    pendingClear = clearColor;
    clearPending = true;
    veil.Drop();
    drawCalls = 0;
    inFrame = true;
    // The fast way clears when the first draw leaves some of the screen showing.
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) ResolveClear(false);
}

void Graphics::ResolveClear(bool hidden) {
    if (!clearPending) return;
    clearPending = false;
    if (hidden) return;
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    const SDL_Color c = ToSdl(pendingClear);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer);
    if (clipped) SDL_RenderSetClipRect(renderer, &clip);
}

bool Graphics::VeilsLater() const {
    return !plainDrawing && surface && targetScaleX == 1.0f && targetScaleY == 1.0f;
}

ScreenVeil::Target Graphics::VeilTarget() const {
    return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, width, height};
}

void Graphics::RevealVeil(const Vector2* points, int count) {
    if (!veil.Pending()) return;
    float left = points[0].x, right = left, low = points[0].y, high = low;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        low = std::min(low, points[i].y);
        high = std::max(high, points[i].y);
    }
    // A pixel of room on every side: smooth sampling and the rounding of edges onto whole pixels.
    const ScreenVeil::Box area{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(ToSdlY(high))) - 1,
                               static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(ToSdlY(low))) + 1};
    SDL_RenderFlush(renderer);
    veil.Reveal(area, VeilTarget());
}

void Graphics::EndFrame() {
    if (!renderer || !inFrame) return;
    FlushScaled();
    ResolveClear(false);
    if (veil.Pending()) {
        SDL_RenderFlush(renderer);
        veil.Finish(VeilTarget());
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    clipping = false;
    if (sceneTarget) {
        SDL_SetRenderTarget(renderer, screenTarget);
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderCopy(renderer, sceneTarget, nullptr, nullptr);
    }
    SDL_RenderFlush(renderer);
    inFrame = false;
    DropPrepared(false);
}

SDL_Texture* Graphics::Prepare(Texture& texture, Color color) {
    FlushScaled();
    SDL_Texture* handle = texture.Acquire(renderer, rendererId, SmoothFiltering());
    if (!handle) return nullptr;
    SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    // An opaque picture drawn opaque needs no blending (the software renderer then copies rows straight).
    SDL_SetTextureBlendMode(handle, texture.IsOpaque() && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return handle;
}

void Graphics::DrawQuad(Texture& texture, const Rect& source, const Vector2 corners[4], Color color) {
    if (!renderer || color.a <= 0.0f || source.width <= 0 || source.height <= 0) return;
    RevealVeil(corners, 4);
    // To SDL's frame (origin top-left, y down).
    const double x0 = corners[0].x, y0 = ToSdlY(corners[0].y);
    const double x1 = corners[1].x, y1 = ToSdlY(corners[1].y);
    const double x3 = corners[3].x, y3 = ToSdlY(corners[3].y);
    const double exX = x1 - x0, exY = y1 - y0;  // along the region's x
    const double eyX = x3 - x0, eyY = y3 - y0;  // along the region's y, towards its top
    const double lx = std::hypot(exX, exY), ly = std::hypot(eyX, eyY);
    if (lx < 1e-6 || ly < 1e-6) return;
    const double dot = exX * eyX + exY * eyY;
    ++drawCalls;
    if (std::fabs(dot) > 1e-3 * lx * ly) {
        // Sheared by the parents' scales: two textured triangles.
        --drawCalls;
        DrawQuadAsTriangles(texture, source, corners, color);
        return;
    }
    const double cross = exX * eyY - exY * eyX;  // negative for an upright region
    int flip = cross > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    double angle = std::atan2(exY, exX) * 180.0 / M_PI;
    if (std::fabs(angle) < angleEpsilon) angle = 0.0;
    if (std::fabs(std::fabs(angle) - 180.0) < angleEpsilon) {
        // A half turn is both flips: keeps the fast unrotated path.
        angle = 0.0;
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    const double cx = (x1 + x3) * 0.5, cy = (y1 + y3) * 0.5;
    SDL_FRect dst{static_cast<float>(cx - lx * 0.5), static_cast<float>(cy - ly * 0.5), static_cast<float>(lx),
                  static_cast<float>(ly)};
    SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                 static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    const SDL_FRect bounds = clipping ? SDL_FRect{clipBounds.x, clipBounds.y, clipBounds.width, clipBounds.height}
                                      : SDL_FRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    if (angle != 0.0) {
        // A turned quad reaching outside the visible area: triangles, which the renderer cuts to what is seen
        // (the software renderer would first turn the whole picture in memory).
        const double xs[4] = {x0, x1, corners[2].x, x3};
        const double ys[4] = {y0, y1, ToSdlY(corners[2].y), y3};
        const double left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
        const double top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
        if (right <= bounds.x || left >= bounds.x + bounds.w || bottom <= bounds.y || top >= bounds.y + bounds.h) {
            --drawCalls;
            return;
        }
        if (software) {
            ResolveClear(false);
            if (DrawTurned(texture, src, xs, ys, color, bounds)) return;
        }
        if (left < bounds.x || right > bounds.x + bounds.w || top < bounds.y || bottom > bounds.y + bounds.h) {
            --drawCalls;
            DrawQuadAsTriangles(texture, source, corners, color);
            return;
        }
        ResolveClear(false);
        SDL_Texture* handle = Prepare(texture, color);
        if (handle) SDL_RenderCopyExF(renderer, handle, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Upright. The GPU cuts to the screen itself. The software renderer would scale a copy that reaches past
    // the screen's edge through a temporary picture of the whole copy (a background far larger than the screen
    // would cost its whole size): it gets only the visible part, as whole source pixels inside the screen plus
    // the partly visible edge pixels squeezed to their visible part (one source pixel looks the same squeezed).
    // An opaque copy over the whole screen hides the clear.
    const bool coversScreen = !clipping && dst.x <= 0.0f && dst.y <= 0.0f && dst.x + dst.w >= static_cast<float>(width) &&
                              dst.y + dst.h >= static_cast<float>(height);
    ResolveClear(coversScreen && texture.IsOpaque() && ToSdl(color).a == 255);
    // The fast way: a copy seen whole, or small, is prepared whole (and cut to what is seen); a large one partly
    // seen, in tiles, of which only those seen are prepared (the same tiles whichever part the screen shows).
    if (software) {
        const bool seenWhole = dst.x >= bounds.x && dst.y >= bounds.y && dst.x + dst.w <= bounds.x + bounds.w &&
                               dst.y + dst.h <= bounds.y + bounds.h;
        const bool small = static_cast<double>(dst.w) * dst.h * 4.0 <= static_cast<double>(width) * height;
        if ((seenWhole || small) && DrawPrepared(texture, src, dst, flip, color, bounds)) return;
        if (DrawScaled(texture, src, dst, flip, color, bounds)) return;
        if (flip == SDL_FLIP_NONE && DrawTiled(texture, src, dst, color, bounds)) return;
    }
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    Span columns[3], rows[3];
    int columnCount = 1, rowCount = 1;
    if (software) {
        columnCount = VisibleSpans(src.x, src.w, dst.x, dst.w, bounds.x, bounds.x + bounds.w, flipX, columns);
        rowCount = VisibleSpans(src.y, src.h, dst.y, dst.h, bounds.y, bounds.y + bounds.h, flipY, rows);
        if (columnCount == 0 || rowCount == 0) {
            --drawCalls;
            return;
        }
    } else {
        columns[0] = {src.x, src.w, dst.x, dst.w};
        rows[0] = {src.y, src.h, dst.y, dst.h};
    }
    SDL_Texture* handle = nullptr;
    for (int j = 0; j < rowCount; ++j) {
        for (int i = 0; i < columnCount; ++i) {
            const SDL_Rect part{columns[i].sourceStart, rows[j].sourceStart, columns[i].sourceLength, rows[j].sourceLength};
            SDL_FRect to{columns[i].start, rows[j].start, columns[i].length, rows[j].length};
            if (software && DrawPrepared(texture, part, to, flip, color, bounds)) continue;
            if (!handle) handle = Prepare(texture, color);
            if (!handle) return;
            SnapToPixels(to.x, to.w, targetScaleX);
            SnapToPixels(to.y, to.h, targetScaleY);
            if (to.w <= 0.0f || to.h <= 0.0f) continue;
            if (flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer, handle, &part, &to);
            } else {
                SDL_RenderCopyExF(renderer, handle, &part, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
}

bool Graphics::DrawTiled(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, Color color, const SDL_FRect& bounds) {
    FlushScaled();
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) return false;
    const double kx = static_cast<double>(dst.w) / src.w, ky = static_cast<double>(dst.h) / src.h;
    const bool tinted = ToSdl(color).r != 255 || ToSdl(color).g != 255 || ToSdl(color).b != 255 || ToSdl(color).a != 255;
    if (std::fabs(kx - 1.0) < 0.01 && std::fabs(ky - 1.0) < 0.01 && !tinted) return false;  // a straight copy
    // Tiles of about tileScreenPixels on the screen, each prepared with one more source pixel on every side (so
    // its smooth edges blend with its neighbours' pixels, as one copy would) and drawn without that margin.
    constexpr double tileScreenPixels = 384.0;
    const int tileWidth = std::max(1, static_cast<int>(std::ceil(tileScreenPixels / kx)));
    const int tileHeight = std::max(1, static_cast<int>(std::ceil(tileScreenPixels / ky)));
    // A tile with its margin must be small enough to prepare (a picture of a few huge pixels is drawn plainly).
    if ((tileWidth + 2) * kx * (tileHeight + 2) * ky * 2.0 > static_cast<double>(width) * height * 3.0) return false;
    const double left = std::max<double>(bounds.x, dst.x), right = std::min<double>(bounds.x + bounds.w, dst.x + dst.w);
    const double top = std::max<double>(bounds.y, dst.y), bottom = std::min<double>(bounds.y + bounds.h, dst.y + dst.h);
    if (right <= left || bottom <= top) return true;
    const int firstColumn = static_cast<int>(std::floor((left - dst.x) / kx)) / tileWidth;
    const int lastColumn = std::min(src.w - 1, static_cast<int>(std::floor((right - dst.x) / kx))) / tileWidth;
    const int firstRow = static_cast<int>(std::floor((top - dst.y) / ky)) / tileHeight;
    const int lastRow = std::min(src.h - 1, static_cast<int>(std::floor((bottom - dst.y) / ky))) / tileHeight;
    auto edge = [](double start, double scale, int offset) { return static_cast<float>(std::round(start + offset * scale)); };
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y0 = row * tileHeight, y1 = std::min(src.h, y0 + tileHeight);
        const int ey0 = std::max(0, y0 - 1), ey1 = std::min(src.h, y1 + 1);
        const float tileTop = std::max(edge(dst.y, ky, y0), bounds.y);
        const float tileBottom = std::min(edge(dst.y, ky, y1), bounds.y + bounds.h);
        if (tileBottom <= tileTop) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int x0 = column * tileWidth, x1 = std::min(src.w, x0 + tileWidth);
            const int ex0 = std::max(0, x0 - 1), ex1 = std::min(src.w, x1 + 1);
            const float tileLeft = std::max(edge(dst.x, kx, x0), bounds.x);
            const float tileRight = std::min(edge(dst.x, kx, x1), bounds.x + bounds.w);
            if (tileRight <= tileLeft) continue;
            const SDL_Rect part{src.x + ex0, src.y + ey0, ex1 - ex0, ey1 - ey0};
            const SDL_FRect to{static_cast<float>(dst.x + ex0 * kx), static_cast<float>(dst.y + ey0 * ky),
                               static_cast<float>((ex1 - ex0) * kx), static_cast<float>((ey1 - ey0) * ky)};
            const SDL_FRect shown{tileLeft, tileTop, tileRight - tileLeft, tileBottom - tileTop};
            DrawPrepared(texture, part, to, SDL_FLIP_NONE, color, shown);
        }
    }
    return true;
}

bool Graphics::DrawScaled(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, Color color,
                          const SDL_FRect& bounds) {
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > texture.Width() ||
        src.y + src.h > texture.Height()) {
        return false;
    }
    int pitch = 0;
    const uint32_t* pixels = texture.RendererPixels(renderer, rendererId, SmoothFiltering(), pitch);
    if (!pixels) return false;
    // The whole pixels the plain way covers (SnapToPixels), cut to the bounds and the screen.
    const SpanScaler::Box to{static_cast<int>(std::round(static_cast<double>(dst.x))),
                             static_cast<int>(std::round(static_cast<double>(dst.y))),
                             static_cast<int>(std::round(static_cast<double>(dst.x) + dst.w)),
                             static_cast<int>(std::round(static_cast<double>(dst.y) + dst.h))};
    const SpanScaler::Box clip{std::max(0, static_cast<int>(bounds.x)), std::max(0, static_cast<int>(bounds.y)),
                               std::min(width, static_cast<int>(bounds.x + bounds.w)),
                               std::min(height, static_cast<int>(bounds.y + bounds.h))};
    SpanScaler::Style style;
    style.flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    style.flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    style.smooth = SmoothFiltering() && texture.filterMode == Texture::FilterMode::Bilinear;
    const SDL_Color c = ToSdl(color);
    style.rgba = (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) |
                 (static_cast<uint32_t>(c.b) << 8) | c.a;
    style.opaque = texture.IsOpaque();
    HoldScaled({{pixels, pitch, src.x, src.y, src.w, src.h}, to, clip, style, texture.Serial(), texture.Version()});
    return true;
}

void Graphics::HoldScaled(const ScaledDraw& next) {
    if (holdingScaled) {
        const int left = std::max(heldScaled.to.left, heldScaled.clip.left);
        const int right = std::min(heldScaled.to.right, heldScaled.clip.right);
        int from = 0, to = 0;
        OpaqueRows(next, left, right, from, to);
        DrawScaledRows(heldScaled, from, to);
    }
    heldScaled = next;
    holdingScaled = true;
}

void Graphics::FlushScaled() {
    if (!holdingScaled) return;
    holdingScaled = false;
    DrawScaledRows(heldScaled, 0, 0);
}

void Graphics::DrawScaledRows(const ScaledDraw& draw, int hiddenFrom, int hiddenTo) {
    SDL_RenderFlush(renderer);  // what the renderer still holds lands first
    const SpanScaler::Target target{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4};
    if (hiddenTo <= hiddenFrom) {
        scaler.Draw(draw.source, draw.to, draw.clip, draw.style, target);
        return;
    }
    SpanScaler::Box above = draw.clip, below = draw.clip;
    above.bottom = std::min(above.bottom, hiddenFrom);
    below.top = std::max(below.top, hiddenTo);
    scaler.Draw(draw.source, draw.to, above, draw.style, target);
    scaler.Draw(draw.source, draw.to, below, draw.style, target);
}

void Graphics::OpaqueRows(const ScaledDraw& draw, int left, int right, int& from, int& to) {
    from = to = 0;
    const SpanScaler::Source& s = draw.source;
    const int top = std::max(draw.to.top, draw.clip.top), bottom = std::min(draw.to.bottom, draw.clip.bottom);
    if ((draw.style.rgba & 0xffu) != 0xffu || bottom <= top || std::max(draw.to.left, draw.clip.left) > left ||
        std::min(draw.to.right, draw.clip.right) < right) {
        return;
    }
    OpaqueBand* band = nullptr;
    for (OpaqueBand& b : opaqueBands) {
        if (b.serial == draw.serial && b.version == draw.version && b.x == s.x && b.y == s.y && b.width == s.width &&
            b.height == s.height) {
            band = &b;
            break;
        }
    }
    if (!band) {
        // Found once per picture region: the rows scanned until their first pixel that is not opaque.
        constexpr size_t bandsKept = 16;
        if (opaqueBands.capacity() < bandsKept) opaqueBands.reserve(bandsKept);
        OpaqueBand found{draw.serial, draw.version, s.x, s.y, s.width, s.height, 0, 0};
        int runStart = -1;
        for (int row = 0; row <= s.height; ++row) {
            bool opaque = row < s.height;
            const uint32_t* line = s.pixels + static_cast<ptrdiff_t>(s.y + row) * s.pitch + s.x;
            for (int column = 0; opaque && column < s.width; ++column) opaque = (line[column] >> 24) == 0xffu;
            if (opaque && runStart < 0) runStart = row;
            if (!opaque && runStart >= 0) {
                if (row - runStart > found.last - found.first) {
                    found.first = s.y + runStart;
                    found.last = s.y + row;
                }
                runStart = -1;
            }
        }
        if (opaqueBands.size() < bandsKept) {
            opaqueBands.push_back(found);
            band = &opaqueBands.back();
        } else {
            band = &opaqueBands[nextOpaqueBand];
            *band = found;
            nextOpaqueBand = (nextOpaqueBand + 1) % bandsKept;
        }
    }
    if (band->last <= band->first) return;
    // The screen rows whose samples all lie in the band: one run, the sampling going one way down the screen.
    for (int y = top; y < bottom; ++y) {
        int first = 0, second = 0;
        SpanScaler::SampledRows(s, draw.to, draw.style, y, first, second);
        const bool covered = std::min(first, second) >= band->first && std::max(first, second) < band->last;
        if (covered && from == to) from = y;
        if (covered) to = y + 1;
        if (!covered && to > from) break;
    }
}

int Graphics::VisibleSpans(int sourceStart, int sourceLength, float start, float length, float visibleFrom,
                           float visibleTo, bool flipped, Span spans[3]) {
    if (sourceLength <= 0 || length <= 0.0f) return 0;
    const float from = std::max(start, visibleFrom), to = std::min(start + length, visibleTo);
    if (to <= from) return 0;
    if (from <= start + 0.01f && to >= start + length - 0.01f) {
        spans[0] = {sourceStart, sourceLength, start, length};
        return 1;
    }
    const double scale = static_cast<double>(length) / sourceLength;  // pixels per source pixel
    // Source pixels counted in drawing order (a flipped copy draws the last source pixel first).
    auto sourceOf = [&](int first, int last) {
        return flipped ? sourceStart + sourceLength - 1 - last : sourceStart + first;
    };
    const double a = (from - start) / scale, b = (to - start) / scale;
    const int firstTouched = std::clamp(static_cast<int>(std::floor(a)), 0, sourceLength - 1);
    const int lastTouched = std::clamp(static_cast<int>(std::ceil(b)) - 1, 0, sourceLength - 1);
    const int firstWhole = static_cast<int>(std::ceil(a - 1e-6));
    const int lastWhole = static_cast<int>(std::floor(b + 1e-6)) - 1;
    int count = 0;
    auto partial = [&](int k, double spanFrom, double spanTo) {
        if (spanTo - spanFrom <= 1e-4) return;
        spans[count++] = {sourceOf(k, k), 1, static_cast<float>(spanFrom), static_cast<float>(spanTo - spanFrom)};
    };
    if (firstWhole > lastWhole) {
        // No source pixel lies wholly inside: at most two partly visible ones.
        if (firstTouched == lastTouched) {
            partial(firstTouched, from, to);
        } else {
            partial(firstTouched, from, start + (firstTouched + 1) * scale);
            partial(lastTouched, start + lastTouched * scale, to);
        }
        return count;
    }
    if (firstTouched < firstWhole) partial(firstTouched, from, start + firstWhole * scale);
    spans[count++] = {sourceOf(firstWhole, lastWhole), lastWhole - firstWhole + 1,
                      static_cast<float>(start + firstWhole * scale),
                      static_cast<float>((lastWhole - firstWhole + 1) * scale)};
    if (lastTouched > lastWhole) partial(lastTouched, start + (lastWhole + 1) * scale, to);
    return count;
}

void Graphics::DrawQuadAsTriangles(Texture& texture, const Rect& source, const Vector2 corners[4], Color color) {
    const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    const float u0 = source.x / tw, u1 = (source.x + source.width) / tw;
    const float v0 = source.y / th, v1 = (source.y + source.height) / th;
    const Vertex quad[6] = {{corners[0], {u0, v1}}, {corners[1], {u1, v1}}, {corners[2], {u1, v0}},
                            {corners[0], {u0, v1}}, {corners[2], {u1, v0}}, {corners[3], {u0, v0}}};
    DrawTriangles(&texture, quad, 6, color);
}

void Graphics::DrawSolidQuad(const Vector2 corners[4], Color color) {
    if (!renderer || color.a <= 0.0f) return;
    FlushScaled();
    const bool axisAligned = std::fabs(corners[0].y - corners[1].y) < 1e-3f &&
                             std::fabs(corners[0].x - corners[3].x) < 1e-3f;
    if (!axisAligned) {
        const Vertex quad[6] = {{corners[0], {}}, {corners[1], {}}, {corners[2], {}},
                                {corners[0], {}}, {corners[2], {}}, {corners[3], {}}};
        DrawTriangles(nullptr, quad, 6, color);
        return;
    }
    ++drawCalls;
    const float left = std::min(corners[0].x, corners[1].x), right = std::max(corners[0].x, corners[1].x);
    const float bottom = std::min(corners[0].y, corners[3].y), top = std::max(corners[0].y, corners[3].y);
    SDL_Color c = ToSdl(color);
    SDL_FRect rect{left, ToSdlY(top), right - left, top - bottom};
    const bool coversScreen = !clipping && rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.w >= static_cast<float>(width) &&
                              rect.y + rect.h >= static_cast<float>(height);
    if (coversScreen && c.a < 255 && VeilsLater()) {
        // A popup's backdrop: put off, and merged with the backdrops above it (ScreenVeil).
        ResolveClear(false);
        SDL_RenderFlush(renderer);
        veil.Add({color.r, color.g, color.b, color.a}, VeilTarget());
        return;
    }
    if (coversScreen && c.a == 255) {
        veil.Drop();  // drawn over whole
    } else {
        RevealVeil(corners, 4);
    }
    ResolveClear(c.a == 255 && coversScreen);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SnapToPixels(rect.x, rect.w, targetScaleX);
    SnapToPixels(rect.y, rect.h, targetScaleY);
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    // An opaque colour is written, not blended (the software renderer then fills rows straight).
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer, &rect);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Graphics::DrawTriangles(Texture* texture, const Vertex* vertices, int count, Color color) {
    if (!renderer || count < 3 || color.a <= 0.0f) return;
    if (veil.Pending()) {
        float left = vertices[0].position.x, right = left, low = vertices[0].position.y, high = low;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, vertices[i].position.x);
            right = std::max(right, vertices[i].position.x);
            low = std::min(low, vertices[i].position.y);
            high = std::max(high, vertices[i].position.y);
        }
        const Vector2 box[4] = {{left, low}, {right, low}, {right, high}, {left, high}};
        RevealVeil(box, 4);
    }
    FlushScaled();
    ResolveClear(false);
    SDL_Texture* handle = nullptr;
    const SDL_Color c = ToSdl(color);
    if (texture) {
        handle = Prepare(*texture, Color::White());
        if (!handle) return;
        // The colour rides on the vertices: an opaque picture drawn translucent still blends.
        if (c.a != 255) SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    }
    ++drawCalls;
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        scratch[i].position = {vertices[i].position.x, ToSdlY(vertices[i].position.y)};
        scratch[i].color = c;
        scratch[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
    }
    SDL_RenderGeometry(renderer, handle, scratch.data(), count, nullptr, 0);
}

void Graphics::DrawFan(Texture& texture, const Rect& source, const Vector2 corners[4], const Vertex* vertices, int count,
                       Color color) {
    if (!renderer || count < 3 || color.a <= 0.0f) return;
    RevealVeil(corners, 4);
    if (software && DrawWedge(texture, source, corners, vertices, count, color)) return;
    DrawTriangles(&texture, vertices, count, color);
}

bool Graphics::DrawWedge(Texture& texture, const Rect& source, const Vector2 corners[4], const Vertex* vertices,
                         int count, Color color) {
    FlushScaled();
    if (plainDrawing || !surface || targetScaleX != 1.0f || targetScaleY != 1.0f) return false;
    constexpr float slack = 1e-3f;
    const float left = corners[0].x, right = corners[1].x, low = corners[0].y, high = corners[3].y;
    const bool upright = std::fabs(corners[1].y - low) < slack && std::fabs(corners[3].x - left) < slack &&
                         std::fabs(corners[2].x - right) < slack && std::fabs(corners[2].y - high) < slack;
    if (!upright || right <= left || high <= low) return false;  // turned or flipped: triangles
    // The whole pixels the quad covers (as DrawPrepared), its upright copy at that size.
    const int x0 = static_cast<int>(std::round(left)), x1 = static_cast<int>(std::round(right));
    const int y0 = static_cast<int>(std::round(ToSdlY(high))), y1 = static_cast<int>(std::round(ToSdlY(low)));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > static_cast<int64_t>(width) * height) return false;
    const SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                       static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    ResolveClear(false);
    const uint32_t* pixels = TurnedPixels(texture, MakePreparedKey(texture, src, w, h, 0, color));
    if (!pixels) return false;
    ++drawCalls;
    // The wedge in SDL's frame: from the centre, the first outer vertex's ray turned through the fan's angle (the
    // sum of its triangles' signed angles) to the last one's.
    const double cx = vertices[0].position.x, cy = ToSdlY(vertices[0].position.y);
    auto ray = [&](int i) { return std::pair<double, double>{vertices[i].position.x - cx, ToSdlY(vertices[i].position.y) - cy}; };
    double turn = 0.0;
    for (int i = 0; i + 2 < count; i += 3) {
        const auto [ax, ay] = ray(i + 1);
        const auto [bx, by] = ray(i + 2);
        turn += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    const double sense = turn < 0.0 ? -1.0 : 1.0, angle = std::fabs(turn);
    const bool whole = angle >= 2.0 * M_PI - 1e-4;
    const auto [sx, sy] = ray(1);
    const auto [ex, ey] = ray(count - 1);
    const SDL_FRect bounds = clipping ? SDL_FRect{clipBounds.x, clipBounds.y, clipBounds.width, clipBounds.height}
                                      : SDL_FRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const int rowFrom = std::max({y0, static_cast<int>(bounds.y), 0});
    const int rowTo = std::min({y1, static_cast<int>(bounds.y + bounds.h), height});
    const int columnFrom = std::max({x0, static_cast<int>(bounds.x), 0});
    const int columnTo = std::min({x1, static_cast<int>(bounds.x + bounds.w), width});
    if (rowTo <= rowFrom || columnTo <= columnFrom) return true;
    SDL_RenderFlush(renderer);
    const int stride = w + 2;  // the copy's pixels sit inside a one-pixel clear border
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    for (int y = rowFrom; y < rowTo; ++y) {
        const double py = y + 0.5 - cy;
        // The columns whose centre lies on the wedge's side of a ray (dx, dy): a + b * (x + 0.5 - cx) >= 0.
        auto side = [&](double dx, double dy, double flipSign, int& from, int& to) {
            const double a = flipSign * sense * dx * py, b = -flipSign * sense * dy;
            from = columnFrom;
            to = columnTo;
            if (std::fabs(b) < 1e-9) {
                if (a < 0.0) to = from;
                return;
            }
            // The column (as a position) where the side changes, kept near the row.
            const double edge = std::clamp(-a / b + cx - 0.5, columnFrom - 1.0, columnTo + 1.0);
            if (b > 0.0) {
                from = std::max(from, static_cast<int>(std::ceil(edge)));
            } else {
                to = std::min(to, static_cast<int>(std::floor(edge)) + 1);
            }
            to = std::max(to, from);
        };
        int spans[2][2] = {{columnFrom, columnTo}, {0, 0}};
        int spanCount = 1;
        if (!whole) {
            int sFrom, sTo, eFrom, eTo;
            side(sx, sy, 1.0, sFrom, sTo);   // past the first ray in the fan's sense
            side(ex, ey, -1.0, eFrom, eTo);  // not yet past the last one
            if (angle <= M_PI) {
                spans[0][0] = std::max(sFrom, eFrom);
                spans[0][1] = std::min(sTo, eTo);
            } else {
                spans[0][0] = sFrom;
                spans[0][1] = sTo;
                spans[1][0] = eFrom;
                spans[1][1] = eTo;
                spanCount = 2;
                if (sFrom == sTo || eFrom == eTo || (eFrom <= sTo && sFrom <= eTo)) {  // one span (or none)
                    spans[0][0] = sFrom == sTo ? eFrom : eFrom == eTo ? sFrom : std::min(sFrom, eFrom);
                    spans[0][1] = sFrom == sTo ? eTo : eFrom == eTo ? sTo : std::max(sTo, eTo);
                    spanCount = 1;
                }
            }
        }
        auto* row = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch);
        const uint32_t* copyRow = pixels + static_cast<ptrdiff_t>(y - y0 + 1) * stride + 1 - x0;
        for (int k = 0; k < spanCount; ++k) {
            if (spans[k][1] > spans[k][0]) {
                SpanScaler::BlendRow(copyRow + spans[k][0], row + spans[k][0], spans[k][1] - spans[k][0]);
            }
        }
    }
    return true;
}

void Graphics::SetClip(const Rect* screenRect) {
    if (!renderer) return;
    if (!screenRect) {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipping = false;
        return;
    }
    const int left = static_cast<int>(std::floor(screenRect->XMin()));
    const int right = static_cast<int>(std::ceil(screenRect->XMax()));
    const int top = static_cast<int>(std::floor(ToSdlY(screenRect->YMax())));
    const int bottom = static_cast<int>(std::ceil(ToSdlY(screenRect->YMin())));
    SDL_Rect rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    if (rect.w == 0 || rect.h == 0) rect = {-2, -2, 1, 1};  // nothing visible, but still clipping
    SDL_RenderSetClipRect(renderer, &rect);
    clipping = true;
    clipBounds = {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                  static_cast<float>(rect.h)};
}

Bitmap Graphics::ReadPixels(int x, int y, int rectWidth, int rectHeight) {
    const int left = std::clamp(x, 0, width), bottom = std::clamp(y, 0, height);
    const int right = std::clamp(x + rectWidth, 0, width), top = std::clamp(y + rectHeight, 0, height);
    Bitmap bitmap(right - left, top - bottom, Bitmap::Format::Rgb24);
    if (bitmap.Empty()) return bitmap;
    if (skipped && drawSkippedFrame) {
        // Nobody asked for this frame in time: draw it now rather than hand out an older one.
        skipped = false;
        drawSkippedFrame();
    }
    if (!EnsureRenderer()) return bitmap;  // a headless screen never drawn reads black
    WaitForScreen();
    if (inFrame) EndFrame();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, screenTarget);
    SDL_Rect rect{left, height - top, bitmap.Width(), bitmap.Height()};
    if (SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGB24, bitmap.Data(), bitmap.Pitch()) != 0) {
        Log::Error(std::string("#Graphics: cannot read the screen: ") + SDL_GetError());
    }
    SDL_SetRenderTarget(renderer, previous);
    return bitmap;
}

void Graphics::DrawableSize(int& drawableWidth, int& drawableHeight) const {
    drawableWidth = drawableHeight = 0;
    if (!window) return;
    if (surface) SDL_GetWindowSizeInPixels(window, &drawableWidth, &drawableHeight);
    else if (renderer) SDL_GetRendererOutputSize(renderer, &drawableWidth, &drawableHeight);
}

Graphics::Viewport Graphics::WindowViewport() const {
    Viewport viewport;
    if (!window || !renderer) return viewport;
    int outputWidth = 0, outputHeight = 0;
    DrawableSize(outputWidth, outputHeight);
    if (outputWidth <= 0 || outputHeight <= 0) return viewport;
    const double scale = std::min(static_cast<double>(outputWidth) / width, static_cast<double>(outputHeight) / height);
    viewport.width = std::max(1, static_cast<int>(std::lround(width * scale)));
    viewport.height = std::max(1, static_cast<int>(std::lround(height * scale)));
    viewport.x = (outputWidth - viewport.width) / 2;
    viewport.y = (outputHeight - viewport.height) / 2;
    return viewport;
}

void Graphics::PresentToWindow() {
    if (!window || !renderer) return;
    WaitForScreen();
    if (inFrame) EndFrame();
    if (surface) {
        PresentSurface();
        return;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const Viewport v = WindowViewport();
    SDL_Rect dst{v.x, v.y, v.width, v.height};
    SDL_RenderCopy(renderer, screenTarget, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

SDL_Surface* Graphics::WindowSurface() {
    SDL_Surface* shown = SDL_GetWindowSurface(window);  // made again by SDL when the window's size changed
    if (!shown) {
        if (!presentFailed) Log::Error(std::string("#Graphics: cannot reach the window's surface: ") + SDL_GetError());
        presentFailed = true;
        return nullptr;
    }
    presentFailed = false;
    return shown;
}

void Graphics::PrepareWindowSurface() {
    if (!window || !surface) return;
    SDL_Surface* shown = WindowSurface();
    if (!shown) return;
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

void Graphics::PresentSurface() {
    SDL_Surface* shown = WindowSurface();
    if (!shown) return;
    const Viewport v = WindowViewport();
    const SDL_Rect dst{v.x, v.y, v.width, v.height};
    // The bars beside the screen (a window of another aspect) are black.
    const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, shown->w, dst.y},
                              {0, dst.y + dst.h, shown->w, shown->h - dst.y - dst.h},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, shown->w - dst.x - dst.w, dst.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(shown, &bar, black);
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    if (dst.w == width && dst.h == height) {
        SDL_Rect at = dst;
        SDL_BlitSurface(surface, nullptr, shown, &at);
    } else {
        // Scaled smoothly; SDL's smooth stretch wants the same pixel format on both sides.
        SDL_Surface* into = shown;
        if (shown->format->format != surface->format->format) {
            if (!presentScaled || presentScaled->w != dst.w || presentScaled->h != dst.h) {
                if (presentScaled) SDL_FreeSurface(presentScaled);
                presentScaled = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, surface->format->format);
                if (!presentScaled) return;
                SDL_SetSurfaceBlendMode(presentScaled, SDL_BLENDMODE_NONE);
            }
            into = presentScaled;
        }
        SDL_Rect at = into == shown ? dst : SDL_Rect{0, 0, dst.w, dst.h};
        if (SDL_SoftStretchLinear(surface, nullptr, into, &at) != 0) SDL_BlitScaled(surface, nullptr, into, &at);
        if (into != shown) {
            at = dst;
            SDL_BlitSurface(into, nullptr, shown, &at);
        }
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace engine
