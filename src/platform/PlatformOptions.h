#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How the desktop advertising stand-in answers load requests.
enum class AdMode {
    Fill,  // every load succeeds after adLoadLatencySeconds
    Fail,  // every load fails after adLoadLatencySeconds with "No fill"
    Slow,  // every load succeeds after adLoadLatencySeconds x slowFactor
    Off,   // no advert network: every load fails on the next frame
};

// Settings of the platform stand-ins: identifiers of the outside services, and the failures and delays the
// desktop implementations simulate. The desktop services copy the options they are created with; tests
// build their own, the application fills Current() from the command line and the settings file.
//
// Precedence, lowest first: these defaults, the settings file (JSON: --platform-settings FILE, else
// "platform.json" in the persistent data folder when present), the command-line flags.
struct PlatformOptions {
    // Advertising.
    AdMode adMode = AdMode::Fill;
    double adLoadLatencySeconds = 0.5;
    std::string adsAppId = "ca-app-pub-3141592653589793~2384626433";
    std::string bannerUnitId = "ca-app-pub-3141592653589793/8327950288";
    std::string interstitialUnitId = "ca-app-pub-3141592653589793/4197169399";
    std::string rewardedVideoUnitId = "ca-app-pub-3141592653589793/3751058209";
    double interstitialClosableAfterSeconds = 2.0;
    double rewardedCountdownSeconds = 5.0;
    std::string rewardType = "coins";
    double rewardAmount = 1.0;

    // Delays and failures of every stand-in.
    double slowFactor = 6.0;    // multiplies the delays of slow ads and, with slowServices, of the other stand-ins
    bool slowServices = false;  // sign-in, score reports and the analytics dependency check take slowFactor longer
    bool offline = false;       // no network: sign-in, score reports, ad loads and HTTP requests fail

    // Game services.
    std::string accountName;    // empty: the system user's name
    std::string leaderboardId = "CgkI7r2x9oQYEAIQAQ";
    double signInDelaySeconds = 0.3;
    double scoreReportDelaySeconds = 0.2;

    // Analytics and push.
    bool analyticsFail = false;                      // app-events start-up fails, dependency check unavailable
    std::string analyticsDependencyStatus = "Available";  // status reported by the dependency check
    std::string pushAppId = "4b7c1d2e-9f3a-4e6b-8c5d-2a1f0e9b7c63";

    // HTTP client.
    double httpConnectTimeoutSeconds = 10.0;
    double httpTotalTimeoutSeconds = 60.0;
    std::int64_t httpMaxBodyBytes = 64ll * 1024 * 1024;
    int httpMaxRedirects = 5;

    // Device functions and share sheet.
    bool vibrator = false;                      // the desktop pretends to have a vibrator
    std::vector<std::string> installedPackages; // packages IsPackageInstalled reports as installed
    std::string webStoreAddress = "https://play.google.com/store/apps/details?id=";  // market:// addresses open here
    double shareToastSeconds = 2.5;

    // The game's own addresses: its store link, the maker's web site (the client language code and a page
    // path are appended) and the game's web page in Turkish and in every other language.
    std::string gameStoreLink = "market://details?id=com.Quarvel.VorloGame";
    std::string webSiteAddress = "https://www.quarvel.example/";
    std::string gamePageAddressTr = "https://www.quarvel.example/tr/vorlo";
    std::string gamePageAddressEn = "https://www.quarvel.example/en/vorlo";
    // The screen-class text of analytics screen reports (the app's main activity).
    std::string analyticsScreenClass = "com.quarvel.vorlo.MainActivity";

    // Remote configuration: an http or https address fetched at start (empty: none; remote_config.json in
    // the persistent data folder is read then, when present).
    std::string remoteConfigUrl;

    // No window: never probe hardware, never hand anything to the system (browser, clipboard, rumble).
    bool headless = false;

    // --- settings file --------------------------------------------------------------------------------
    // Applies a JSON object of settings (keys are the field names above; adMode as "fill"/"fail"/"slow"/"off").
    // All or nothing: on an unknown key, a wrong type or a bad value, returns false with error set and
    // leaves these options unchanged.
    bool ApplyJsonText(std::string_view jsonText, std::string& error);
    bool LoadFile(const std::filesystem::path& file, std::string& error);

    // Applies one command-line flag to these options ("--platform-settings FILE" applies the file's
    // settings). Returns false when the flag is not a platform flag; returns true with error set when the
    // value is bad (the options are then unchanged).
    bool ApplyFlag(std::string_view flag, std::string_view value, std::string& error);

    // --- the application's options ---------------------------------------------------------------------
    // The options of the running application; the default services are created from them.
    static PlatformOptions& Current();

    // Command line: applies a platform flag to Current() and remembers it, so that flags win over the
    // settings file whatever their order. "--platform-settings FILE" loads FILE at once (error when it is
    // missing or bad). Returns false for a flag that is not a platform flag; sets error on a bad value.
    static bool ParseFlag(std::string_view flag, std::string_view value, std::string& error);
    // Whether a platform flag takes a value (the next argument). False for unknown flags.
    static bool FlagTakesValue(std::string_view flag);
    // One line per flag for --help, e.g. "  --ads MODE   adverts: fill | fail | slow | off (default fill)".
    static const std::vector<std::string>& FlagHelp();

    // Call once after the command line and the persistent data folder are set: unless --platform-settings
    // was given, loads "platform.json" from the persistent data folder when it exists, then re-applies the
    // remembered flags on top. A bad file is logged here, once, and ignored (returns false with error set; the
    // caller logs nothing more).
    static bool LoadSettings(std::string& error);
    // Forgets the remembered flags and settings file and restores the defaults (tests).
    static void ResetCurrent();

    static const char* AdModeName(AdMode mode);
};

}  // namespace platform
