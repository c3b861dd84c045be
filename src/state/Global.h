#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/DMBestAltitude.h"
#include "state/DMSkate.h"

class ProfileListener;

// The game's configuration, the device profile and the player profile. Static only.
//
// Conventions:
// - Constants are constexpr fields (`Global::maxLevel`).
// - Configuration that other parts overwrite at run time (remote configuration, settings) are plain static
//   fields (`Global::adPerSPGame = 3`).
// - The device profile and the player profile are operations: `name()` reads, `SetName(value)` writes.
//   The device profile is taken once, by Initialize(), which each of these operations runs on first use.
// - The player profile is never cached: each read goes to the encrypted store (SecuredPrefs) and each write
//   lands there at once. A write of a displayed value then calls its refresh on the ProfileListener (the
//   hub), if one is registered.
//
// Main thread only.
class Global {
public:
    // The twelve colour variants of the skater. A skater id (market position) is not a SkaterType.
    enum class SkaterType : int32_t {
        Original = 0,
        Red = 1,
        Yellow = 2,
        White = 3,
        Black = 4,
        DarkBlue = 5,
        Green = 6,
        Orange = 7,
        Pink = 8,
        LightYellow = 9,
        Blue = 10,
        Purple = 11,
    };

    // ---- Constants and tables
    static constexpr float overYResolutionIncreaseRatio = 0.47f;  // width / height below this: a tall phone
    static constexpr int overYMaxMemoryLimit = 1256;              // MB; at or below: a low-memory device
    static constexpr std::array<int, 12> skaterPrices = {0, 500, 500, 1000, 2000, 3000,
                                                         5000, 7500, 10000, 11000, 12500, 15000};  // by skater id
    static constexpr int mapCount = 11;
    static constexpr int episodeCount = 5;
    static constexpr int maxLevel = mapCount * episodeCount;
    static constexpr std::array<std::string_view, 4> moves = {"spin", "hold", "flip", "spin_reverse"};
    static constexpr std::array<std::string_view, 3> languages = {"en", "tr", "es"};
    static constexpr std::array<std::string_view, 3> languagesFull = {"English", "Türkçe", "Español"};
    static constexpr std::array<std::string_view, 2> platforms = {"android", "ios"};
    static constexpr std::array<std::string_view, 4> adKeywords = {"game", "hypercasual", "multiplayer", "skate"};
    static constexpr std::string_view projectName = "Vorlo";
    // Sane ranges of the stored counters (reads and writes are clamped to them).
    static constexpr int64_t maxCoin = 999'999'999'999;
    static constexpr int64_t maxTotalTrophy = 999'999'999'999'999;
    static constexpr int maxSpin = 1'000'000;
    // A username (typed, from the sign-in or stored) keeps at most this many characters and no control ones.
    static constexpr size_t maxUsernameCharacters = 32;

    // ---- Configuration written at run time
    static inline int adPerSPGame = 2;     // interstitial after every this-many single-player runs
    static inline int adPerSceneOpen = 5;  // interstitial after every this-many counted screen openings
    static inline std::string rcAdsRanges;     // remote configuration text (owned by the remote configuration)
    static inline std::string rcCrossPromote;  // remote configuration text (owned by the remote configuration)
    // Settings. Connectivity checks: the first answers at "/generate_204", the second at "/internettest";
    // only the first is used.
    static inline std::array<std::string, 2> netCheckURLs = {
        "https://connectivitycheck.gstatic.com/generate_204",
        "https://connectivity.quarvel.example/internettest",
    };
    // Devices that receive test adverts.
    static inline std::array<std::string, 5> adTestDevices = {
        "3f9a1c0e7b2d4a6f8e1c3b5d7f9a0c2e",
        "A4C6E8F0B2D4F6A8C0E2B4D6F8A0C2E4",
        "7d1e9b3f5a7c9e1b3d5f7a9c1e3b5d",
        "E1B3D5F7A9C1E3B5D7F9A1C3E5B7D9F1",
        "0b2d4f6a8c0e2b4d6f8a0c2e4b6d8f0a",
    };

    // ---- Device profile (taken once by Initialize)
    static const std::string& defaultClientLanguage();  // "tr" on a Turkish system, otherwise "en"
    static const std::string& platform();               // "android"
    static int screenWidth();                           // pixels, after the low-memory step
    static int screenHeight();
    static bool isLowMemoryDevice();
    static bool isOverYPhone();

    // ---- Player profile (key in the store; default)
    // Every number is read and written within its range: switches 0 or 1, level 1 to maxLevel, coin 0 to
    // maxCoin, tTrp 0 to maxTotalTrophy, spin 0 to maxSpin, skater a known id (else 0); skates keeps known ids.
    static std::string socialUserID();  // "socialUserID"; ""
    static std::string userID();        // "userID"; ""
    // "skates"; {"items":[0]}. A new model on every read; a stored {"items":[]} stays empty.
    static DMSkate skates();
    // Writes the model's JSON text under "skates", then hands the model to the listener's SetSkates.
    static void SkatesSet(const DMSkate& dataModel);
    // "bestAlt"; {"items":[]}: the best altitude reached on each level. A new model on every read; a stored
    // text that is not the model's (a damaged store) reads as empty, and a value out of 0 to maxBestAltitude as 0.
    static DMBestAltitude bestAltitudes();
    static void BestAltitudesSet(const DMBestAltitude& dataModel);
    static constexpr int32_t maxBestAltitude = 100000;
    static int music();  // "music"; 1 (switch)
    static void SetMusic(int value);
    static int sound();  // "sound"; 1 (switch)
    static void SetSound(int value);
    static int level();  // "level"; 1 (1 to maxLevel)
    static void SetLevel(int value);
    static int tutorial();  // "tutorial"; 0 (1 once the tutorial run is finished)
    static void SetTutorial(int value);
    static int rateUsClicked();  // "rateUsClicked"; 0
    static void SetRateUsClicked(int value);
    static int vibration();  // "vibration"; 1 (switch) -> UpdateSwitchVibration
    static void SetVibration(int value);
    static int adsRemoved();  // "adsRemoved"; 0 -> UpdateAdsRemoved
    static void SetAdsRemoved(int value);
    static std::string username();  // "username"; "" -> UpdateTextUsername (cleaned: engine::PlainName)
    static void SetUsername(std::string_view value);
    static int64_t coin();  // "coin"; 500 -> UpdateTextCoin
    static void SetCoin(int64_t value);
    static int64_t totalTrophy();  // "tTrp"; 0 -> UpdateScoreboard(total read back)
    static void SetTotalTrophy(int64_t value);
    static int skater();  // "skater"; 0 (skater id) -> UpdateSkater
    static void SetSkater(int value);
    static int spin();  // "spin"; 0 (prize-wheel spins held) -> UpdateTextSpin
    static void SetSpin(int value);
    static std::string clientLanguage();  // "clientLanguage"; defaultClientLanguage()
    static void SetClientLanguage(std::string_view value);

    // The refresh target of the profile setters (the hub). Not owned; null: no refresh.
    static void SetProfileListener(ProfileListener* listener);
    static ProfileListener* profileListener();

    // Takes the device profile from engine::Device and logs it; runs once, on the first use of any
    // operation above. Calling it again does nothing.
    static void Initialize();
    // Tests only: forgets the device profile (the next use initialises again with the engine's current
    // device), restores the run-time configuration to its built-in values and drops the listener.
    static void ResetForTests();
};
