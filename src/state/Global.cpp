/*
 * Measures the device once and gives the game range-checked access to the stored player profile.
 * Every accessor calls Initialize first, so whichever runs first takes the measurements. Counters
 * and switches are clamped on both read and write, while the skater and altitude lists are checked
 * only when their stored text is parsed. Setters write to the store before they call the listener,
 * so a refresh that reads the value back sees the new one. The device profile, the flag and the
 * listener are file-level state without locking.
 */
#include "state/Global.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/NumberText.h"
#include "engine/PlainName.h"
#include "engine/SettingsStore.h"
#include "state/ProfileListener.h"
#include "state/SecuredPrefs.h"
#include "state/UtilScript.h"

namespace {
constexpr const char* logTag = "Global";
constexpr float lowMemoryResolutionDivisor = 1.4f;
constexpr int normalQualityLevel = 2;
constexpr int lowMemoryQualityLevel = 1;

struct DeviceProfile {
    std::string defaultClientLanguage;
    std::string platform;
    int screenWidth = 0;
    int screenHeight = 0;
    bool isLowMemoryDevice = false;
    bool isOverYPhone = false;
};

DeviceProfile deviceProfile;
bool initialized = false;
// Borrowed pointer: whoever registers it must clear it before the object goes away, since the
// setters call through it.
ProfileListener* listener = nullptr;

// "tr", "TR", "tr-TR", "tr_TR" all name Turkish.
bool IsTurkish(std::string_view language) {
    if (language.size() < 2) return false;
    // Lowers ASCII letters only, so the result does not depend on the locale, whose rules for some
    // letters differ in Turkish.
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    if (lower(language[0]) != 't' || lower(language[1]) != 'r') return false;
    // The length test comes first, so language[2] is read only when it exists. A longer code such
    // as "trk" is not taken as Turkish.
    return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

std::string Integer(long long value) { return engine::NumberText::Integer(value); }

int GetInt(std::string_view key, int defaultValue) { return SecuredPrefs::GetInt(key, defaultValue, true); }
int64_t GetLong(std::string_view key, int64_t defaultValue) { return SecuredPrefs::GetLong(key, defaultValue, true); }

// The stored numbers are the player's to tamper with: every one is read and written within its sane range,
// so a stored 2147483647 neither overflows the next "+ 1" nor shows as a level that does not exist.
// Writes saturate at the same bounds.
int ClampInt(int64_t value, int low, int high) {
    // Clamps in 64 bits before narrowing, so the cast cannot change the value.
    return static_cast<int>(std::clamp<int64_t>(value, low, high));
}
int64_t ClampLong(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); }
int Switch(int value) { return ClampInt(value, 0, 1); }

bool IsInt32(const nlohmann::json& item) {
    // The JSON library keeps non-negative parsed integers as unsigned, so this case is tested
    // first; reading a huge one as int64_t could wrap to a negative number and pass the range test
    // below. A number written as 3.0 is a float and is refused.
    if (item.is_number_unsigned()) return item.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
    if (!item.is_number_integer()) return false;
    int64_t value = item.get<int64_t>();
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The stored "skates" text as a model. A text that is not JSON of the model (a damaged store) reads as absent.
DMSkate ParseSkates(const std::string& text) {
    DMSkate model;
    bool hasItems = false;
    // The false argument makes a parse error return a discarded value instead of throwing, so
    // damaged text falls through to the default at the end.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded() && json.is_object()) {
        auto items = json.find("items");
        if (items != json.end() && items->is_array()) {
            hasItems = true;
            for (const nlohmann::json& item : *items) {
                // An entry that is no 32-bit integer spoils the whole list, unlike an unknown id,
                // which is only skipped: [0,3,"x"] ends as 0 alone, while [0,3,99] ends as 0 and
                // 3.
                if (!IsInt32(item)) {
                    model.items.clear();
                    hasItems = false;
                    break;
                }
                // An id of no skater (a tampered store) is dropped; the skaters it also lists stay owned.
                const int64_t id = item.get<int64_t>();
                if (id < 0 || id >= static_cast<int64_t>(Global::skaterPrices.size())) continue;
                model.items.push_back(static_cast<int32_t>(item.get<int64_t>()));
            }
        }
    }
    // A model without a list (never written, damaged, or stored without "items") owns skater 0 only.
    if (!hasItems) model.items = {0};
    return model;
}

// The stored "bestAlt" text as a model; a text that is not JSON of the model reads as absent (empty).
DMBestAltitude ParseBestAltitudes(const std::string& text) {
    DMBestAltitude model;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return model;
    auto items = json.find("items");
    if (items == json.end() || !items->is_array()) return model;
    for (const nlohmann::json& item : *items) {
        // Entries past the last level (11 maps times 5 episodes, 55) are ignored, so an overlong
        // stored list cannot grow the model.
        if (model.items.size() == static_cast<size_t>(Global::maxLevel)) break;
        // A bad entry becomes 0 instead of being dropped, because the position is the level:
        // [12,"x",31] must keep 31 on level 3. IsInt32 is tested first, since reading a text entry
        // as a number would throw.
        const bool known = IsInt32(item) && item.get<int64_t>() >= 0 && item.get<int64_t>() <= Global::maxBestAltitude;
        model.items.push_back(known ? static_cast<int32_t>(item.get<int64_t>()) : 0);
    }
    return model;
}
}  // namespace

void Global::Initialize() {
    if (initialized) return;
    // Set first: the device operations below read the profile while it is being taken.
    initialized = true;
    deviceProfile = DeviceProfile{};

    deviceProfile.defaultClientLanguage =
        std::string(IsTurkish(engine::Device::SystemLanguage()) ? languages[1] : languages[0]);
    deviceProfile.platform = std::string(platforms[0]);
    deviceProfile.screenWidth = engine::Device::ScreenWidth();
    deviceProfile.screenHeight = engine::Device::ScreenHeight();
    deviceProfile.isLowMemoryDevice = UtilScript::IsLowMemoryDevice();

    if (deviceProfile.isLowMemoryDevice) {
        // The division drops the fraction: a 1080 by 2340 screen becomes 771 by 1671. Both sides
        // shrink by the same factor, so the proportions hold to within a pixel.
        int width = static_cast<int>(static_cast<float>(deviceProfile.screenWidth) / lowMemoryResolutionDivisor);
        int height = static_cast<int>(static_cast<float>(deviceProfile.screenHeight) / lowMemoryResolutionDivisor);
        engine::Device::SetResolution(width, height, true);
        // The reduced size replaces the measured one, so later readers of screenWidth and
        // screenHeight get the size that was requested.
        deviceProfile.screenWidth = width;
        deviceProfile.screenHeight = height;
        UtilScript::Log(logTag, "Low Memory Device Detected. New Resolution Setting. Width: " + Integer(width) +
                                    ", Height: " + Integer(height));
        UtilScript::SetQualityLevel(lowMemoryQualityLevel);
    } else if (engine::Device::QualityLevel() != normalQualityLevel) {
        UtilScript::SetQualityLevel(normalQualityLevel);
    }

    // Comes after the resolution step, so anything it reads from the profile is already final.
    deviceProfile.isOverYPhone = UtilScript::IsOverYPhone();
    UtilScript::Log(logTag, "Width: " + Integer(deviceProfile.screenWidth) +
                                ", Height: " + Integer(deviceProfile.screenHeight) +
                                ", isOverYPhone: " + engine::NumberText::Bool(deviceProfile.isOverYPhone) +
                                ", isLowMemoryDevice: " + engine::NumberText::Bool(deviceProfile.isLowMemoryDevice));
}

void Global::ResetForTests() {
    initialized = false;
    deviceProfile = DeviceProfile{};
    listener = nullptr;
    // These two numbers repeat the initial values in the header and must be changed together with
    // them. The stored player profile is left as it is.
    adPerSPGame = 2;
    adPerSceneOpen = 5;
    rcAdsRanges.clear();
    rcCrossPromote.clear();
}

const std::string& Global::defaultClientLanguage() {
    Initialize();
    // The reference points at the static profile, so it stays valid, but ResetForTests empties the
    // text behind it.
    return deviceProfile.defaultClientLanguage;
}

const std::string& Global::platform() {
    Initialize();
    return deviceProfile.platform;
}

int Global::screenWidth() {
    Initialize();
    return deviceProfile.screenWidth;
}

int Global::screenHeight() {
    Initialize();
    return deviceProfile.screenHeight;
}

bool Global::isLowMemoryDevice() {
    Initialize();
    return deviceProfile.isLowMemoryDevice;
}

bool Global::isOverYPhone() {
    Initialize();
    return deviceProfile.isOverYPhone;
}

void Global::SetProfileListener(ProfileListener* value) {
    Initialize();
    // Registering triggers no refresh; a new listener hears only of later writes and has to read
    // the current values itself.
    listener = value;
}

ProfileListener* Global::profileListener() {
    Initialize();
    return listener;
}

std::string Global::socialUserID() {
    Initialize();
    return SecuredPrefs::GetString("socialUserID");
}

std::string Global::userID() {
    Initialize();
    return SecuredPrefs::GetString("userID");
}

DMSkate Global::skates() {
    Initialize();
    // Parsed afresh on each call, so changing the returned model has no effect until it is passed
    // to SkatesSet.
    return ParseSkates(SecuredPrefs::GetString("skates"));
}

void Global::SkatesSet(const DMSkate& dataModel) {
    Initialize();
    // Written as given, without a check of the ids. An id such as 12, one past the last skater,
    // would be stored here and dropped at the next read, while the listener below still receives
    // it.
    SecuredPrefs::SetString("skates", dataModel.ToJson());
    if (listener) listener->SetSkates(dataModel);
}

DMBestAltitude Global::bestAltitudes() {
    Initialize();
    return ParseBestAltitudes(SecuredPrefs::GetString("bestAlt"));
}

void Global::BestAltitudesSet(const DMBestAltitude& dataModel) {
    Initialize();
    // Values out of range are stored unchanged and read back as 0. No listener is told of this
    // write.
    SecuredPrefs::SetString("bestAlt", dataModel.ToJson());
}

int Global::music() {
    Initialize();
    return Switch(GetInt("music", 1));
}

void Global::SetMusic(int value) {
    Initialize();
    SecuredPrefs::SetInt("music", Switch(value));
}

int Global::sound() {
    Initialize();
    return Switch(GetInt("sound", 1));
}

void Global::SetSound(int value) {
    Initialize();
    SecuredPrefs::SetInt("sound", Switch(value));
}

int Global::level() {
    Initialize();
    // A stored 0 reads as level 1 and a stored 80 as level 55.
    return ClampInt(GetInt("level", 1), 1, maxLevel);
}

void Global::SetLevel(int value) {
    Initialize();
    SecuredPrefs::SetInt("level", ClampInt(value, 1, maxLevel));
}

int Global::tutorial() {
    Initialize();
    return Switch(GetInt("tutorial", 0));
}

void Global::SetTutorial(int value) {
    Initialize();
    SecuredPrefs::SetInt("tutorial", Switch(value));
}

int Global::rateUsClicked() {
    Initialize();
    return Switch(GetInt("rateUsClicked", 0));
}

void Global::SetRateUsClicked(int value) {
    Initialize();
    SecuredPrefs::SetInt("rateUsClicked", Switch(value));
}

int Global::vibration() {
    Initialize();
    return Switch(GetInt("vibration", 1));
}

void Global::SetVibration(int value) {
    Initialize();
    SecuredPrefs::SetInt("vibration", Switch(value));
    if (listener) listener->UpdateSwitchVibration();
}

int Global::adsRemoved() {
    Initialize();
    return Switch(GetInt("adsRemoved", 0));
}

void Global::SetAdsRemoved(int value) {
    Initialize();
    SecuredPrefs::SetInt("adsRemoved", Switch(value));
    if (listener) listener->UpdateAdsRemoved();
}

std::string Global::username() {
    Initialize();
    // Cleaned on reading as well as on writing, so a name that reached the store another way still
    // keeps to the limit.
    return engine::PlainName::Clean(SecuredPrefs::GetString("username"), maxUsernameCharacters);
}

void Global::SetUsername(std::string_view value) {
    Initialize();
    SecuredPrefs::SetString("username", engine::PlainName::Clean(value, maxUsernameCharacters));
    if (listener) listener->UpdateTextUsername();
}

int64_t Global::coin() {
    Initialize();
    return ClampLong(GetLong("coin", 500), 0, maxCoin);
}

void Global::SetCoin(int64_t value) {
    Initialize();
    // Saturates silently: a purchase that would leave -20 stores 0, so a caller must check the
    // balance before it subtracts.
    SecuredPrefs::SetLong("coin", ClampLong(value, 0, maxCoin));
    if (listener) listener->UpdateTextCoin();
}

int64_t Global::totalTrophy() {
    Initialize();
    return ClampLong(GetLong("tTrp", 0), 0, maxTotalTrophy);
}

void Global::SetTotalTrophy(int64_t value) {
    Initialize();
    SecuredPrefs::SetLong("tTrp", ClampLong(value, 0, maxTotalTrophy));
    // The leaderboard gets what the store holds, so it always agrees with a later read, once it is on disk (the
    // frame's changes are written together at its end).
    engine::SettingsStore::AfterChanges([] {
        // Looks up the listener and the total when it runs, not when it is queued. A listener
        // dropped in between is not called, and a total changed again by then is reported at its
        // latest value.
        if (listener) listener->UpdateScoreboard(totalTrophy());
    });
}

int Global::skater() {
    Initialize();
    int id = GetInt("skater", 0);
    // An unknown id falls back to 0 rather than to the nearest bound: 12 gives skater 0, not 11.
    // Ownership is not checked here.
    return id >= 0 && id < static_cast<int>(skaterPrices.size()) ? id : 0;  // an unknown skater is the first
}

void Global::SetSkater(int value) {
    Initialize();
    SecuredPrefs::SetInt("skater", value >= 0 && value < static_cast<int>(skaterPrices.size()) ? value : 0);
    if (listener) listener->UpdateSkater();
}

int Global::spin() {
    Initialize();
    return ClampInt(GetInt("spin", 0), 0, maxSpin);
}

void Global::SetSpin(int value) {
    Initialize();
    SecuredPrefs::SetInt("spin", ClampInt(value, 0, maxSpin));
    if (listener) listener->UpdateTextSpin();
}

std::string Global::clientLanguage() {
    Initialize();
    // The system's language is only the fallback and is not stored, so a player who has never
    // chosen one follows the system.
    return SecuredPrefs::GetString("clientLanguage", defaultClientLanguage());
}

void Global::SetClientLanguage(std::string_view value) {
    Initialize();
    // The text is not checked against the languages table, and no listener is called, so the
    // caller has to refresh what is on screen.
    SecuredPrefs::SetString("clientLanguage", value);
}
