#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Bitmap;

// A picture that sprites, images and text are drawn from. The pixels (RGBA, 8 bits a channel, rows from the
// top) stay in main memory; the renderer keeps its own copy, made on first draw and refreshed after
// UpdatePixels, so a texture outlives renderer changes (window resize, headless surface re-creation).
// A texture opened from a file (Open) knows only its size until it is first drawn or read: the picture is decoded
// then, handed to the renderer, and the copy in main memory dropped again (a new renderer decodes the file anew).
// Main thread only. Shared by the sprites that show it (std::shared_ptr); the asset cache holds the loaded ones.
class Texture {
public:
    enum class FilterMode { Point, Bilinear };

    Texture(int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // PNG (and every format SDL_image reads). Null, with an error logged, when the file is missing or bad.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // A PNG file whose size is read now and whose pixels are decoded when first needed. Null, with an error logged,
    // when the file is missing or its header is not a PNG's (other formats are loaded at once, as LoadFile does).
    // A file that turns out damaged when decoded later is logged then and drawn transparent.
    static std::shared_ptr<Texture> Open(const std::filesystem::path& file);
    // Decodes an image held in memory (a downloaded picture). Null when it is not an image.
    static std::shared_ptr<Texture> Decode(const void* data, size_t size);
    static std::shared_ptr<Texture> FromBitmap(const Bitmap& rgbaOrRgb);
    // A texture of one colour.
    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());

    int Width() const { return width; }
    int Height() const { return height; }
    // Every pixel fully opaque (drawn without blending when its tint is opaque too).
    bool IsOpaque() const { return opaque; }
    // Who this texture is, unique for the process, and how often its pixels changed: copies made from it
    // (Graphics' prepared copies) are known by both.
    uint64_t Serial() const { return serial; }
    uint32_t Version() const { return version; }
    // The pixels, decoded first when the texture was opened from a file and is not resident.
    const uint8_t* Pixels();
    // Decodes the files of the opened textures among these that are not decoded yet, on up to `threads` threads at
    // once, and keeps their pixels in the renderer's order for their first upload; returns when all are decoded.
    // For the pictures a frame is about to show: they decode side by side instead of one after another in its draw.
    // A file that cannot be decoded here is left to the first draw (which logs it). alongside (may be empty) runs on
    // the calling thread once the helper threads have started, before it decodes too; it must not touch these
    // textures (others, a text's picture, are fine).
    // With a software renderer (and its id) given, the pictures are decoded straight into that renderer's textures,
    // made meanwhile by the calling thread: nothing is left for a first upload.
    static void DecodeAhead(const std::vector<Texture*>& textures, int threads,
                            const std::function<void()>& alongside = {}, SDL_Renderer* renderer = nullptr,
                            uint64_t rendererId = 0);
    // Whether pixels decoded ahead wait for the first upload.
    bool DecodedAhead() const { return !ahead.empty(); }
    // Starts decoding the file of an opened texture that is not decoded (nor on its way) on a thread of its own and
    // returns at once: for a picture a later frame may show. The pixels wait for the first upload as DecodeAhead's
    // do; a draw (or Preload) before the decode is over waits for it. False when there is nothing to decode, or a
    // decode aside of the file failed before (its draw reports it).
    bool DecodeAside();
    // Whether a decode that DecodeAside started is still under way; once it is over, its pixels are taken for the
    // first upload (DecodedAhead), or nothing when the file could not be decoded there (its draw reports it). In the
    // page, a decode is under way too while the file's bytes have not come (a draw would fetch them at once).
    bool DecodingAside();
    // Bytes of pixels held in main memory now (0 for an opened file that is not resident).
    size_t MemoryBytes() const { return pixels.size(); }
    // Whether the pixels are in main memory (an opened file's are not, before its first use and after upload).
    bool IsResident() const { return !pixels.empty(); }
    // Bytes of the renderer's copy (0 when none is made).
    size_t RendererBytes() const { return handle ? static_cast<size_t>(handleWidth) * handleHeight * 4 : 0; }
    // Whether Release can drop this picture: it was opened from a file (Open) that decodes again.
    bool Releasable() const { return !source.empty() && !decodeFailed; }
    // Drops the renderer's copy and any pixels in main memory of a picture opened from a file; its next draw (or
    // read) decodes the file again, as its first did. Returns the bytes let go; 0, changing nothing, for any other
    // picture (its pixels exist nowhere else).
    size_t Release();
    // Hands the heap's free pages back to the system (pictures released, copies dropped: the C library keeps them
    // otherwise, and a long game's memory grows with its fragments). Allocates nothing.
    static void ReturnFreedMemory();
    // The draw clock, a tick a frame (AssetCache::SweepIfDue advances it): Acquire stamps a texture with its current
    // tick, so the cache can tell the pictures drawn lately from the others (AssetCache::ReleaseUndrawn).
    static uint32_t DrawTick() { return drawTick; }
    static void AdvanceDrawTick() { ++drawTick; }
    // The tick of the last draw or read of the renderer's copy; 0 before the first. The components that draw
    // pictures note each draw (a kept prepared copy is drawn without the renderer's copy being touched).
    uint32_t LastDrawnTick() const { return lastDrawnTick; }
    void NoteDrawn() { lastDrawnTick = drawTick; }

    // Replaces every pixel with width x height RGBA pixels, rows from the top; pitchBytes 0 means width * 4.
    // Allocates only when the size changes (video frames of a steady size reuse the buffers).
    void UpdatePixels(int newWidth, int newHeight, const uint8_t* rgba, int pitchBytes = 0);
    void Fill(Color color);

    FilterMode filterMode = FilterMode::Bilinear;
    std::string name;  // for log lines: the asset path or what made it
    // Kept decoded by the sweep even while no frame draws it (the worn skater's poses: a trick's pose first shown in
    // the middle of a ride must not be decoded there). AssetCache::ReleaseUndrawn.
    bool keptDecoded = false;

    // Called with a picture opened from a file just before its file is decoded (drawn or decoded ahead): room can be
    // made for it first. Null: none. The asset cache's (AssetCache::SetReleasedWhenUndrawn).
    using DecodeListener = void (*)(const Texture& decoding);
    static void SetDecodeListener(DecodeListener listener) { decodeListener = listener; }

    // Engine: the renderer's copy of this texture (created or refreshed as needed), sampled smoothly or not;
    // null when it cannot be made.
    SDL_Texture* Acquire(SDL_Renderer* renderer, uint64_t rendererId, bool smooth);
    // Whether that renderer holds this texture's current pixels (a draw would upload nothing).
    bool OnRenderer(uint64_t rendererId) const { return handle && handleRenderer == rendererId && !dirty; }
    // Engine: the renderer's copy's pixels (ARGB8888, rows from the top, pitch in pixels) where they can be read in
    // main memory (the software renderer's copies); null otherwise. Valid until the copy is made anew or
    // the texture changes.
    const uint32_t* RendererPixels(SDL_Renderer* renderer, uint64_t rendererId, bool smooth, int& pitch);

private:
    void ReleaseHandle();
    bool MakeHandle(SDL_Renderer* renderer, uint64_t rendererId);
    void Changed();
    bool Decode();
    bool UploadFromFile(bool lockable);
    bool UploadDecodedAhead(bool lockable);
    // The pixels a decode aside made, waited for, kept for the first upload while they are still wanted.
    void TakeDecodedAside();
    // Whether the file's pixels are wanted: neither in main memory, nor waiting, nor on a renderer that exists.
    bool WantsFile() const;

    std::filesystem::path source;  // an opened file that can be decoded again; empty once pixels are set otherwise
    bool decodeFailed = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> converted;  // the renderer's pixel order; kept only for textures updated again and again
    std::vector<uint8_t> ahead;      // decoded ahead of the first upload, in the renderer's order (ARGB8888)
    bool aheadOpaque = false;
    struct Decoded {
        std::vector<uint8_t> argb;  // empty when the file could not be decoded there
        bool opaque = false;
    };
    std::future<Decoded> aside;  // a decode under way on a thread of its own (DecodeAside)
    bool asideFailed = false;    // the file could not be decoded there
    // The page: a decode aside asked for before the page has the file's bytes (they come with its pack), made once
    // they have come.
    bool awaitingFile = false;
    int updates = 0;
    uint64_t serial = 0;
    uint32_t version = 0;
    bool opaque = false;
    SDL_Texture* handle = nullptr;
    uint64_t handleRenderer = 0;
    int handleWidth = 0;
    int handleHeight = 0;
    int handleScaleMode = -1;
    bool handleLockable = false;  // made for streaming: a texture of the software renderer
    bool dirty = true;
    uint32_t lastDrawnTick = 0;
    static inline uint32_t drawTick = 1;
    static inline DecodeListener decodeListener = nullptr;
};

}  // namespace engine
