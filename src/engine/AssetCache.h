#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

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
};

}  // namespace engine
