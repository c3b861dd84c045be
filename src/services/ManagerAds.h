#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/AdRequest.h"
#include "platform/BannerAd.h"
#include "platform/InterstitialAd.h"
#include "platform/RewardedVideoAd.h"

namespace engine {
class GameObject;
}
class Maintainer;
class ControllerPlayerSP;

// The advertising policy: one banner at the bottom, interstitials requested at a cadence and shown only
// over the end-of-run popups, rewarded videos that grant a spin, a revive or 200 coins.
// Every advert event arrives on the main thread (the advertising service delivers them there).
class ManagerAds : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerAds";
    static constexpr int64_t coinReward = 200;

    Maintainer* maintainer = nullptr;
    std::unique_ptr<platform::BannerAd> bannerView;
    std::unique_ptr<platform::InterstitialAd> interstitial;
    platform::RewardedVideoAd* rewardBasedVideo = nullptr;
    std::vector<engine::GameObject*> interstitialBlockeds;  // scene: while one shows, no interstitial
    ControllerPlayerSP* playerSP = nullptr;                 // scene: the run a "revive" reward revives
    bool autoOpenRewardedVideoWhenLoaded = false;
    std::string rewardVideoSource;
    bool isVideoWatched = false;
    bool isRewardedVideoLoading = false;
    ControllerPlayerSP* controllerPlayerSP = nullptr;  // scene: the run whose end popups allow an interstitial

    void Setup();
    void BannerVisibility(bool willOpen);
    void RequestInterstitial();
    void ShowInterstitial();
    void SetRewardBasedVideoSource(const std::string& source);
    void RequestRewardBasedVideo(bool _autoOpenWhenLoaded);
    void ShowRewardBasedVideo();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::AdRequest CreateAdRequest() const;
    void VideoWatched();
    void SendEnd();
    bool IsInterstitialBlocked() const;
    void HandleInterstitialLoaded();
    void LogByName(const std::string& line) const;
    void LogErrorByName(const std::string& line) const;
};
