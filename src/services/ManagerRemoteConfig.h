#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"

class ManagerCrossPromote;

// The two remote-configuration values, each a JSON text: rcAdsRanges sets the interstitial cadences
// ({"sc": openings of other screens per interstitial, "sp": runs per interstitial, 0 switches adverts off};
// numbers rounded to the nearest whole number, halves to even) and rcCrossPromote lists the promoted games
// ({"vids"|"pics": {"urls": [...], "ids": {"and"|"ios": [...]}}}, ids paired with urls by index). A setter stores
// the text in Global (whatever it holds) and applies it at once, step by step: a missing member or a value of
// another type stops the setter at the step that needs it. rcAdsRanges sets "sc", then "sp"; rcCrossPromote
// changes nothing without both lists and their "ids" objects, else empties the four lists and refills them pair by
// pair, keeping the complete pairs before the first that cannot be completed, and starts the downloads only for
// a whole text. A text that is not JSON, too large or nested too deep is logged and changes nothing else.
//
// Where the values come from, read at the first frame: the address of PlatformOptions::remoteConfigUrl
// (fetched through the HTTP client), else "remote_config.json" in the persistent data folder when present,
// each an object whose members "rcAdsRanges" and "rcCrossPromote" hold the texts as JSON strings or as the
// objects themselves. The built-in crossPromoteHardCode applies 8 game seconds after the first frame unless a
// cross-promotion value has arrived by then. Log lines carry the name of the component's object.
class ManagerRemoteConfig : public engine::Component {
public:
    static constexpr const char* fileName = "remote_config.json";

    ManagerCrossPromote* crossPromote = nullptr;  // (scene)
    std::string crossPromoteHardCode;             // (scene) a text in the rcCrossPromote form

    static const std::string& rcAdsRanges();
    void SetRcAdsRanges(const std::string& text);
    static const std::string& rcCrossPromote();
    void SetRcCrossPromote(const std::string& text);

    // Applies a whole remote document (the file's or the server's); false, logged, when it is not an object
    // of the two members' shapes. Members it does not know are ignored.
    bool ApplyRemoteDocument(std::string_view text);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void HardCodeDelayed();
    void LoadRemoteSource();
    std::string Tag() const;

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
