#pragma once
#include <memory>
#include <string>

#include "platform/Advertising.h"
#include "platform/DesktopAdNetwork.h"
#include "platform/DesktopRewardedVideoAd.h"

namespace platform {

// Test adverts drawn by the engine over the game (see AdPresentation), with the load latency and failures
// of PlatformOptions.
class DesktopAdvertising : public Advertising {
public:
    DesktopAdvertising(const PlatformOptions& options, std::shared_ptr<AdPresentation> presentation);

    void Initialize(const std::string& appId) override;
    void SetIosAppPauseOnBackground(bool pause) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerAd::Size size,
                                           BannerAd::Position position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    RewardedVideoAd& RewardedVideo() override;

    bool Initialized() const { return initialized; }

private:
    std::shared_ptr<DesktopAdNetwork> network;
    DesktopRewardedVideoAd rewardedVideo;
    bool initialized = false;
};

}  // namespace platform
