#pragma once
#include <filesystem>

namespace engine {

// The app's folders. Persistent: --data-dir, else the per-user application data folder
// (organisation "Quarvel", application "Vorlo"). Temporary: a cache folder that may be wiped between runs.
// Assets: the generated art, sound, fonts and language files.
class DataFolders {
public:
    static const std::filesystem::path& Persistent();
    static const std::filesystem::path& Temporary();
    static const std::filesystem::path& Assets();

    // Sets the persistent folder (created if missing). Empty: the per-user default.
    static void SetPersistent(const std::filesystem::path& folder);
    static void SetTemporary(const std::filesystem::path& folder);
    static void SetAssets(const std::filesystem::path& folder);
};

}  // namespace engine
