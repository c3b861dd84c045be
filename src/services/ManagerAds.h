#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "platform/Advertising.h"
#include "platform/AdRequest.h"
#include "platform/BannerAd.h"
#include "platform/InterstitialAd.h"
#include "platform/RewardedVideoAd.h"

namespace engine {
class GameObject;
}

// The advertising policy: one banner at the bottom, interstitials requested at a cadence and shown only
// over the end-of-run popups, rewarded videos that grant a spin, a revive or 200 coins.
// Every advert event arrives on the main thread (the advertising service delivers them there).
// What the policy asks of the screens and the ride above it goes through the hooks below, which the scene
// wires; an unset hook does nothing.
class ManagerAds : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerAds";
    static constexpr int64_t coinReward = 200;

    // ---- Hooks (scene)
    std::function<void(bool shown)> onLoading;        // show or hide the loading overlay
    std::function<void()> onRewardedVideoFailed;      // a rewarded video failed to load: tell the player
    std::function<void()> onSpinGained;               // a "spin" reward, after the spin is stored
    std::function<void(int64_t coins)> onCoinGained;  // a "coin" reward, after the coins are stored
    std::function<void()> onRevive;                   // a "revive" reward: the run continues
    std::function<bool()> isEndPopupShown;            // an interstitial shows only while this holds

    std::unique_ptr<platform::BannerAd> bannerView;
    std::unique_ptr<platform::InterstitialAd> interstitial;
    // The installed network's rewarded video, with this manager's handlers on it; valid while the network it
    // lives in (rewardedVideoNetwork) is (see RewardedVideo).
    platform::RewardedVideoAd* rewardBasedVideo = nullptr;
    std::vector<engine::GameObject*> interstitialBlockeds;  // scene: while one shows, no interstitial
    bool autoOpenRewardedVideoWhenLoaded = false;
    std::string rewardVideoSource;
    bool isVideoWatched = false;
    bool isRewardedVideoLoading = false;

    void Setup();
    void BannerVisibility(bool willOpen);
    void RequestInterstitial();
    void ShowInterstitial();
    void SetRewardBasedVideoSource(const std::string& source);
    void RequestRewardBasedVideo(bool _autoOpenWhenLoaded);
    void ShowRewardBasedVideo();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::RewardedVideoAd& RewardedVideo();
    void DetachRewardedVideo();
    platform::RewardedVideoAd::Listener RewardedVideoListener();
    platform::AdRequest CreateAdRequest() const;
    void VideoWatched();
    void SendEnd();
    bool IsInterstitialBlocked() const;
    void HandleInterstitialLoaded();
    void LogByName(std::string_view line) const;
    void LogErrorByName(const std::string& line) const;
    void Loading(bool shown) const;

    std::weak_ptr<platform::Advertising> rewardedVideoNetwork;  // the network rewardBasedVideo lives in
};
