#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

// Loads each asset once. Paths are relative to the asset folder (DataFolders::Assets(), e.g. "art/ui/button.png"
// or "fonts/DejaVuSans.ttf"); absolute paths are used as they are. A missing or bad file is logged once and
// gives null from then on (fonts fall back to the system's DejaVu Sans first). Main thread only.
class AssetCache {
public:
    static constexpr std::string_view defaultFont = "fonts/DejaVuSans.ttf";

    // Opened lazily (Texture::Open): the file's size now, its pixels when first drawn.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // The whole texture as a sprite; one sprite per path, pivot and pixels per unit.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 100.0f,
                                              Vector2 pivot = {0.5f, 0.5f});
    static std::shared_ptr<Font> LoadFont(std::string_view path, int pixelSize);

    static std::filesystem::path Resolve(std::string_view path);
    // Drops every cached asset that only the cache still holds; returns how many. Device::UnloadUnusedAssets.
    static size_t UnloadUnused();
    // Drops the whole cache (assets in use stay alive with their users).
    static void Clear();
    static size_t Count();

    // Pictures that only some screens show (a map's backgrounds, a skater's poses) need not stay decoded while
    // nothing draws them. The cached pictures opened from files under these folders ("art/bg/") are released
    // (Texture::Release: their renderer copies and pixels dropped, decoded again when next drawn) by a sweep once
    // no frame has drawn them for a whole sweep period (unless Texture::keptDecoded); a large one (replacedBytes or
    // more) also at once when another of its size is about to be decoded while no frame drew it for replacedFrames
    // frames: a new map's backgrounds take the place of the last map's rather than both being held until the sweep.
    // None by default.
    static void SetReleasedWhenUndrawn(std::vector<std::string> pathPrefixes);
    static constexpr uint32_t replacedFrames = 2;
    static constexpr size_t replacedBytes = size_t{1} << 20;
    // Off: no sweep releases anything (every picture stays decoded once drawn, as it did; --keep-pictures).
    static void SetSweeping(bool on);
    // Frames between two sweeps (a picture goes between one and two periods after its last draw).
    static constexpr uint32_t sweepFrames = 600;
    // The frame loop's call, once a frame: advances the draw clock, and every sweepFrames calls releases the pictures
    // picked above that no frame drew since the last sweep. Allocates nothing.
    static void SweepIfDue();
    // The sweep itself, due or not; returns the bytes let go.
    static size_t ReleaseUndrawn();
    // Bytes held by the cached pictures: their renderer copies and pixels in main memory.
    static size_t PictureBytes();
    // Pictures released by sweeps since the start (or the last Clear).
    static uint64_t ReleasedPictures();
};

}  // namespace engine
