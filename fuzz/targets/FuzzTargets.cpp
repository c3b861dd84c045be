#include "FuzzTargets.h"

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/DataFolders.h"
#include "engine/Log.h"

namespace fuzz {

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"prefs_decrypt", PrefsDecrypt},       {"settings_store", SettingsStoreFile},
        {"language_xml", LanguageXml},         {"input_script", InputScriptText},
        {"platform_settings", PlatformSettings}, {"cached_body", CachedBody},
        {"remote_config", RemoteConfigText},   {"username_filter", UsernameFilter},
        {"leaderboard_file", LeaderboardFileText},
    };
    return targets;
}

void Prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    engine::Log::SetQuiet(true);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorlo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::DataFolders::SetPersistent(folder);
    // SDL keeps a per-thread error buffer made on the first error and never freed: make it before the first
    // input, so the fuzzer's leak check (per input) does not take it for a leak of the game.
    SDL_SetError("%s", std::string(4096, 'x').c_str());  // at its largest, so later errors never grow it
}

}  // namespace fuzz
