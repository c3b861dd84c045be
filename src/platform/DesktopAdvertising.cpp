/*
 * Creates the desktop adverts and gives them all one shared network object, which holds the
 * options and the presentation. Banners and interstitials go to the caller, while the rewarded
 * video stays a member.
 */
#include "platform/DesktopAdvertising.h"

#include <utility>

#include "platform/DesktopBannerAd.h"
#include "platform/DesktopInterstitialAd.h"

namespace platform {

// The network must be declared before rewardedVideo in the class, because members are built in
// that order and the second takes the first.
DesktopAdvertising::DesktopAdvertising(const PlatformOptions& options, std::shared_ptr<AdPresentation> presentation)
    : network(std::make_shared<DesktopAdNetwork>(options, std::move(presentation))), rewardedVideo(network) {}

void DesktopAdvertising::Initialize(const std::string& appId) {
    // An empty id is only logged; initialisation still goes ahead.
    if (appId.empty()) {
        DesktopAdNetwork::LogError("no ads app id; adverts are test adverts anyway");
    }
    initialized = true;
    DesktopAdNetwork::LogInfo("initialised with app id " + appId + " (ads " +
                              PlatformOptions::AdModeName(network->Options().adMode) +
                              (network->Options().offline ? ", offline)" : ")"));
}

void DesktopAdvertising::SetIosAppPauseOnBackground(bool) {}

std::unique_ptr<BannerAd> DesktopAdvertising::CreateBanner(const std::string& unitId, BannerAd::Size size,
                                                           BannerAd::Position position) {
    // The advert shares ownership of the network, so the network lives on if the banner outlasts
    // this service.
    return std::make_unique<DesktopBannerAd>(network, unitId, size, position);
}

std::unique_ptr<InterstitialAd> DesktopAdvertising::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<DesktopInterstitialAd>(network, unitId);
}

RewardedVideoAd& DesktopAdvertising::RewardedVideo() { return rewardedVideo; }

}  // namespace platform
