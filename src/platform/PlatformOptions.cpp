/*
 * Turns a JSON settings file and command-line flags into one set of options, checking each value
 * before it is stored. Two tables drive the work: one maps a JSON key to a setter, the other maps
 * a flag to its help text and its parser. Both kinds of input are applied to a copy, which
 * replaces the target after the whole input has passed. Accepted flags are remembered in shared
 * static state, so the running options can be rebuilt from defaults, then settings text, then
 * flags. The flags are therefore expected first and the settings load after them, and a file read
 * later still cannot override a flag.
 */
#include "platform/PlatformOptions.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/RegularFile.h"

namespace platform {
namespace {
using nlohmann::json;
constexpr const char* logTag = "#PlatformOptions: ";

// Matching is exact and case-sensitive, so "Fill" gives no mode. The caller supplies the error
// text, because a JSON setting and a flag word it differently.
std::optional<AdMode> ParseAdMode(std::string_view text) {
    if (text == "fill") return AdMode::Fill;
    if (text == "fail") return AdMode::Fail;
    if (text == "slow") return AdMode::Slow;
    if (text == "off") return AdMode::Off;
    return std::nullopt;
}

// The spelling must match to the letter, including the lower-case r in
// "UnavailableUpdaterequired".
bool IsDependencyStatusName(std::string_view text) {
    for (const char* name : {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing",
                             "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired",
                             "UnavailableOther"}) {
        if (text == name) return true;
    }
    return false;
}

// An http:// or https:// address with something after the scheme.
bool IsFetchableAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// --- settings file keys -------------------------------------------------------------------------------

using JsonSetter = std::function<bool(PlatformOptions&, const json&, std::string&)>;

// The stand-ins' waits are a few seconds: none is longer than this (a closable-after of 1e308 seconds would
// leave an advert that never closes), and a delay multiplier past maxSlowFactor makes every wait one of hours.
constexpr double maxSeconds = 3600.0;
constexpr double maxSlowFactor = 100.0;
constexpr double maxRewardAmount = 1e6;
// 1073741824 bytes. The error texts spell out this limit and the ones above by hand, so a changed
// limit needs its text changed too.
constexpr std::int64_t maxHttpBodyBytes = std::int64_t(1) << 30;

// With allowZero, 0 means no wait. Without it 0 is refused, as for the two HTTP timeouts, while
// 0.001 passes either way.
bool SaneSeconds(double d, bool allowZero) {
    return std::isfinite(d) && d >= 0.0 && d <= maxSeconds && (allowZero || d > 0.0);
}
const char* SecondsExpected(bool allowZero) {
    return allowZero ? "expects seconds from 0 to 3600" : "expects seconds above 0, at most 3600";
}

// Makes the setter for one field of type double. The member pointer is captured by value, so the
// setter works on whichever options object it is handed rather than on one fixed at creation.
JsonSetter Seconds(double PlatformOptions::*field, bool allowZero) {
    return [field, allowZero](PlatformOptions& o, const json& v, std::string& error) {
        // The comma operator sets the error and then yields false, so this single statement both
        // reports and refuses. The setters and flag parsers below use the same form.
        if (!v.is_number()) return error = "expects a number of seconds", false;
        double d = v.get<double>();
        if (!SaneSeconds(d, allowZero)) return error = SecondsExpected(allowZero), false;
        o.*field = d;
        return true;
    };
}

JsonSetter Flag(bool PlatformOptions::*field) {
    return [field](PlatformOptions& o, const json& v, std::string& error) {
        if (!v.is_boolean()) return error = "expects true or false", false;
        o.*field = v.get<bool>();
        return true;
    };
}

JsonSetter Text(std::string PlatformOptions::*field) {
    return [field](PlatformOptions& o, const json& v, std::string& error) {
        if (!v.is_string()) return error = "expects a string", false;
        o.*field = v.get<std::string>();
        return true;
    };
}

// An address the game opens or fetches: http or https only, like every other address it uses (a file:, javascript:
// or intent: address in a settings file is refused).
JsonSetter WebAddress(std::string PlatformOptions::*field) {
    return [field](PlatformOptions& o, const json& v, std::string& error) {
        if (!v.is_string() || !IsFetchableAddress(v.get<std::string>())) {
            return error = "expects an http:// or https:// address", false;
        }
        o.*field = v.get<std::string>();
        return true;
    };
}

// Built once, on first use. A key missing from this table is reported as an unknown setting, so a
// new field needs a row here before a settings file can set it.
const std::vector<std::pair<std::string, JsonSetter>>& JsonSetters() {
    static const std::vector<std::pair<std::string, JsonSetter>> setters = {
        {"adMode",
         [](PlatformOptions& o, const json& v, std::string& error) {
             auto mode = v.is_string() ? ParseAdMode(v.get<std::string>()) : std::nullopt;
             if (!mode) return error = "expects \"fill\", \"fail\", \"slow\" or \"off\"", false;
             o.adMode = *mode;
             return true;
         }},
        {"adLoadLatencySeconds", Seconds(&PlatformOptions::adLoadLatencySeconds, true)},
        {"adsAppId", Text(&PlatformOptions::adsAppId)},
        {"bannerUnitId", Text(&PlatformOptions::bannerUnitId)},
        {"interstitialUnitId", Text(&PlatformOptions::interstitialUnitId)},
        {"rewardedVideoUnitId", Text(&PlatformOptions::rewardedVideoUnitId)},
        {"interstitialClosableAfterSeconds", Seconds(&PlatformOptions::interstitialClosableAfterSeconds, true)},
        {"rewardedCountdownSeconds", Seconds(&PlatformOptions::rewardedCountdownSeconds, true)},
        {"rewardType", Text(&PlatformOptions::rewardType)},
        {"rewardAmount",
         [](PlatformOptions& o, const json& v, std::string& error) {
             // Negative amounts are allowed, since the limit is on the absolute value. The finite
             // check is separate because a NaN compares false with everything and would slip past
             // the comparison.
             if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > maxRewardAmount) {
                 return error = "expects a number from -1000000 to 1000000", false;
             }
             o.rewardAmount = v.get<double>();
             return true;
         }},
        {"slowFactor",
         [](PlatformOptions& o, const json& v, std::string& error) {
             if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 1.0 ||
                 v.get<double>() > maxSlowFactor) {
                 return error = "expects a number from 1 to 100", false;
             }
             o.slowFactor = v.get<double>();
             return true;
         }},
        {"slowServices", Flag(&PlatformOptions::slowServices)},
        {"offline", Flag(&PlatformOptions::offline)},
        {"accountName", Text(&PlatformOptions::accountName)},
        {"leaderboardId", Text(&PlatformOptions::leaderboardId)},
        {"signInDelaySeconds", Seconds(&PlatformOptions::signInDelaySeconds, true)},
        {"scoreReportDelaySeconds", Seconds(&PlatformOptions::scoreReportDelaySeconds, true)},
        {"analyticsFail", Flag(&PlatformOptions::analyticsFail)},
        {"analyticsDependencyStatus",
         [](PlatformOptions& o, const json& v, std::string& error) {
             if (!v.is_string() || !IsDependencyStatusName(v.get<std::string>())) {
                 return error = "expects a dependency status name such as \"Available\" or \"UnavailableOther\"",
                        false;
             }
             o.analyticsDependencyStatus = v.get<std::string>();
             return true;
         }},
        {"pushAppId", Text(&PlatformOptions::pushAppId)},
        {"httpConnectTimeoutSeconds", Seconds(&PlatformOptions::httpConnectTimeoutSeconds, false)},
        {"httpTotalTimeoutSeconds", Seconds(&PlatformOptions::httpTotalTimeoutSeconds, false)},
        {"httpMaxBodyBytes",
         [](PlatformOptions& o, const json& v, std::string& error) {
             // A number written with a fraction, such as 1024.0, is not an integer to the JSON
             // library and is refused. An unsigned value too large for 64 signed bits turns
             // negative in the conversion, so the test against 0 catches it.
             if (!v.is_number_integer() || v.get<std::int64_t>() <= 0 || v.get<std::int64_t>() > maxHttpBodyBytes) {
                 return error = "expects a whole number of bytes above 0, at most 1073741824", false;
             }
             o.httpMaxBodyBytes = v.get<std::int64_t>();
             return true;
         }},
        {"httpMaxRedirects",
         [](PlatformOptions& o, const json& v, std::string& error) {
             // The range is tested on 64 bits before the value is narrowed to int. Narrowed first,
             // 4294967301 would become 5 and pass.
             if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 20) {
                 return error = "expects a whole number from 0 to 20", false;
             }
             o.httpMaxRedirects = v.get<int>();
             return true;
         }},
        {"vibrator", Flag(&PlatformOptions::vibrator)},
        {"installedPackages",
         [](PlatformOptions& o, const json& v, std::string& error) {
             if (!v.is_array()) return error = "expects an array of package names", false;
             std::vector<std::string> packages;
             for (const auto& item : v) {
                 if (!item.is_string()) return error = "expects an array of package names", false;
                 packages.push_back(item.get<std::string>());
             }
             // The array replaces the whole list, while the --installed flag adds to it: a file
             // with ["a", "b"] and the flag "--installed c" give a, b, c.
             o.installedPackages = std::move(packages);
             return true;
         }},
        {"webStoreAddress", WebAddress(&PlatformOptions::webStoreAddress)},
        {"shareToastSeconds", Seconds(&PlatformOptions::shareToastSeconds, true)},
        {"headless", Flag(&PlatformOptions::headless)},
        {"gameStoreLink", Text(&PlatformOptions::gameStoreLink)},
        {"webSiteAddress", WebAddress(&PlatformOptions::webSiteAddress)},
        {"gamePageAddressTr", WebAddress(&PlatformOptions::gamePageAddressTr)},
        {"gamePageAddressEn", WebAddress(&PlatformOptions::gamePageAddressEn)},
        {"analyticsScreenClass", Text(&PlatformOptions::analyticsScreenClass)},
        {"remoteConfigUrl",
         [](PlatformOptions& o, const json& v, std::string& error) {
             // An empty string is accepted here, unlike in the WebAddress settings, because it
             // means that nothing is fetched.
             if (!v.is_string() || (!v.get<std::string>().empty() && !IsFetchableAddress(v.get<std::string>()))) {
                 return error = "expects an http:// or https:// address", false;
             }
             o.remoteConfigUrl = v.get<std::string>();
             return true;
         }},
    };
    return setters;
}

// --- command-line flags -------------------------------------------------------------------------------

struct FlagSpec {
    const char* name;
    const char* valueName;  // nullptr: the flag takes no value
    const char* help;
    // Empty for --platform-settings alone, whose work is done by ApplyFlag and ParseFlag. Calling
    // an empty function throws, so both deal with that flag before they reach a call.
    std::function<bool(PlatformOptions&, std::string_view, std::string&)> apply;
};

// Writes to out only on success. Zero is allowed, so "--ad-latency 0" asks for no added wait.
bool ParseSecondsFlag(std::string_view value, double& out, std::string& error) {
    auto d = engine::NumberText::ParseDouble(value);
    if (!d || !SaneSeconds(*d, true)) return error = SecondsExpected(true), false;
    out = *d;
    return true;
}

// The single list of known flags: lookup, value taking and help text all come from it. The flags
// without a value can only switch something on, so a true in the settings file cannot be undone by
// them.
const std::vector<FlagSpec>& FlagSpecs() {
    static const std::vector<FlagSpec> specs = {
        {"--ads", "MODE", "adverts: fill | fail | slow | off (default fill)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             auto mode = ParseAdMode(v);
             if (!mode) return error = "expects fill, fail, slow or off", false;
             o.adMode = *mode;
             return true;
         }},
        {"--ad-latency", "SECONDS", "advert load time (default 0.5)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             return ParseSecondsFlag(v, o.adLoadLatencySeconds, error);
         }},
        {"--offline", nullptr, "no network: sign-in, scores, adverts and downloads fail",
         [](PlatformOptions& o, std::string_view, std::string&) { return o.offline = true, true; }},
        {"--slow", nullptr, "sign-in, score reports and the analytics check take --slow-factor times longer",
         [](PlatformOptions& o, std::string_view, std::string&) { return o.slowServices = true, true; }},
        {"--slow-factor", "FACTOR", "delay multiplier of --ads slow and --slow (default 6)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             auto d = engine::NumberText::ParseDouble(v);
             // The finite check matters for NaN, which is neither below 1 nor above 100 and would
             // pass the two comparisons.
             if (!d || !std::isfinite(*d) || *d < 1.0 || *d > maxSlowFactor) {
                 return error = "expects a number from 1 to 100", false;
             }
             o.slowFactor = *d;
             return true;
         }},
        {"--account", "NAME", "game-services account name (default: the system user's name)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             // An empty name is refused because an empty accountName already stands for the system
             // user's name.
             if (v.empty()) return error = "expects a non-empty name", false;
             o.accountName = std::string(v);
             return true;
         }},
        {"--analytics", "MODE", "analytics services: ok | fail (default ok)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             if (v == "ok") {
                 // Set explicitly rather than left alone, so that "--analytics ok" overrides a
                 // settings file holding "analyticsFail": true.
                 o.analyticsFail = false;
             } else if (v == "fail") {
                 o.analyticsFail = true;
             } else {
                 return error = "expects ok or fail", false;
             }
             return true;
         }},
        {"--vibrator", nullptr, "pretend the device has a vibrator",
         [](PlatformOptions& o, std::string_view, std::string&) { return o.vibrator = true, true; }},
        {"--installed", "PACKAGE", "add PACKAGE to the installed packages (repeatable)",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             if (v.empty()) return error = "expects a package name", false;
             // Appends, so applying the same flag twice to one object lists the package twice.
             // Rebuild avoids this by replaying the flags onto fresh defaults.
             o.installedPackages.emplace_back(v);
             return true;
         }},
        {"--remote-config", "URL", "fetch the remote configuration from URL (http or https) at start",
         [](PlatformOptions& o, std::string_view v, std::string& error) {
             if (!IsFetchableAddress(v)) return error = "expects an http:// or https:// address", false;
             o.remoteConfigUrl = std::string(v);
             return true;
         }},
        {"--platform-settings", "FILE", "platform settings file (JSON; default platform.json in the data folder)",
         nullptr},
    };
    return specs;
}

// The returned pointer stays valid for the life of the program, because the table is static and
// does not change once built. Null means the flag is not a platform flag.
const FlagSpec* FindFlag(std::string_view flag) {
    for (const auto& spec : FlagSpecs()) {
        if (flag == spec.name) return &spec;
    }
    return nullptr;
}

// The command line remembered by ParseFlag.
struct CommandLine {
    // Kept in the order given, so when a flag is repeated with different values the last one wins
    // on replay too.
    std::vector<std::pair<std::string, std::string>> flags;
    std::filesystem::path settingsFile;
    std::string settingsText;  // the settings file given by --platform-settings, once read
};

// One instance shared by ParseFlag, Rebuild, LoadSettings and ResetCurrent. No lock guards it.
CommandLine& Remembered() {
    static CommandLine commandLine;
    return commandLine;
}

// A settings file is a few hundred bytes; anything near this is not one.
constexpr size_t maxSettingsBytes = 1 << 20;

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    return engine::RegularFile::Read(file, maxSettingsBytes, text, error);
}

// Defaults, then the settings text, then the remembered flags.
bool Rebuild(const std::string& settingsText, const std::string& origin, std::string& error) {
    // Starts from fresh defaults, not from Current(), so nothing survives from an earlier settings
    // file and repeatable flags are not added a second time.
    PlatformOptions options;
    // Empty text means there are no settings to apply. It has to be skipped, because the JSON
    // parser would refuse it.
    if (!settingsText.empty() && !options.ApplyJsonText(settingsText, error)) {
        error = origin + ": " + error;
        return false;
    }
    // The list never holds --platform-settings, which ParseFlag handles without adding it, so this
    // replay does not read the disk.
    for (const auto& [flag, value] : Remembered().flags) {
        // The error is dropped because a flag is remembered only after it was accepted, and its
        // check depends on its value alone, not on the other options.
        std::string flagError;
        options.ApplyFlag(flag, value, flagError);
    }
    // Reached only when everything has been applied, so a bad file leaves the running options as
    // they were. The assignment fills the same object, so references obtained from Current() stay
    // valid and see the new values.
    PlatformOptions::Current() = std::move(options);
    return true;
}
}  // namespace

bool PlatformOptions::ApplyJsonText(std::string_view jsonText, std::string& error) {
    // The last two arguments mean no callback and no exceptions: malformed text comes back as a
    // discarded value, which the next line turns into an error.
    json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) return error = "not valid JSON", false;
    if (!root.is_object()) return error = "expects a JSON object of settings", false;
    // The setters write to this copy. If the third of five keys is bad, the two already applied
    // vanish with it and these options stay untouched.
    PlatformOptions result = *this;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const JsonSetter* setter = nullptr;
        for (const auto& [key, candidate] : JsonSetters()) {
            if (key == it.key()) setter = &candidate;
        }
        if (!setter) return error = "unknown setting \"" + it.key() + "\"", false;
        std::string valueError;
        if (!(*setter)(result, it.value(), valueError)) {
            // The setter's text completes the sentence, as in: setting "slowFactor" expects a
            // number from 1 to 100.
            return error = "setting \"" + it.key() + "\" " + valueError, false;
        }
    }
    *this = std::move(result);
    return true;
}

bool PlatformOptions::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadFile(file, text, error)) return false;
    if (!ApplyJsonText(text, error)) {
        // Puts the file's path before the message. A read error is passed on as ReadFile worded
        // it.
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// The return value says whether the flag is known, and error says whether it was applied. A
// success does not clear error, so the caller must pass in an empty string to tell the two apart.
bool PlatformOptions::ApplyFlag(std::string_view flag, std::string_view value, std::string& error) {
    const FlagSpec* spec = FindFlag(flag);
    if (!spec) return false;
    PlatformOptions result = *this;
    if (!spec->apply) {  // --platform-settings: the file's settings over these options
        // A failed load still returns true, since the flag itself was recognised. The copy is
        // discarded and the message is left in error.
        if (!result.LoadFile(std::filesystem::path(value), error)) return true;
        *this = std::move(result);
        return true;
    }
    std::string valueError;
    if (!spec->apply(result, value, valueError)) {
        error = std::string(flag) + " " + valueError;
        return true;
    }
    *this = std::move(result);
    return true;
}

PlatformOptions& PlatformOptions::Current() {
    // Created with the defaults on the first call, so it can be used before any flag or file has
    // been handled.
    static PlatformOptions current;
    return current;
}

bool PlatformOptions::ParseFlag(std::string_view flag, std::string_view value, std::string& error) {
    const FlagSpec* spec = FindFlag(flag);
    if (!spec) return false;
    CommandLine& remembered = Remembered();
    if (flag == "--platform-settings") {
        std::string text;
        // The text is read here and kept, so LoadSettings can apply it again later without going
        // back to the disk.
        if (!ReadFile(std::filesystem::path(value), text, error)) return true;
        // Rebuild puts the flags already parsed back on top: with "--offline" given before a file
        // that says "offline": false, the result is still offline. It runs before the file is
        // remembered, so a bad file does not displace an earlier good one.
        if (!Rebuild(text, std::string(value), error)) return true;
        remembered.settingsFile = std::filesystem::path(value);
        remembered.settingsText = std::move(text);
        return true;
    }
    // A fresh string, because ApplyFlag reports a bad value only by filling it in. Text already in
    // the caller's error would otherwise look like a failure.
    std::string flagError;
    Current().ApplyFlag(flag, value, flagError);
    if (!flagError.empty()) {
        error = flagError;
        return true;
    }
    // Stored only after the value was accepted, which is what lets Rebuild ignore errors on
    // replay.
    remembered.flags.emplace_back(std::string(flag), std::string(value));
    return true;
}

bool PlatformOptions::FlagTakesValue(std::string_view flag) {
    const FlagSpec* spec = FindFlag(flag);
    return spec && spec->valueName;
}

const std::vector<std::string>& PlatformOptions::FlagHelp() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> result;
        for (const auto& spec : FlagSpecs()) {
            std::string head = std::string("  ") + spec.name;
            if (spec.valueName) head += std::string(" ") + spec.valueName;
            // Pads the flag and its value name to 28 columns so the descriptions line up: "  --ads
            // MODE" is 12 characters and gets 16 spaces. A head of 28 or more gets one space
            // instead, so it never runs into its description.
            if (head.size() < 28) head.resize(28, ' ');
            else head += ' ';
            result.push_back(head + spec.help);
        }
        return result;
    }();
    return lines;
}

bool PlatformOptions::LoadSettings(std::string& error) {
    CommandLine& remembered = Remembered();
    // A file named on the command line replaces platform.json entirely: the default file is then
    // not looked at, even when the named one fails to apply.
    if (!remembered.settingsFile.empty()) {
        if (Rebuild(remembered.settingsText, remembered.settingsFile.string(), error)) return true;
        engine::Log::Error(std::string(logTag) + "settings file ignored: " + error);
        std::string flagsError;
        // With empty text the JSON step is skipped, so this call succeeds. Its separate error
        // string keeps the file's message intact for the caller.
        Rebuild({}, {}, flagsError);  // flags still apply
        return false;
    }
    std::filesystem::path file = engine::DataFolders::Persistent() / "platform.json";
    std::error_code ec;
    // A missing file is not an error: defaults and flags are applied and the result is true.
    // Passing ec makes a failed lookup return false instead of throwing, so it is treated as no
    // file.
    if (!std::filesystem::exists(file, ec)) return Rebuild({}, {}, error);
    std::string text;
    // Reading and applying share one failure path. The text is not applied when the read fails,
    // and error holds the message of whichever step failed.
    if (!ReadFile(file, text, error) || !Rebuild(text, file.string(), error)) {
        engine::Log::Error(std::string(logTag) + "settings file ignored: " + error);
        std::string flagsError;
        Rebuild({}, {}, flagsError);  // flags still apply
        return false;
    }
    engine::Log::Info(std::string(logTag) + "settings loaded from " + file.string());
    return true;
}

void PlatformOptions::ResetCurrent() {
    // Both parts must be reset together. If the remembered flags stayed, the next LoadSettings
    // would put them back over the defaults.
    Remembered() = CommandLine{};
    Current() = PlatformOptions{};
}

const char* PlatformOptions::AdModeName(AdMode mode) {
    // The names are the ones ParseAdMode accepts, so a mode survives the trip to text and back. A
    // new mode has to be added in both places.
    switch (mode) {
        case AdMode::Fill: return "fill";
        case AdMode::Fail: return "fail";
        case AdMode::Slow: return "slow";
        case AdMode::Off: return "off";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "fill";
}

}  // namespace platform
