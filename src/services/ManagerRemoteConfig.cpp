#include "services/ManagerRemoteConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/DataFolders.h"
#include "engine/GameObject.h"
#include "engine/JsonReader.h"
#include "engine/RegularFile.h"
#include "platform/HttpClient.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "services/ManagerCrossPromote.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
using nlohmann::json;

// A JSON number read in single precision and rounded to the nearest whole number, halves to even; nothing for
// another type or a value outside the int range.
std::optional<int> RoundedNumber(const json& value) {
    // The type is tested first because get would throw for a string or an object. Halves go to the
    // even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (!value.is_number()) return std::nullopt;
    float number = value.get<float>();
    if (!std::isfinite(number)) return std::nullopt;
    float rounded = std::nearbyint(number);  // the default rounding mode: to nearest, halves to even
    // The upper test uses >= because the largest int, 2147483647, becomes 2147483648 as a float;
    // that value would pass a > test and overflow the cast.
    if (rounded < static_cast<float>(std::numeric_limits<int>::min()) ||
        rounded >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

// A remote document is a few kilobytes nested five levels deep. Larger or deeper texts are refused before they
// are used: the JSON writer (an object member given as an object is written back as a text) recurses once per
// level, and a document of a million nested arrays overflowed the stack.
constexpr size_t maxTextBytes = 1 << 20;
constexpr int maxDepth = 64;

std::optional<json> Parse(std::string_view text, std::string& error) {
    return engine::JsonReader::Parse(text, maxTextBytes, maxDepth, error);
}

// Appends the pairs of one of "vids" / "pics" ({"urls": [...], "ids": {platform: [...]}}) up to the first pair
// that cannot be completed: no "urls" array, no platform id array, fewer ids than urls, or a url or an id that is
// not a string. True when every url found its id.
bool AppendPairs(const json& list, const std::string& platformKey, std::vector<std::string>& urls,
                 std::vector<std::string>& ids) {
    auto urlArray = list.find("urls");
    if (urlArray == list.end() || !urlArray->is_array()) return false;
    const json& idObject = list.at("ids");
    auto idArray = idObject.find(platformKey);
    for (size_t i = 0; i < urlArray->size(); ++i) {
        if (idArray == idObject.end() || !idArray->is_array() || i >= idArray->size()) return false;
        const json& url = (*urlArray)[i];
        const json& id = (*idArray)[i];
        if (!url.is_string() || !id.is_string()) return false;
        urls.push_back(url.get<std::string>());
        ids.push_back(id.get<std::string>());
    }
    return true;
}
}  // namespace

std::string ManagerRemoteConfig::Tag() const { return gameObject().name; }

const std::string& ManagerRemoteConfig::rcAdsRanges() { return Global::rcAdsRanges; }

const std::string& ManagerRemoteConfig::rcCrossPromote() { return Global::rcCrossPromote; }

void ManagerRemoteConfig::SetRcAdsRanges(const std::string& text) {
    UtilScript::Log(Tag(), "Remote Config Retrieved. Key rcAdsRanges");
    Global::rcAdsRanges = text;
    std::string error;
    auto document = Parse(text, error);
    if (!document) {
        UtilScript::LogError(Tag(), "rcAdsRanges not applied: the text " + error);
        return;
    }
    // Each number applies in turn; a missing member or a value of another type stops there.
    if (!document->is_object()) return;
    auto sc = document->find("sc");
    std::optional<int> sceneOpen = sc != document->end() ? RoundedNumber(*sc) : std::nullopt;
    if (!sceneOpen) return;
    Global::adPerSceneOpen = *sceneOpen;
    auto sp = document->find("sp");
    std::optional<int> spGame = sp != document->end() ? RoundedNumber(*sp) : std::nullopt;
    if (!spGame) return;
    Global::adPerSPGame = *spGame;
}

void ManagerRemoteConfig::SetRcCrossPromote(const std::string& text) {
    UtilScript::Log(Tag(), "Remote Config Retrieved. Key rcCrossPromote");
    Global::rcCrossPromote = text;
    std::string error;
    auto document = Parse(text, error);
    if (!document) {
        UtilScript::LogError(Tag(), "rcCrossPromote not applied: the text " + error);
        return;
    }
    // Without both lists and both id objects nothing changes.
    auto hasList = [&](const char* member) {
        auto list = document->find(member);
        if (list == document->end() || !list->is_object()) return false;
        auto ids = list->find("ids");
        return ids != list->end() && ids->is_object();
    };
    if (!document->is_object() || !hasList("vids") || !hasList("pics")) return;
    if (!crossPromote) {
        CancelInvoke();
        return;
    }
    const std::string platformKey = Global::platform().substr(0, 3);
    crossPromote->vidUrls.clear();
    crossPromote->vidIds.clear();
    crossPromote->picIds.clear();
    crossPromote->picUrls.clear();
    // The lists keep the complete pairs found before the first that cannot be completed; Setup waits for a
    // whole text.
    if (!AppendPairs(document->at("vids"), platformKey, crossPromote->vidUrls, crossPromote->vidIds)) return;
    if (!AppendPairs(document->at("pics"), platformKey, crossPromote->picUrls, crossPromote->picIds)) return;
    crossPromote->Setup();
    CancelInvoke();  // a value that arrived first is not overwritten by the built-in text
}

// Works in two passes: both texts are collected first and applied afterwards, so a member of the
// wrong type, null included, refuses the whole document before either setter runs. A missing
// member leaves its setting alone. True means the document had the right form; a setter may still
// have refused its own text.
bool ManagerRemoteConfig::ApplyRemoteDocument(std::string_view text) {
    std::string error;
    auto document = Parse(text, error);
    if (!document || !document->is_object()) {
        UtilScript::LogError(Tag(), "Remote configuration ignored: " +
                                        (document ? std::string("not a JSON object") : "the text " + error));
        return false;
    }
    std::optional<std::string> adsRanges, crossPromoteText;
    for (const char* key : {"rcAdsRanges", "rcCrossPromote"}) {
        auto it = document->find(key);
        if (it == document->end()) continue;
        std::optional<std::string>& target = std::string_view(key) == "rcAdsRanges" ? adsRanges : crossPromoteText;
        if (it->is_string()) {
            target = it->get<std::string>();
        } else if (it->is_object()) {
            // A member written as an object is turned back into text, so the setters receive the
            // same form as for a JSON string.
            target = it->dump();
        } else {
            UtilScript::LogError(Tag(), std::string("Remote configuration ignored: \"") + key +
                                            "\" is neither a JSON text nor an object");
            return false;
        }
    }
    // The order matters little to the values, but the advert cadence is in place before the
    // promotion starts its downloads.
    if (adsRanges) SetRcAdsRanges(*adsRanges);
    if (crossPromoteText) SetRcCrossPromote(*crossPromoteText);
    return true;
}

void ManagerRemoteConfig::OnStart() {
    // Scheduled before loading because a local file is applied within LoadRemoteSource; its
    // CancelInvoke would find nothing to cancel if the timer were started afterwards. The built-in
    // text waits 8 seconds.
    Invoke(&ManagerRemoteConfig::HardCodeDelayed, 8.0f, "HardCodeDelayed");
    LoadRemoteSource();
}

void ManagerRemoteConfig::LoadRemoteSource() {
    const std::string& url = platform::PlatformOptions::Current().remoteConfigUrl;
    if (!url.empty()) {
        UtilScript::Log(Tag(), "Fetching the remote configuration from " + url);
        platform::Services::Http().Get(url, [this, alive = std::weak_ptr<bool>(alive), url](platform::HttpResult result) {
            if (alive.expired()) return;
            if (!result.hasResponse || result.status != 200) {
                UtilScript::LogError(Tag(), "Remote configuration not fetched from " + url + ": " +
                                                (result.hasResponse ? "status " + std::to_string(result.status)
                                                                    : result.error));
                return;
            }
            ApplyRemoteDocument(std::string_view(reinterpret_cast<const char*>(result.body.data()), result.body.size()));
        });
        return;
    }
    std::filesystem::path file = engine::DataFolders::Persistent() / fileName;
    if (!engine::RegularFile::Exists(file)) return;
    std::string text, error;
    if (!engine::RegularFile::Read(file, maxTextBytes, text, error)) {
        UtilScript::LogError(Tag(), "Remote configuration not read: " + error);
        return;
    }
    UtilScript::Log(Tag(), "Remote configuration read from " + file.string());
    ApplyRemoteDocument(text);
}

// The built-in text passes the same checks as a remote one, so it needs valid lists for the
// current platform too.
void ManagerRemoteConfig::HardCodeDelayed() {
    UtilScript::Log(Tag(), "HardCodeDelayed");
    SetRcCrossPromote(crossPromoteHardCode);
}

// Dropping the token makes a configuration answer that is still on its way do nothing.
void ManagerRemoteConfig::OnDestroy() { alive.reset(); }
