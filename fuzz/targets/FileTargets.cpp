// The file inputs: a damaged settings store and a downloaded body in the file cache.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "FuzzTargets.h"
#include "engine/DataFolders.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "state/UtilScript.h"

namespace fuzz {
namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

int SettingsStoreFile(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = engine::DataFolders::Persistent() / "store";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path file = folder / engine::SettingsStore::fileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool durable = false;
    {
        engine::SettingsStore store(file);
        for (const std::string& key : store.Keys()) store.Read(key);
        store.Read("coin");
        // Opened or moved aside, the store takes a write and gives it back.
        const bool written = store.Write("fuzz", "value");
        Check(store.Read("fuzz") == "value");
        Check(!written || store.UnsavedChanges() == 0);
        durable = written;
    }
    engine::SettingsStore reopened(file);
    Check(!durable || reopened.Read("fuzz") == "value");  // an acknowledged write is never lost
    return 0;
}

int CachedBody(const uint8_t* data, size_t size) {
    UtilScript::CacheCreate("promo.png", std::span<const uint8_t>(data, size));
    auto read = UtilScript::CacheRead("promo.png");
    Check(read && read->size() == size);
    if (auto sprite = UtilScript::GetSpriteFromTexture("promo.png")) Check(sprite->rect.width > 0 && sprite->rect.height > 0);
    UtilScript::CacheDelete("promo.png");
    return 0;
}

}  // namespace fuzz
