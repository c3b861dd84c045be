#include "engine/PreparedCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/FrameTarget.h"
#include "engine/SdlColor.h"
#include "engine/Texture.h"

namespace engine {
namespace {
// Copies: at most this many (seen ones included).
constexpr size_t maxPrepared = 512;
// Frames a copy outlives its last draw (a popup that comes back soon finds it still made).
constexpr int64_t preparedKeptFrames = 3;
// Pixels of copies dropped lately, kept (up to this many bytes) for the next ones: a copy of a size drawn before
// takes no new heap block. At 1080x1920 a ride's copies come and go within about 24 MB. A pooled block's whole pages
// go back to the system while it waits (its pixels are written anew when it is taken): the pool holds the blocks, not
// their memory.
constexpr size_t maxPooledPixelBytes = size_t{24} << 20;
// A copy made for one draw alone goes into one buffer, kept for the next (as large as the largest so far: a turning
// wheel's disc); its pages go back to the system once no frame made such a copy for this many frames.
constexpr int64_t scratchKeptFrames = 60;
}  // namespace

PreparedCopies::Key PreparedCopies::MakeKey(const Texture& texture, const SDL_Rect& src, int w, int h, int flip,
                                        Color color) const {
    Key key;
    key.serial = texture.Serial();
    key.version = texture.Version();
    key.sourceX = src.x;
    key.sourceY = src.y;
    key.sourceWidth = src.w;
    key.sourceHeight = src.h;
    key.width = w;
    key.height = h;
    key.flip = flip;
    key.rgba = SdlColor::Rgba(color);
    key.smooth = target.SmoothFiltering() && texture.filterMode == Texture::FilterMode::Bilinear;
    return key;
}

void PreparedCopies::Drop(bool all) {
    if (all && scratchCopy) {
        SDL_DestroyTexture(scratchCopy);
        scratchCopy = nullptr;
        scratchCopyWidth = scratchCopyHeight = 0;
    }
    if (all) std::vector<uint32_t>().swap(scratchPixels);
    if (frameNumber == scratchLastFrame + scratchKeptFrames) {
        GiveBackPages(scratchPixels.data(), scratchPixels.size() * 4);
    }
    if (all) {
        pixelPool.clear();
        pooledBytes = 0;
    }
    for (size_t i = 0; i < copies.size();) {
        Copy& p = copies[i];
        const bool stale = p.lastFrame + preparedKeptFrames < frameNumber;
        if (!all && !stale) {
            ++i;
            continue;
        }
        bytes -= p.bytes;
        KeepPixels(std::move(p.pixels));
        p = std::move(copies.back());
        copies.pop_back();
    }
}

bool PreparedCopies::Render(SDL_Texture* into, Texture& texture, const Key& key) {
    SDL_Renderer* renderer = target.Renderer();
    const uint64_t rendererId = target.RendererId();
    SDL_Texture* handle = texture.Acquire(renderer, rendererId, target.SmoothFiltering());
    if (!handle) return false;
    // Drawn by the renderer itself the way the plain path draws it, blending nothing: the copy's top-left
    // width x height pixels (each one written) hold the scaled, tinted picture with its own coverage.
    SDL_SetRenderTarget(renderer, into);  // the screen's clip, viewport and scale come back with it below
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

bool PreparedCopies::ScalerSource(Texture& texture, const Key& key, SpanScaler::Source& source,
                                  SpanScaler::Style& style) {
    SDL_Renderer* renderer = target.Renderer();
    const uint64_t rendererId = target.RendererId();
    if (key.sourceX < 0 || key.sourceY < 0 || key.sourceWidth <= 0 || key.sourceHeight <= 0 ||
        key.sourceX + key.sourceWidth > texture.Width() || key.sourceY + key.sourceHeight > texture.Height()) {
        return false;
    }
    int pitch = 0;
    const uint32_t* pixels = texture.RendererPixels(renderer, rendererId, target.SmoothFiltering(), pitch);
    if (!pixels) return false;
    source = {pixels, pitch, key.sourceX, key.sourceY, key.sourceWidth, key.sourceHeight};
    style.flipX = (key.flip & SDL_FLIP_HORIZONTAL) != 0;
    style.flipY = (key.flip & SDL_FLIP_VERTICAL) != 0;
    style.smooth = key.smooth;
    style.rgba = key.rgba;
    style.opaque = texture.IsOpaque();
    return true;
}

bool PreparedCopies::Make(Texture& texture, const Key& key, uint32_t* bordered) {
    SDL_Renderer* renderer = target.Renderer();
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
        // Scaled from the picture's pixels as a straight draw of it would be (SoftwareDrawer::Upright draws those copies that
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
    if (!Render(scratchCopy, texture, key)) return false;
    SDL_SetRenderTarget(renderer, scratchCopy);
    const SDL_Rect rect{0, 0, w, h};
    const int read = SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, bordered + stride + 1, stride * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    return read == 0;
}

PreparedCopies::Copy* PreparedCopies::Kept(Texture& texture, const Key& key) {
    Copy* found = nullptr;
    for (Copy& p : copies) {
        if (p.key == key) {
            found = &p;
            break;
        }
    }
    if (!found) {
        // Seen once: kept should the next frame draw it too.
        if (copies.capacity() < maxPrepared) copies.reserve(maxPrepared);
        if (copies.size() < maxPrepared) copies.push_back({key, {}, frameNumber, 0});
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
    if (!drawnLately || bytes + held * 4 > limit) return nullptr;
    found->pixels = PooledPixels(held);  // the pixels, then room for their reach
    if (!Make(texture, key, found->pixels.data())) {
        KeepPixels(std::move(found->pixels));
        found->pixels = {};
        return nullptr;
    }
    found->bytes = held * 4;
    bytes += found->bytes;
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

const uint32_t* PreparedCopies::Pixels(Texture& texture, const Key& key, Copy** kept) {
    Copy* copy = Kept(texture, key);
    if (kept) *kept = copy;
    return copy ? copy->pixels.data() : ForOneDraw(texture, key);
}

const uint32_t* PreparedCopies::ForOneDraw(Texture& texture, const Key& key) {
    const size_t count = static_cast<size_t>(key.width + 2) * (key.height + 2);
    if (scratchPixels.size() < count) scratchPixels.resize(count);
    scratchLastFrame = frameNumber;
    return Make(texture, key, scratchPixels.data()) ? scratchPixels.data() : nullptr;
}

const int32_t* PreparedCopies::Reach(Copy& copy) {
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

void PreparedCopies::KeepPixels(std::vector<uint32_t> pixels) {
    const size_t size = pixels.capacity() * 4;
    if (size == 0 || pooledBytes + size > maxPooledPixelBytes) return;  // freed here
    if (pixelPool.capacity() < maxPrepared) pixelPool.reserve(maxPrepared);
    if (pixelPool.size() >= maxPrepared) return;
    GiveBackPages(pixels.data(), size);
    pixelPool.push_back(std::move(pixels));
    pooledBytes += size;
}

void PreparedCopies::GiveBackPages(void* block, size_t size) {
#if defined(__unix__)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + size) / page * page;
    // Read again as zeros, as fresh pages are: nothing reads a pooled block before writing it.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)block;
    (void)size;
#endif
}

std::vector<uint32_t> PreparedCopies::PooledPixels(size_t count) {
    size_t best = pixelPool.size();
    for (size_t i = 0; i < pixelPool.size(); ++i) {
        const size_t capacity = pixelPool[i].capacity();
        if (capacity >= count && (best == pixelPool.size() || capacity < pixelPool[best].capacity())) best = i;
    }
    std::vector<uint32_t> pixels;
    if (best < pixelPool.size()) {
        pooledBytes -= pixelPool[best].capacity() * 4;
        pixels = std::move(pixelPool[best]);
        pixelPool[best] = std::move(pixelPool.back());
        pixelPool.pop_back();
    } else {
        pixels.reserve(count + count / 8);  // room for a slightly larger size of the same picture later
    }
    pixels.resize(count);
    return pixels;
}

}  // namespace engine
