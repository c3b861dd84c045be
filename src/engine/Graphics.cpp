#include "engine/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ScreenSpans.h"
#include "engine/SdlColor.h"

namespace engine {
namespace {
Graphics* current = nullptr;

constexpr double angleEpsilon = 1e-4;  // degrees
// Threads that decode the pictures of a Preload side by side.
constexpr int preloadThreads = 4;
}  // namespace

Graphics* Graphics::Current() { return current; }
void Graphics::SetCurrent(Graphics* graphics) { current = graphics; }

std::unique_ptr<Graphics> Graphics::CreateHeadless(int width, int height) {
    std::unique_ptr<Graphics> graphics(new Graphics());
    graphics->target.SetSize(width, height);
    // The offscreen screen is made when the first frame is drawn: a run that reads no frame never needs it.
    graphics->headlessPending = true;
    return graphics;
}

bool Graphics::EnsureRenderer() {
    if (target.Renderer() || !headlessPending) return target.Renderer() != nullptr;
    headlessPending = false;
    return target.CreateOnSurface(false);
}

std::unique_ptr<Graphics> Graphics::CreateForWindow(SDL_Window* window, int width, int height, bool wantVsync,
                                                    bool software, std::string& error) {
    std::unique_ptr<Graphics> graphics(new Graphics());
    graphics->window = window;
    graphics->target.SetSize(width, height);
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        // Without a GPU the screen is drawn as headless draws it, into a surface in main memory (the fast way
        // included), and each frame is copied into the window's own surface: no renderer of the window at all.
        // The page's thread fills its screen itself (it must not wait on a helper thread).
#ifdef __EMSCRIPTEN__
        constexpr bool fillAside = false;
#else
        constexpr bool fillAside = true;
#endif
        if (!graphics->target.CreateOnSurface(fillAside)) {
            error = SDL_GetError();
            return nullptr;
        }
        Log::Info("#Graphics: renderer software, into the window's surface");
        return graphics;
    }
    if (!graphics->target.Adopt(renderer)) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    Log::Info(std::string("#Graphics: renderer ") + (info.name ? info.name : "?") +
              (graphics->target.HasVsync() ? ", vsync" : ", no vsync"));
    return graphics;
}

Graphics::~Graphics() {
    target.WaitForScreen();
    if (current == this) current = nullptr;
    drawer.Copies().Drop(true);  // while their renderer is there
    target.DestroyTargets();
    target.DestroyRenderer();
}

void Graphics::Resize(int newWidth, int newHeight) {
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    if (newWidth == target.Width() && newHeight == target.Height()) return;
    target.WaitForScreen();
    if (inFrame) EndFrame();
    target.DestroyTargets();
    target.SetSize(newWidth, newHeight);
    if (window && !target.Surface()) {
        target.CreateTargets();
        return;
    }
    if (!target.Renderer()) return;  // not made yet: made at the new size when first drawn
    drawer.Copies().Drop(true);
    // The software renderer draws into one surface: a new size needs a new surface and renderer.
    target.DestroyRenderer();
    target.CreateOnSurface(false);
}

void Graphics::SetQualityLevel(int level) {
    level = std::clamp(level, 0, 2);
    if (level == target.Quality()) return;
    target.WaitForScreen();
    if (inFrame) EndFrame();
    target.DestroyTargets();
    target.SetQuality(level);
    target.CreateTargets();
}

void Graphics::SkipFrame() {
    if (inFrame) EndFrame();
    frameRequested = false;
    skipped = true;
    ++skippedFrames;
}

void Graphics::SetPreparedLimit(size_t bytes) {
    drawer.Copies().SetLimit(bytes);
    drawer.Copies().Drop(true);
}

void Graphics::SetPlainDrawing(bool plain) {
    drawer.SetPlain(plain);
}

void Graphics::Preload(const std::vector<Texture*>& textures) {
    SDL_Renderer* renderer = target.Renderer();
    const uint64_t rendererId = target.RendererId();
    if (!renderer) return;
    std::vector<Texture*> missing;
    for (Texture* texture : textures) {
        if (texture && !texture->OnRenderer(rendererId)) missing.push_back(texture);
    }
    if (missing.empty()) return;
    Texture::DecodeAhead(missing, preloadThreads, {}, renderer, rendererId);
    for (Texture* texture : missing) texture->Acquire(renderer, rendererId, SmoothFiltering());
}

void Graphics::BeginFrame(Color clearColor) {
    frameRequested = false;
    skipped = false;
    if (!EnsureRenderer()) return;
    target.WaitForScreen();
    drawer.Copies().NextFrame();
    target.Apply();
    SDL_RenderSetClipRect(target.Renderer(), nullptr);
    clipping = false;
    target.PutOffClear(clearColor);
    veil.Drop();
    drawCalls = 0;
    inFrame = true;
    // The fast way clears when the first draw leaves some of the screen showing.
    if (!FastWay()) target.ResolveClear(false);
}

SDL_FRect Graphics::Bounds() const {
    return clipping ? SDL_FRect{clipBounds.x, clipBounds.y, clipBounds.width, clipBounds.height}
                    : SDL_FRect{0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
}

ScreenVeil::Target Graphics::VeilTarget() const {
    SDL_Surface* screen = target.Surface();
    return {static_cast<uint32_t*>(screen->pixels), screen->pitch / 4, target.Width(), target.Height()};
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
    SDL_RenderFlush(target.Renderer());
    veil.Reveal(area, VeilTarget());
}

void Graphics::EndFrame() {
    SDL_Renderer* renderer = target.Renderer();
    if (!renderer || !inFrame) return;
    drawer.Flush();
    target.ResolveClear(false);
    if (veil.Pending()) {
        SDL_RenderFlush(renderer);
        veil.Finish(VeilTarget());
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    clipping = false;
    target.FinishScene();
    SDL_RenderFlush(renderer);
    inFrame = false;
    drawer.Copies().Drop(false);
}

SDL_Texture* Graphics::Prepare(Texture& texture, Color color) {
    drawer.Flush();
    SDL_Texture* handle = texture.Acquire(target.Renderer(), target.RendererId(), SmoothFiltering());
    if (!handle) return nullptr;
    SDL_Color c = SdlColor::Of(color);
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    // An opaque picture drawn opaque needs no blending (the software renderer then copies rows straight).
    SDL_SetTextureBlendMode(handle, texture.IsOpaque() && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return handle;
}

void Graphics::DrawQuad(Texture& texture, const Rect& source, const Vector2 corners[4], Color color) {
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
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
    const SDL_FRect bounds = Bounds();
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
        if (target.Software()) {
            target.ResolveClear(false);
            if (drawer.Turned(texture, src, xs, ys, color, bounds)) return;
        }
        if (left < bounds.x || right > bounds.x + bounds.w || top < bounds.y || bottom > bounds.y + bounds.h) {
            --drawCalls;
            DrawQuadAsTriangles(texture, source, corners, color);
            return;
        }
        target.ResolveClear(false);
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
    target.ResolveClear(coversScreen && texture.IsOpaque() && SdlColor::Of(color).a == 255);
    // The fast way: a copy seen whole, or small, is prepared whole (and cut to what is seen); a large one partly
    // seen, in tiles, of which only those seen are prepared (the same tiles whichever part the screen shows).
    if (target.Software()) {
        const bool seenWhole = dst.x >= bounds.x && dst.y >= bounds.y && dst.x + dst.w <= bounds.x + bounds.w &&
                               dst.y + dst.h <= bounds.y + bounds.h;
        const bool small = static_cast<double>(dst.w) * dst.h * 4.0 <= static_cast<double>(width) * height;
        if ((seenWhole || small) && drawer.Upright(texture, src, dst, flip, color, bounds)) return;
        if (drawer.Scaled(texture, src, dst, flip, color, bounds)) return;
        if (flip == SDL_FLIP_NONE && drawer.Tiled(texture, src, dst, color, bounds)) return;
    }
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    ScreenSpans::Span columns[3], rows[3];
    int columnCount = 1, rowCount = 1;
    if (target.Software()) {
        columnCount = ScreenSpans::Visible(src.x, src.w, dst.x, dst.w, bounds.x, bounds.x + bounds.w, flipX, columns);
        rowCount = ScreenSpans::Visible(src.y, src.h, dst.y, dst.h, bounds.y, bounds.y + bounds.h, flipY, rows);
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
            if (target.Software() && drawer.Upright(texture, part, to, flip, color, bounds)) continue;
            if (!handle) handle = Prepare(texture, color);
            if (!handle) return;
            ScreenSpans::Snap(to.x, to.w, target.ScaleX());
            ScreenSpans::Snap(to.y, to.h, target.ScaleY());
            if (to.w <= 0.0f || to.h <= 0.0f) continue;
            if (flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer, handle, &part, &to);
            } else {
                SDL_RenderCopyExF(renderer, handle, &part, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
        }
    }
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
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
    if (!renderer || color.a <= 0.0f) return;
    drawer.Flush();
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
    SDL_Color c = SdlColor::Of(color);
    SDL_FRect rect{left, ToSdlY(top), right - left, top - bottom};
    const bool coversScreen = !clipping && rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.w >= static_cast<float>(width) &&
                              rect.y + rect.h >= static_cast<float>(height);
    if (coversScreen && c.a < 255 && FastWay()) {
        // A popup's backdrop: put off, and merged with the backdrops above it (ScreenVeil).
        target.ResolveClear(false);
        SDL_RenderFlush(renderer);
        veil.Add({color.r, color.g, color.b, color.a}, VeilTarget());
        return;
    }
    if (coversScreen && c.a == 255) {
        veil.Drop();  // drawn over whole
    } else {
        RevealVeil(corners, 4);
    }
    target.ResolveClear(c.a == 255 && coversScreen);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    ScreenSpans::Snap(rect.x, rect.w, target.ScaleX());
    ScreenSpans::Snap(rect.y, rect.h, target.ScaleY());
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    // An opaque colour is written, not blended (the software renderer then fills rows straight).
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer, &rect);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Graphics::DrawTriangles(Texture* texture, const Vertex* vertices, int count, Color color) {
    if (!target.Renderer() || count < 3 || color.a <= 0.0f) return;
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
    drawer.Flush();
    target.ResolveClear(false);
    SDL_Texture* handle = nullptr;
    const SDL_Color c = SdlColor::Of(color);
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
    SDL_RenderGeometry(target.Renderer(), handle, scratch.data(), count, nullptr, 0);
}

void Graphics::DrawFan(Texture& texture, const Rect& source, const Vector2 corners[4], const Vertex* vertices, int count,
                       Color color) {
    if (!target.Renderer() || count < 3 || color.a <= 0.0f) return;
    RevealVeil(corners, 4);
    if (target.Software() && drawer.Wedge(texture, source, corners, vertices, count, color, Bounds())) {
        ++drawCalls;
        return;
    }
    DrawTriangles(&texture, vertices, count, color);
}

void Graphics::SetClip(const Rect* screenRect) {
    SDL_Renderer* renderer = target.Renderer();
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
    const int width = target.Width(), height = target.Height();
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
    SDL_Renderer* renderer = target.Renderer();
    target.WaitForScreen();
    if (inFrame) EndFrame();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, target.ScreenTexture());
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
    if (target.Surface()) SDL_GetWindowSizeInPixels(window, &drawableWidth, &drawableHeight);
    else if (target.Renderer()) SDL_GetRendererOutputSize(target.Renderer(), &drawableWidth, &drawableHeight);
}

Graphics::Viewport Graphics::WindowViewport() const {
    Viewport viewport;
    if (!window || !target.Renderer()) return viewport;
    int outputWidth = 0, outputHeight = 0;
    DrawableSize(outputWidth, outputHeight);
    if (outputWidth <= 0 || outputHeight <= 0) return viewport;
    const int width = target.Width(), height = target.Height();
    const double scale = std::min(static_cast<double>(outputWidth) / width, static_cast<double>(outputHeight) / height);
    viewport.width = std::max(1, static_cast<int>(std::lround(width * scale)));
    viewport.height = std::max(1, static_cast<int>(std::lround(height * scale)));
    viewport.x = (outputWidth - viewport.width) / 2;
    viewport.y = (outputHeight - viewport.height) / 2;
    return viewport;
}

void Graphics::PresentToWindow() {
    SDL_Renderer* renderer = target.Renderer();
    if (!window || !renderer) return;
    target.WaitForScreen();
    if (inFrame) EndFrame();
    if (target.Surface()) {
        const Viewport v = WindowViewport();
        presenter.Present(window, target.Surface(), SDL_Rect{v.x, v.y, v.width, v.height});
        return;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const Viewport v = WindowViewport();
    SDL_Rect dst{v.x, v.y, v.width, v.height};
    SDL_RenderCopy(renderer, target.ScreenTexture(), nullptr, &dst);
    SDL_RenderPresent(renderer);
}

void Graphics::PrepareWindowSurface() {
    if (!window || !target.Surface()) return;
    presenter.Prepare(window);
}

}  // namespace engine
