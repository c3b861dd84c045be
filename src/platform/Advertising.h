#pragma once
#include <memory>
#include <string>

#include "platform/BannerAd.h"
#include "platform/InterstitialAd.h"
#include "platform/RewardedVideoAd.h"

namespace platform {

// The advert network. Main thread only.
class Advertising {
public:
    virtual ~Advertising() = default;

    // Starts the network with the app id. Adverts may be created and loaded before it.
    virtual void Initialize(const std::string& appId) = 0;
    // iOS only: pause the app while an advert covers it. Other platforms ignore it.
    virtual void SetIosAppPauseOnBackground(bool pause) = 0;

    virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerAd::Size size,
                                                   BannerAd::Position position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    // The one rewarded-video object; valid as long as this service.
    virtual RewardedVideoAd& RewardedVideo() = 0;
};

}  // namespace platform
