#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What the game tells the advert network about one load: targeting keywords and the ids of devices that
// must receive test adverts.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;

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
