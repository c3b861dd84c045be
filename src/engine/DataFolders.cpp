/*
 * Holds three process-wide paths, each resolved on first read and then reused. An empty path means
 * not chosen yet, which is why the getters test for it. The persistent and temporary folders are
 * created when set; the assets folder is not.
 */
#include "engine/DataFolders.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path persistent;
fs::path temporary;
fs::path assets;

fs::path DefaultPersistent() {
    if (char* path = SDL_GetPrefPath("Quarvel", "Vorlo")) {
        fs::path result(path);
        // SDL hands over ownership of the string; the path above has already copied it.
        SDL_free(path);
        return result;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local/share/Quarvel/Vorlo";
}

fs::path DefaultAssets() {
    // The environment variable wins without a check that the folder exists.
    if (const char* env = std::getenv("VORLO_ASSET_DIR")) return env;
    char* base = SDL_GetBasePath();
    if (base) {
        fs::path beside = fs::path(base) / "../assets";
        SDL_free(base);
        std::error_code ec;
        // Accepted only if it contains art; weakly_canonical then resolves the "..", so
        // /app/bin/../assets becomes /app/assets.
        if (fs::exists(beside / "art", ec)) return fs::weakly_canonical(beside, ec);
    }
    return VORLO_DEFAULT_ASSET_DIR;
}

void Ensure(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failure is only logged, and the path stays set.
    if (ec) Log::Error("#DataFolders: cannot create " + folder.string() + ": " + ec.message());
}
}  // namespace

const fs::path& DataFolders::Persistent() {
    if (persistent.empty()) SetPersistent({});
    return persistent;
}

const fs::path& DataFolders::Temporary() {
    if (temporary.empty()) SetTemporary({});
    return temporary;
}

const fs::path& DataFolders::Assets() {
    if (assets.empty()) assets = DefaultAssets();
    return assets;
}

void DataFolders::SetPersistent(const fs::path& folder) {
    persistent = folder.empty() ? DefaultPersistent() : folder;
    Ensure(persistent);
}

void DataFolders::SetTemporary(const fs::path& folder) {
    if (folder.empty()) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        temporary = base / "Quarvel-Vorlo-cache";
    } else {
        temporary = folder;
    }
    Ensure(temporary);
}

// An empty folder makes the next Assets call resolve the default again.
void DataFolders::SetAssets(const fs::path& folder) { assets = folder; }

}  // namespace engine
