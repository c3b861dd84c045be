#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/SpanScaler.h"

struct SDL_Rect;
struct SDL_Texture;

namespace engine {

class FrameTarget;
class Texture;

// The software renderer's prepared copies: a picture (a part of it) at its whole-pixel size on the screen, flipped
// and tinted, inside a clear border of one pixel. A copy drawn twice within a few frames (or twice in one) is kept
// until no frame has drawn it for a few frames; one drawn once is made for that draw alone. Either way its pixels
// are those the span scaler gives, so what a frame shows does not depend on the frames drawn before it.
class PreparedCopies {
public:
    // What tells a copy apart: its picture and version, its part, its size on screen, flip, tint, filter.
    struct Key {
        uint64_t serial = 0;
        uint32_t version = 0;
        int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        int width = 0, height = 0;
        int flip = 0;
        uint32_t rgba = 0;
        bool smooth = false;
        bool operator==(const Key&) const = default;
    };
    struct Copy {
        Key key;
        // The copy's pixels with a clear border, rows from the top; after them room for their reach (Reach).
        // None while only seen once.
        std::vector<uint32_t> pixels;
        int64_t lastFrame = 0;        // the frame that last drew (or saw) it
        size_t bytes = 0;
        bool reachKnown = false;      // the reach after the pixels is worked out
        bool uniform = false;         // every pixel of the copy is uniformColour (a stretched flat middle)
        uint32_t uniformColour = 0;
    };

    PreparedCopies(const FrameTarget& target, SpanScaler& scaler) : target(target), scaler(scaler) {}
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    // A frame begins: copies are kept or dropped by the frames that drew them.
    void NextFrame() { ++frameNumber; }

    Key MakeKey(const Texture& texture, const SDL_Rect& source, int width, int height, int flip, Color color) const;
    // The kept copy of key with its pixels: kept from an earlier frame, or made now because a frame just before
    // drew it too. Null when this draw is to make its own (the copy is noted as seen this frame).
    Copy* Kept(Texture& texture, const Key& key);
    // A copy made for this draw alone (the same pixels as a kept copy's), valid until the next copy is made; null
    // when it cannot be made.
    const uint32_t* ForOneDraw(Texture& texture, const Key& key);
    // The copy's pixels, kept or made for this draw alone; null when they cannot be made. kept: the kept copy
    // holding them, null when made for this draw alone.
    const uint32_t* Pixels(Texture& texture, const Key& key, Copy** kept = nullptr);
    // A kept copy's reach, worked out on first use: for each pair of neighbouring rows r, r + 1 of the bordered
    // copy, the first and the last column holding a pixel that is not clear (first > last: none).
    const int32_t* Reach(Copy& copy);
    // The picture's pixels and the copy's style for the span scaler; false when they cannot be read (not in main
    // memory, or the key's region reaches outside the picture).
    bool ScalerSource(Texture& texture, const Key& key, SpanScaler::Source& source, SpanScaler::Style& style);

    // Drops the copies no frame drew lately (all: every one, and the scratch copies; before the renderer goes).
    void Drop(bool all);
    size_t Count() const { return copies.size(); }
    size_t Bytes() const { return bytes; }
    // Bytes of dropped copies' blocks kept for the next ones (their pages given back to the system meanwhile).
    size_t PooledBytes() const { return pooledBytes; }
    // The most bytes of copies kept at once; copies beyond it are made for each draw.
    void SetLimit(size_t limitBytes) { limit = limitBytes; }
    size_t Limit() const { return limit; }

private:
    // Entries of a copy's reach: two for each pair of neighbouring rows of a copy h high inside its border.
    static size_t ReachEntries(int h) { return static_cast<size_t>(h + 1) * 2; }
    // The copy's pixels inside a clear border of one pixel ((width + 2) x (height + 2), rows from the top); false
    // when they cannot be made.
    bool Make(Texture& texture, const Key& key, uint32_t* bordered);
    // Drawn by the renderer into target, for a picture whose pixels cannot be read here.
    bool Render(SDL_Texture* into, Texture& texture, const Key& key);
    // A dropped copy's pixels kept for a later one, and a buffer of count pixels from those kept.
    void KeepPixels(std::vector<uint32_t> pixels);
    std::vector<uint32_t> PooledPixels(size_t count);
    // The whole pages of a block handed back to the system (they read as zeros when next touched).
    static void GiveBackPages(void* block, size_t size);

    const FrameTarget& target;
    SpanScaler& scaler;
    int64_t frameNumber = 0;  // frames begun
    std::vector<Copy> copies;
    size_t bytes = 0;
    size_t limit = size_t{48} << 20;
    SDL_Texture* scratchCopy = nullptr;  // a copy of a picture whose pixels cannot be read is drawn here
    int scratchCopyWidth = 0;
    int scratchCopyHeight = 0;
    std::vector<uint32_t> scratchPixels;  // a copy made for one draw alone
    int64_t scratchLastFrame = 0;         // the frame that last made one
    std::vector<std::vector<uint32_t>> pixelPool;  // pixels of dropped copies, for the next ones
    size_t pooledBytes = 0;                         // their capacity
};

}  // namespace engine
