#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What the game tells the advert network about one load: targeting keywords, the ids of devices that
// must receive test adverts, and whether the advert must not be personalised (the network's
// non-personalised flag; set unless the player agreed to personalised adverts).
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    bool nonPersonalised = true;

    AdRequest& AddKeyword(std::string keyword) {
        keywords.push_back(std::move(keyword));
        return *this;
    }
    AdRequest& AddTestDevice(std::string deviceId) {
        testDevices.push_back(std::move(deviceId));
        return *this;
    }
};

}  // namespace platform
