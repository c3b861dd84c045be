/*
 * Turns asset paths and names into shared sprites and audio clips, keeping each result in a
 * function-local static so that later calls get the same object. Sprite does the work for images:
 * it joins a texture from the asset cache with the layout values Manifest read from
 * art/manifest.json. Ui and Pose build a path and go through Sprite, while the three background
 * lookups put an array per kind, indexed by map, in front of it.
 */
#include "scene/GameArt.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/AssetCache.h"
#include "engine/AudioClip.h"
#include "engine/DataFolders.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {
// The initial values serve images the manifest does not list and fields an entry leaves out. The
// borders run left, bottom, right, top, the order in which Sprite copies them.
struct Entry {
    float ppu = 100.0f;
    engine::Vector2 pivot{0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
};

const std::map<std::string, Entry, std::less<>>& Manifest() {
    static const std::map<std::string, Entry, std::less<>> entries = [] {
        std::map<std::string, Entry, std::less<>> result;
        std::string error;
        nlohmann::json json = engine::JsonReader::ReadFile(engine::DataFolders::Assets() / "art/manifest.json",
                                                           size_t(4) << 20, 16, error)
                                  .value_or(nlohmann::json());
        // A failed read has become a null json value, which is no object, so this one check covers
        // it too. The empty map is kept for good: the error is logged once and the file is not
        // read again.
        if (!json.is_object() || !json.contains("images")) {
            engine::Log::Error("#GameArt: art/manifest.json is missing or unreadable; sprites use defaults");
            return result;
        }
        for (const auto& image : json["images"]) {
            Entry entry;
            // Each field is optional, so an image with only a pivot keeps 100 pixels per unit.
            // When present, the pivot must hold two numbers and the border four.
            if (image.contains("ppu")) entry.ppu = image["ppu"].get<float>();
            if (image.contains("pivot")) entry.pivot = {image["pivot"][0].get<float>(), image["pivot"][1].get<float>()};
            if (image.contains("border")) {
                for (int i = 0; i < 4; ++i) entry.border[i] = image["border"][i].get<float>();
            }
            // The key must be spelled exactly like the path given to Sprite, such as
            // "art/ui/panel.png". If a file is listed twice, the later entry wins.
            result[image.value("file", "")] = entry;
        }
        return result;
    }();
    return entries;
}

// The format takes exactly one int: "art/bg/map_%02d.png" with 7 gives "art/bg/map_07.png".
std::string MapFile(const char* format, int map) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, map);
    return buffer;
}
}  // namespace

std::shared_ptr<engine::Sprite> GameArt::Sprite(std::string_view path) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
    if (auto it = sprites.find(path); it != sprites.end()) return it->second;
    Entry entry;
    if (auto it = Manifest().find(path); it != Manifest().end()) entry = it->second;
    std::shared_ptr<engine::Sprite> sprite;
    if (auto texture = engine::AssetCache::LoadTexture(path)) {
        // A sprite of our own (not the cache's shared one): borders are part of it.
        sprite = engine::Sprite::Create(texture, entry.pivot, entry.ppu);
        if (sprite) {
            sprite->borderLeft = entry.border[0];
            sprite->borderBottom = entry.border[1];
            sprite->borderRight = entry.border[2];
            sprite->borderTop = entry.border[3];
            sprite->name = std::string(path);
        }
    }
    // A null sprite is stored as well, so a missing file is tried once and later calls return null
    // straight from the map.
    sprites.emplace(std::string(path), sprite);
    return sprite;
}

std::shared_ptr<engine::Sprite> GameArt::Ui(std::string_view name) {
    return Sprite("art/ui/" + std::string(name) + ".png");
}

const char* GameArt::SkaterTypeName(Global::SkaterType type) {
    static constexpr const char* names[] = {"Original", "Red",    "Yellow", "White",       "Black", "DarkBlue",
                                            "Green",    "Orange", "Pink",   "LightYellow", "Blue",  "Purple"};
    // The enum's value is the position in the table, and the name is also the folder under
    // art/skater: value 1 gives "Red". A new type needs its name here and the 12 raised; anything
    // out of range falls back to "Original".
    int i = static_cast<int>(type);
    return i >= 0 && i < 12 ? names[i] : names[0];
}

std::shared_ptr<engine::Sprite> GameArt::Pose(Global::SkaterType type, int index) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "art/skater/%s/pose_%02d.png", SkaterTypeName(type), index);
    return Sprite(buffer);
}

namespace {
// One entry per map, looked up without building a path (the per-frame readers compare against these).
const std::shared_ptr<engine::Sprite>& MapSprite(const char* format, int map,
                                                 std::array<std::shared_ptr<engine::Sprite>, Global::mapCount>& cache,
                                                 std::array<bool, Global::mapCount>& loaded) {
    static const std::shared_ptr<engine::Sprite> none;
    if (map < 1 || map > Global::mapCount) return none;
    auto i = static_cast<size_t>(map - 1);
    // A null in the cache could mean not loaded yet or failed to load; the flag tells them apart,
    // so a missing picture does not rebuild its path on each call.
    if (!loaded[i]) {
        cache[i] = GameArt::Sprite(MapFile(format, map));
        loaded[i] = true;
    }
    return cache[i];
}
}  // namespace

std::shared_ptr<engine::Sprite> GameArt::Background(int map) {
    static std::array<std::shared_ptr<engine::Sprite>, Global::mapCount> cache;
    static std::array<bool, Global::mapCount> loaded{};
    return MapSprite("art/bg/map_%02d.png", map, cache, loaded);
}
std::shared_ptr<engine::Sprite> GameArt::BackgroundGround(int map) {
    static std::array<std::shared_ptr<engine::Sprite>, Global::mapCount> cache;
    static std::array<bool, Global::mapCount> loaded{};
    return MapSprite("art/bg/map_%02d_ground.png", map, cache, loaded);
}
std::shared_ptr<engine::Sprite> GameArt::BackgroundThumb(int map) {
    static std::array<std::shared_ptr<engine::Sprite>, Global::mapCount> cache;
    static std::array<bool, Global::mapCount> loaded{};
    return MapSprite("art/bg/map_%02d_thumb.png", map, cache, loaded);
}

int GameArt::MapOfBackground(const engine::Sprite* sprite) {
    // Without this check a null sprite would match the first map whose background failed to load.
    if (!sprite) return 0;
    for (int map = 1; map <= Global::mapCount; ++map) {
        // Compares addresses, so only the tall strip handed out by Background is recognised; the
        // ground view or card of the same map gives 0. The search also loads the backgrounds it
        // passes: a match on map 3 has loaded maps 1 to 3.
        if (Background(map).get() == sprite) return map;
    }
    return 0;
}

engine::Color GameArt::BottomColor(int map) {
    static constexpr uint32_t colours[] = {0x6ab04c, 0x5c636a, 0xf6d28b, 0xd98c5f, 0xeef6fb, 0xb5651d,
                                           0x2d2a4a, 0x3f7d3a, 0xe8a0bf, 0xdfe9f5, 0x9a9aa8};
    if (map < 1 || map > 11) return engine::Color::White();
    return engine::Color::FromRgb(colours[map - 1]);
}

std::shared_ptr<engine::AudioClip> GameArt::Clip(std::string_view name) {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> clips;
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    auto clip = engine::AudioClip::Load((engine::DataFolders::Assets() / "audio" / (std::string(name) + ".ogg")).string());
    clips.emplace(std::string(name), clip);
    return clip;
}
