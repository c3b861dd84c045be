#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

// Static utilities: log lines, device-profile operations, level arithmetic and formatting, the username
// rule, quitting, and the file cache of downloaded files. Main thread only.
class UtilScript {
public:
    // ---- Log lines: "#" + gameObjectName + ": " + log, at information or error level.
    static void Log(std::string_view gameObjectName, std::string_view log);
    static void LogError(std::string_view gameObjectName, std::string_view log);

    // ---- Device profile
    // Logs "Device Memory: <MB>"; true at or below Global::overYMaxMemoryLimit.
    static bool IsLowMemoryDevice();
    // Global::screenWidth() / screenHeight() in single precision, strictly below
    // Global::overYResolutionIncreaseRatio.
    static bool IsOverYPhone();
    // Logs the current and the new quality level, then switches the engine's quality level to `i`.
    static void SetQualityLevel(int i);
    // Logs, then asks the engine to unload assets nothing references.
    static void ClearRAM();

    // ---- Level arithmetic and formatting
    // Levels 1 to 55 -> maps 1 to 11 (level / 5 rounded up); 0 -> 0.
    static int GetMapFromLevel(int level);
    // Levels 1 to 55 -> episodes 1 to 5 within the map; a multiple of 5 (0 included) -> 5.
    static int GetEpisodeFromLevel(int level);
    // (value - from1) / (to1 - from1) * (to2 - from2) + from2 in single precision, in that order.
    // Not clamped; from1 == to1 gives what float division by zero gives.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // "." between groups of three digits: 1234567 -> "1.234.567", -1500 -> "-1.500", 0 -> "0".
    static std::string FormatAsDotted(int64_t text);
    // At most 15 characters (UTF-16 units), each a letter a-z, A-Z or a decimal digit of any script.
    // The empty text passes. `text` is UTF-8; ill-formed UTF-8 fails.
    static bool CheckUsernameRequirements(std::string_view text);
    // Asks the engine to end the application; nothing is saved first.
    static void QuitGame();

    // ---- File cache: a flat folder of downloaded files, addressed by bare name.
    // Every operation is quiet: failures read as not cached, no data, or a call that did nothing.
    // A name that could leave the folder ("", ".", "..", anything with "/", "\" or a NUL) is refused:
    // it is never cached, reads as no data, and writing or deleting it does nothing.
    //
    // DataFolders::Persistent() / "CachedData"; created by the first write.
    static std::filesystem::path CacheFolder();
    static bool IsCached(std::string_view fileName);
    // Replaces the file's whole content with `data`. The new content appears at once or not at all.
    static void CacheCreate(std::string_view fileName, std::span<const uint8_t> data);
    // Whether a name may be a cache file (not one that could leave the folder).
    static bool IsCacheName(std::string_view fileName);
    // CacheCreate into a given folder, reporting whether the file is now in place. Touches nothing but that
    // folder, so any thread may call it (CacheWriter does).
    static bool CacheWrite(const std::filesystem::path& folder, std::string_view fileName,
                           std::span<const uint8_t> data);
    // The whole content, or nothing when the folder or the file is missing or unreadable.
    static std::optional<std::vector<uint8_t>> CacheRead(std::string_view fileName);
    static void CacheDelete(std::string_view fileName);
    // A picture (PNG or JPEG) decoded into a new texture that belongs to the caller; null for data that is absent
    // or not a picture (a cached file that a failed download left damaged reads this way).
    static std::shared_ptr<engine::Texture> GetTextureFromByte(const std::optional<std::vector<uint8_t>>& data);
    // The cached picture `fileName` as a sprite of the whole texture, pivot at its centre; null when it does not
    // decode.
    static std::shared_ptr<engine::Sprite> GetSpriteFromTexture(std::string_view fileName);
};
