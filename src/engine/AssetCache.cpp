/*
 * Hands out shared textures, sprites and fonts, loading each once per key, and frees the decoded
 * pixels of pictures in chosen folders when they go undrawn. Dropping an entry and releasing its
 * pixels are separate: UnloadUnused and Clear drop entries, while a sweep keeps the texture object
 * cached. Sweeps compare draw ticks, which SweepIfDue moves on with each call. The list of swept
 * textures holds plain pointers into the texture map, so it has to be renewed when that map loses
 * entries or the folders change. The state is file-level and has no lock.
 */
#include "engine/AssetCache.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/NumberText.h"

namespace engine {
namespace {
// One picture with two pivots or scales makes two sprites that share a cached texture. The numbers
// are compared exactly, so the slightest difference makes a new entry.
struct SpriteKey {
    std::string path;
    float pixelsPerUnit;
    float pivotX;
    float pivotY;
    bool operator<(const SpriteKey& o) const {
        return std::tie(path, pixelsPerUnit, pivotX, pivotY) < std::tie(o.path, o.pixelsPerUnit, o.pivotX, o.pivotY);
    }
};

// Entries stay when loading failed (null), so a missing file is reported once.
std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
std::map<SpriteKey, std::shared_ptr<Sprite>> sprites;
// Fonts by path and pixel size; looked up by a view of the path, so finding a loaded font allocates nothing.
struct FontKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        // Size comes first, so path texts are compared only among fonts of one size. Entries of
        // one path are therefore not neighbours, and LoadFont has to scan the whole map for them.
        if (a.second != b.second) return a.second < b.second;
        return std::string_view(a.first) < std::string_view(b.first);
    }
};
std::map<std::pair<std::string, int>, std::shared_ptr<Font>, FontKeyLess> fonts;

// The pictures the sweep may release: their paths' folders, and whether each cached texture is one (found when
// it is loaded, so a sweep compares no paths).
std::vector<std::string> releasedPrefixes;
std::vector<Texture*> sweptTextures;
uint32_t framesToSweep = AssetCache::sweepFrames;
uint32_t sweepPeriodStart = 1;  // the draw tick the current sweep period began at (the clock starts at 1)
uint64_t releasedPictures = 0;
bool sweeping = true;

// A plain text test on the path as requested, not as resolved: the prefix "ui/a" also covers
// "ui/abc.png" unless it ends in a slash.
bool UnderReleasedFolder(std::string_view path) {
    for (const std::string& prefix : releasedPrefixes) {
        if (path.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
}

bool Swept(const Texture& texture) {
    return std::find(sweptTextures.begin(), sweptTextures.end(), &texture) != sweptTextures.end();
}

// A picture of the released folders is about to be decoded: those of its size that no frame drew lately go first.
void MakeRoomFor(const Texture& decoding) {
    // Assumes four bytes a pixel, so 1024x1024 counts as 4194304. The cast makes the product a
    // size_t rather than an int.
    const size_t bytes = static_cast<size_t>(decoding.Width()) * decoding.Height() * 4;
    if (!sweeping || bytes < AssetCache::replacedBytes || !Swept(decoding)) return;
    const uint32_t now = Texture::DrawTick();
    for (Texture* texture : sweptTextures) {
        // With the clock at 100, a picture last drawn at tick t goes only if t + replacedFrames is
        // below 100.
        if (texture == &decoding || texture->keptDecoded || texture->Width() != decoding.Width() ||
            texture->Height() != decoding.Height() || texture->LastDrawnTick() + AssetCache::replacedFrames >= now) {
            continue;
        }
        if (texture->Release() > 0) ++releasedPictures;
    }
}

// Rebuilds the list from the map and keeps the decode listener installed only while some folder is
// named.
void FindSweptTextures() {
    sweptTextures.clear();
    for (auto& [path, texture] : textures) {
        if (texture && UnderReleasedFolder(path)) sweptTextures.push_back(texture.get());
    }
    Texture::SetDecodeListener(releasedPrefixes.empty() ? nullptr : MakeRoomFor);
}

// A use count of 1 means that only the map still holds the entry. Null entries stay, so a failed
// load is not tried again after an unload.
template <typename Map>
size_t DropUnused(Map& map) {
    size_t dropped = 0;
    for (auto it = map.begin(); it != map.end();) {
        if (it->second && it->second.use_count() == 1) {
            it = map.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}
}  // namespace

std::filesystem::path AssetCache::Resolve(std::string_view path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return p;
    return DataFolders::Assets() / p;
}

std::shared_ptr<Texture> AssetCache::LoadTexture(std::string_view path) {
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    std::shared_ptr<Texture> texture = Texture::Open(Resolve(path));
    if (texture) texture->name = std::string(path);
    textures.emplace(std::string(path), texture);
    // A new texture has to join the list here, since a load does not rebuild it.
    if (texture && UnderReleasedFolder(path)) sweptTextures.push_back(texture.get());
    return texture;
}

std::shared_ptr<Sprite> AssetCache::LoadSprite(std::string_view path, float pixelsPerUnit, Vector2 pivot) {
    SpriteKey key{std::string(path), pixelsPerUnit, pivot.x, pivot.y};
    if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    std::shared_ptr<Sprite> sprite = Sprite::Create(LoadTexture(path), pivot, pixelsPerUnit);
    if (sprite) sprite->name = std::string(path);
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

std::shared_ptr<Font> AssetCache::LoadFont(std::string_view path, int pixelSize) {
    if (auto it = fonts.find(std::pair<std::string_view, int>(path, pixelSize)); it != fonts.end()) return it->second;
    auto key = std::make_pair(std::string(path), pixelSize);
    std::shared_ptr<Font> font = Font::Open(Resolve(path), pixelSize);
    // The fallback is stored under the requested path and size, so the next request finds it at
    // once. An entry of the same path in another size silences the message: a missing font asked
    // for in three sizes is reported once.
    if (!font) {
        bool firstFailure = true;
        for (auto& [k, v] : fonts) {
            if (k.first == key.first) firstFailure = false;
        }
        font = Font::Open(Font::SystemFallback(), pixelSize);
        if (firstFailure) {
            Log::Error("#AssetCache: cannot open font " + Resolve(path).string() +
                       (font ? ", using " + Font::SystemFallback().string() : std::string()));
        }
    }
    fonts.emplace(std::move(key), font);
    return font;
}

size_t AssetCache::UnloadUnused() {
    // Sprites hold textures: drop them first.
    size_t dropped = DropUnused(sprites);
    dropped += DropUnused(fonts);
    dropped += DropUnused(textures);
    // Textures just dropped would leave dangling pointers in the swept list, so it is rebuilt
    // before the next sweep.
    FindSweptTextures();
    return dropped;
}

// Objects already handed out live on with their holders. The released folders and the sweeping
// switch are kept.
void AssetCache::Clear() {
    sprites.clear();
    fonts.clear();
    textures.clear();
    sweptTextures.clear();
    releasedPictures = 0;
    framesToSweep = sweepFrames;
    sweepPeriodStart = Texture::DrawTick();
}

void AssetCache::SetReleasedWhenUndrawn(std::vector<std::string> pathPrefixes) {
    releasedPrefixes = std::move(pathPrefixes);
    FindSweptTextures();
}

void AssetCache::SetSweeping(bool on) { sweeping = on; }

void AssetCache::SweepIfDue() {
    // The clock moves on even with sweeping off, so draw stamps stay comparable once it is turned
    // on again.
    Texture::AdvanceDrawTick();
    if (!sweeping || --framesToSweep > 0) return;
    framesToSweep = sweepFrames;
    ReleaseUndrawn();
    Texture::ReturnFreedMemory();
}

size_t AssetCache::ReleaseUndrawn() {
    // Drawn since the last sweep: stamped with the tick its period began at or a later one.
    const uint32_t since = sweepPeriodStart;
    Texture::AdvanceDrawTick();
    sweepPeriodStart = Texture::DrawTick();
    size_t bytes = 0;
    for (Texture* texture : sweptTextures) {
        // With a period begun at tick 40, a picture last drawn at 39 is released and one drawn at
        // 40 stays.
        if (texture->LastDrawnTick() >= since || texture->keptDecoded) continue;
        const size_t released = texture->Release();
        if (released == 0) continue;
        bytes += released;
        ++releasedPictures;
    }
    return bytes;
}

size_t AssetCache::PictureBytes() {
    size_t bytes = 0;
    for (auto& [path, texture] : textures) {
        if (texture) bytes += texture->RendererBytes() + texture->MemoryBytes();
    }
    return bytes;
}

uint64_t AssetCache::ReleasedPictures() { return releasedPictures; }

// Failed loads count too, as their null entries stay in the maps.
size_t AssetCache::Count() { return textures.size() + sprites.size() + fonts.size(); }

}  // namespace engine
