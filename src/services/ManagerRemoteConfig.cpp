/*
 * Turns configuration texts into advert cadence values and promotion lists. A document comes from
 * the configured url or, without one, from a local file; ApplyRemoteDocument splits it into two
 * texts, and each setter parses and checks its text before storing anything. A built-in promotion
 * text is scheduled at the start and takes the same path through SetRcCrossPromote, unless an
 * accepted text cancels it first. A refused text is logged and leaves the earlier values in place.
 */
#include "services/ManagerRemoteConfig.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/DataFolders.h"
#include "engine/GameObject.h"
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

// The parsed text, or nothing with the reason in `error`.
std::optional<json> Parse(std::string_view text, std::string& error) {
    // The size is tested before parsing, so an oversized text costs no parsing time or memory.
    if (text.size() > maxTextBytes) {
        error = "is larger than " + std::to_string(maxTextBytes) + " bytes";
        return std::nullopt;
    }
    // Levels are counted from 0, so 1 is added: for {"a":[1]} the object starts at level 0 and the
    // array at level 1, giving a depth of 2. Returning true keeps the value in the result.
    int depth = 0;
    auto measure = [&depth](int level, json::parse_event_t event, json&) {
        if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
            depth = std::max(depth, level + 1);
        }
        return true;
    };
    // The last argument turns exceptions off; a malformed text comes back as a discarded value,
    // which is tested next.
    json parsed = json::parse(text.begin(), text.end(), measure, false);
    if (parsed.is_discarded()) {
        error = "is not JSON";
        return std::nullopt;
    }
    if (depth > maxDepth) {
        error = "is nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    return parsed;
}

// The two lists have equal length, and entry i of one belongs to entry i of the other.
struct PromoteList {
    std::vector<std::string> urls;
    std::vector<std::string> ids;
};

// One of "vids" / "pics": {"urls": [strings], "ids": {platform: [strings, at least one per url]}}.
std::optional<PromoteList> ReadList(const json& document, const char* member, const std::string& platformKey,
                                    std::string& error) {
    // Records the reason with the member's name and gives the empty result, so each check below
    // can leave in one statement.
    auto fail = [&](const std::string& what) {
        error = std::string("\"") + member + "\" " + what;
        return std::nullopt;
    };
    auto list = document.find(member);
    if (list == document.end() || !list->is_object()) return fail("is not an object");
    auto urls = list->find("urls");
    if (urls == list->end() || !urls->is_array()) return fail("has no \"urls\" array");
    auto ids = list->find("ids");
    if (ids == list->end() || !ids->is_object()) return fail("has no \"ids\" object");
    auto platformIds = ids->find(platformKey);
    if (platformIds == ids->end() || !platformIds->is_array()) return fail("has no \"" + platformKey + "\" id array");
    // Surplus ids are ignored, but a url without an id refuses the whole list: two urls with three
    // ids use the first two, while three urls with two ids fail.
    if (platformIds->size() < urls->size()) return fail("has fewer ids than urls");
    PromoteList result;
    for (size_t i = 0; i < urls->size(); ++i) {
        const json& url = (*urls)[i];
        const json& id = (*platformIds)[i];
        // One entry of the wrong type refuses the list, so no partly read list reaches the caller.
        if (!url.is_string() || !id.is_string()) return fail("holds a url or an id that is not a string");
        result.urls.push_back(url.get<std::string>());
        result.ids.push_back(id.get<std::string>());
    }
    return result;
}
}  // namespace

std::string ManagerRemoteConfig::Tag() const { return gameObject().name; }

const std::string& ManagerRemoteConfig::rcAdsRanges() { return Global::rcAdsRanges; }

const std::string& ManagerRemoteConfig::rcCrossPromote() { return Global::rcCrossPromote; }

// Both numbers are needed before any global changes, so the stored text and the two cadence values
// agree. A missing member, a wrong type and a value outside the int range are treated alike.
void ManagerRemoteConfig::SetRcAdsRanges(const std::string& text) {
    UtilScript::Log(Tag(), "Remote Config Retrieved. Key rcAdsRanges");
    std::string error;
    auto document = Parse(text, error);
    std::optional<int> sc, sp;
    if (document && document->is_object()) {
        if (auto it = document->find("sc"); it != document->end()) sc = RoundedNumber(*it);
        if (auto it = document->find("sp"); it != document->end()) sp = RoundedNumber(*it);
    }
    if (!sc || !sp) {
        // The parse reason is added only when the text itself was unreadable; for readable JSON
        // with unsuitable members it is empty.
        UtilScript::LogError(Tag(), "rcAdsRanges ignored: expects an object with the numbers \"sc\" and \"sp\"" +
                                        (error.empty() ? std::string() : "; the text " + error));
        return;
    }
    Global::rcAdsRanges = text;
    Global::adPerSceneOpen = *sc;
    Global::adPerSPGame = *sp;
}

// Both lists must be readable before the text is stored or the lists are handed on. Without a
// crossPromote component the text is still stored.
void ManagerRemoteConfig::SetRcCrossPromote(const std::string& text) {
    UtilScript::Log(Tag(), "Remote Config Retrieved. Key rcCrossPromote");
    std::string error;
    auto document = Parse(text, error);
    if (document && !document->is_object()) error = "is not a JSON object";
    std::optional<PromoteList> videos, pictures;
    if (document && document->is_object()) {
        // The ids are looked up under the first three characters of the platform text; "android",
        // for example, would give the key "and".
        const std::string platformKey = Global::platform().substr(0, 3);
        videos = ReadList(*document, "vids", platformKey, error);
        // Pictures are read only after the videos succeeded, so the error still describes the
        // first list that failed.
        if (videos) pictures = ReadList(*document, "pics", platformKey, error);
    }
    if (!videos || !pictures) {
        UtilScript::LogError(Tag(), "rcCrossPromote ignored: the text " + error);
        return;
    }
    Global::rcCrossPromote = text;
    if (crossPromote) {
        // The four lists are replaced before Setup, which reads them at once when it runs for the
        // first time.
        crossPromote->vidUrls = std::move(videos->urls);
        crossPromote->vidIds = std::move(videos->ids);
        crossPromote->picUrls = std::move(pictures->urls);
        crossPromote->picIds = std::move(pictures->ids);
        crossPromote->Setup();
    }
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

// A configured url takes precedence, and a failed request does not fall back to the file.
void ManagerRemoteConfig::LoadRemoteSource() {
    const std::string& url = platform::PlatformOptions::Current().remoteConfigUrl;
    if (!url.empty()) {
        UtilScript::Log(Tag(), "Fetching the remote configuration from " + url);
        platform::Services::Http().Get(url, [this, alive = std::weak_ptr<bool>(alive), url](platform::HttpResult result) {
            // The answer may arrive after this component is destroyed, so the token is tested
            // before any member is used.
            if (alive.expired()) return;
            if (!result.hasResponse || result.status != 200) {
                UtilScript::LogError(Tag(), "Remote configuration not fetched from " + url + ": " +
                                                (result.hasResponse ? "status " + std::to_string(result.status)
                                                                    : result.error));
                return;
            }
            // The view borrows the response body, which lives until the callback returns;
            // ApplyRemoteDocument finishes with it before that.
            ApplyRemoteDocument(std::string_view(reinterpret_cast<const char*>(result.body.data()), result.body.size()));
        });
        return;
    }
    std::filesystem::path file = engine::DataFolders::Persistent() / fileName;
    std::error_code ec;
    // A missing file is an ordinary case and is passed over without a log line.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    // The size is tested on disk, before the file is copied into memory; Parse applies the same
    // limit to the text.
    if (const auto bytes = std::filesystem::file_size(file, ec); !ec && bytes > maxTextBytes) {
        UtilScript::LogError(Tag(), "Remote configuration not read: " + file.string() + " is larger than " +
                                        std::to_string(maxTextBytes) + " bytes");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Also catches a file that could not be opened, since opening failure leaves the stream in a
    // failed state.
    if (!in) {
        UtilScript::LogError(Tag(), "Remote configuration not readable: " + file.string());
        return;
    }
    UtilScript::Log(Tag(), "Remote configuration read from " + file.string());
    ApplyRemoteDocument(text.str());
}

// The built-in text passes the same checks as a remote one, so it needs valid lists for the
// current platform too.
void ManagerRemoteConfig::HardCodeDelayed() {
    UtilScript::Log(Tag(), "HardCodeDelayed");
    SetRcCrossPromote(crossPromoteHardCode);
}

// Dropping the token makes a configuration answer that is still on its way do nothing.
void ManagerRemoteConfig::OnDestroy() { alive.reset(); }
