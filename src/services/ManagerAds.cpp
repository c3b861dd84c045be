/*
 * Drives three advert kinds through listeners that carry the events back into this component. The
 * banner and the interstitial are created on request and owned here, while the rewarded video
 * belongs to the installed network and is looked up again at each use. A rewarded video runs from
 * RequestRewardBasedVideo through loading and showing to its close, and only the close after a
 * reward event reaches SendEnd, which pays out. The source text must be set before that close,
 * because SendEnd chooses the reward by it. isRewardedVideoLoading links the two flows: while it
 * is set, a loaded interstitial is not shown automatically.
 */
#include "services/ManagerAds.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/NumberText.h"
#include "platform/Advertising.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "state/Consent.h"
#include "state/Global.h"
#include "state/UtilScript.h"

void ManagerAds::LogByName(std::string_view line) const { UtilScript::Log(gameObject().name, line); }
void ManagerAds::LogErrorByName(const std::string& line) const { UtilScript::LogError(gameObject().name, line); }

void ManagerAds::Loading(bool shown) const {
    if (onLoading) onLoading(shown);
}

// The network is initialised before RewardedVideo takes its video, so the handlers are attached
// ahead of the first request.
void ManagerAds::OnStart() {
    auto& ads = platform::Services::Ads();
    ads.SetIosAppPauseOnBackground(true);
    ads.Initialize(platform::PlatformOptions::Current().adsAppId);
    RewardedVideo();
}

platform::RewardedVideoAd::Listener ManagerAds::RewardedVideoListener() {
    platform::RewardedVideoAd::Listener listener;
    // isRewardedVideoLoading stays true after loading, so interstitials remain blocked while the
    // video plays; a failure or the close clears it.
    listener.onLoaded = [this] {
        LogByName("HandleRewardBasedVideoLoaded event received");
        if (autoOpenRewardedVideoWhenLoaded) ShowRewardBasedVideo();
    };
    listener.onFailedToLoad = [this](const std::string& message) {
        isRewardedVideoLoading = false;
        LogErrorByName("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
        if (onRewardedVideoFailed) onRewardedVideoFailed();
        Loading(false);
    };
    listener.onOpening = [this] { LogByName("HandleRewardBasedVideoOpened event received"); };
    listener.onStarted = [this] { LogByName("HandleRewardBasedVideoStarted event received"); };
    // The reward event only marks the video as watched. Paying waits for onClosed, so a revive
    // does not continue the run underneath the open video.
    listener.onRewarded = [this](const platform::RewardedVideoAd::Reward& reward) {
        UtilScript::Log(logTag, "HandleRewardBasedVideoRewarded: Type: " + reward.type +
                                    ", Amount: " + engine::NumberText::Shortest(reward.amount));
        VideoWatched();
    };
    // A video closed before its reward event leaves isVideoWatched false and pays nothing.
    listener.onClosed = [this] {
        isRewardedVideoLoading = false;
        Loading(false);
        LogErrorByName("HandleRewardBasedVideoClosed event received");
        if (isVideoWatched) SendEnd();
    };
    listener.onLeftApplication = [this] { LogByName("HandleRewardBasedVideoLeftApplication event received"); };
    return listener;
}

// The platform's services may be dropped or replaced while the scene lives (Services::Reset, Install): the
// rewarded video is then taken again from the installed network, and the old one is never touched once its
// network is gone (still alive elsewhere, it loses this manager's handlers).
platform::RewardedVideoAd& ManagerAds::RewardedVideo() {
    // Holding the shared pointer keeps the network alive until this call has finished with it.
    std::shared_ptr<platform::Advertising> installed = platform::Services::AdsShared();
    // The weak pointer is compared as well as the raw one: after the network is replaced,
    // rewardBasedVideo is still non-null but may dangle.
    if (rewardBasedVideo && rewardedVideoNetwork.lock() == installed) return *rewardBasedVideo;
    DetachRewardedVideo();
    rewardedVideoNetwork = installed;
    rewardBasedVideo = &installed->RewardedVideo();
    rewardBasedVideo->SetListener(RewardedVideoListener());
    return *rewardBasedVideo;
}

void ManagerAds::DetachRewardedVideo() {
    // The raw pointer may be followed only while its network lives, so expiry is tested before the
    // handlers are cleared.
    if (rewardBasedVideo && !rewardedVideoNetwork.expired()) rewardBasedVideo->SetListener({});
    rewardBasedVideo = nullptr;
    rewardedVideoNetwork.reset();
}

// The handlers capture this component, so they are cleared before the adverts are destroyed; an
// event raised during Destroy would otherwise call into a component being torn down.
void ManagerAds::OnDestroy() {
    DetachRewardedVideo();
    if (bannerView) {
        bannerView->Hide();
        bannerView->SetListener({});
        bannerView->Destroy();
        bannerView.reset();
    }
    if (interstitial) {
        interstitial->SetListener({});
        interstitial->Destroy();
        interstitial.reset();
    }
}

// Consent is read anew for each request, so a changed answer takes effect with the next load, not
// with an advert already loading.
platform::AdRequest ManagerAds::CreateAdRequest() const {
    platform::AdRequest request;
    for (auto keyword : Global::adKeywords) request.AddKeyword(std::string(keyword));
    for (const auto& device : Global::adTestDevices) request.AddTestDevice(device);
    request.nonPersonalised = !Consent::Personalised();
    return request;
}

// Creates the banner at most once. Removed adverts or an adPerSPGame of 0 prevent it, and a null
// result from the network leaves the component without a banner, which BannerVisibility accepts.
void ManagerAds::Setup() {
    if (bannerView || Global::adsRemoved() != 0 || Global::adPerSPGame == 0) return;
    bannerView = platform::Services::Ads().CreateBanner(platform::PlatformOptions::Current().bannerUnitId,
                                                        platform::BannerAd::Size::Standard(),
                                                        platform::BannerAd::Position::Bottom);
    if (!bannerView) return;
    platform::AdListener listener;
    listener.onLoaded = [this] {
        UtilScript::Log(logTag, "HandleBannerLoaded event received");
        BannerVisibility(true);
    };
    listener.onFailedToLoad = [](const std::string& message) {
        UtilScript::LogError(logTag, "HandleFailedToReceiveAd event received with message: " + message);
    };
    listener.onOpening = [] { UtilScript::Log(logTag, "HandleBannerOpened event received"); };
    listener.onClosed = [] { UtilScript::Log(logTag, "HandleBannerClosed event received"); };
    listener.onLeftApplication = [] { UtilScript::Log(logTag, "HandleBannerLeftApplication event received"); };
    // The listener is attached before Load so that an early answer is not missed; its onLoaded
    // then makes the banner visible.
    bannerView->SetListener(std::move(listener));
    bannerView->Load(CreateAdRequest());
}

void ManagerAds::BannerVisibility(bool willOpen) {
    if (!bannerView) return;
    UtilScript::Log(logTag, "BannerVisibility. willOpen?: " + engine::NumberText::Bool(willOpen));
    if (willOpen) {
        bannerView->Show();
    } else {
        bannerView->Hide();
    }
}

// Obeys the same two switches as the banner. Each call replaces the previous interstitial, whether
// or not it was shown, and the new one tries to show itself as soon as it has loaded.
void ManagerAds::RequestInterstitial() {
    if (Global::adsRemoved() != 0 || Global::adPerSPGame == 0) return;
    UtilScript::Log(logTag, "RequestInterstitial");
    if (interstitial) {
        // A replaced interstitial is never shown: drop it with its handlers.
        interstitial->SetListener({});
        interstitial->Destroy();
    }
    interstitial = platform::Services::Ads().CreateInterstitial(platform::PlatformOptions::Current().interstitialUnitId);
    if (!interstitial) return;
    platform::AdListener listener;
    listener.onLoaded = [this] { HandleInterstitialLoaded(); };
    listener.onFailedToLoad = [this](const std::string& message) {
        LogErrorByName("HandleInterstitialFailedToLoad event received with message: " + message);
    };
    listener.onOpening = [this] { LogByName("HandleInterstitialOpened event received"); };
    listener.onClosed = [this] { LogByName("HandleInterstitialClosed event received"); };
    listener.onLeftApplication = [this] { LogErrorByName("HandleInterstitialLeftApplication event received"); };
    interstitial->SetListener(std::move(listener));
    interstitial->Load(CreateAdRequest());
}

// An unset isEndPopupShown counts as "not shown", so without that hook interstitials are blocked.
// Null entries in interstitialBlockeds are skipped, and a blocker counts only while it is active
// in the hierarchy.
bool ManagerAds::IsInterstitialBlocked() const {
    bool anyBlocker = std::any_of(interstitialBlockeds.begin(), interstitialBlockeds.end(),
                                  [](engine::GameObject* o) { return o && o->activeInHierarchy(); });
    bool endPopupShown = isEndPopupShown && isEndPopupShown();
    return anyBlocker || !endPopupShown || isRewardedVideoLoading;
}

// The block is tested when the load finishes, because the screen may have changed since the
// request. A blocked interstitial is kept, so a later ShowInterstitial can still use it; that
// method does not test the block itself.
void ManagerAds::HandleInterstitialLoaded() {
    LogByName("HandleInterstitialLoaded event received");
    if (IsInterstitialBlocked()) {
        UtilScript::Log(logTag, "ShowInterstitial Blocked");
        return;
    }
    ShowInterstitial();
}

void ManagerAds::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        LogByName("ShowInterstitial");
        interstitial->Show();
    } else {
        LogErrorByName("Interstitial is not ready yet");
    }
}

void ManagerAds::SetRewardBasedVideoSource(const std::string& source) { rewardVideoSource = source; }

// The watched flag is cleared first so that an earlier video cannot earn this request's reward.
// The loading flags are set before the video is touched, since its handlers read and change them.
// A video that is already loaded is shown at once, without a new load.
void ManagerAds::RequestRewardBasedVideo(bool _autoOpenWhenLoaded) {
    isVideoWatched = false;
    Loading(true);
    isRewardedVideoLoading = true;
    autoOpenRewardedVideoWhenLoaded = _autoOpenWhenLoaded;
    platform::RewardedVideoAd& video = RewardedVideo();
    std::string userId = Global::socialUserID();
    // The user id is passed on only when there is one; it has to be set before the video is loaded
    // or shown.
    if (!userId.empty()) video.SetUserId(userId);
    if (video.IsLoaded()) {
        ShowRewardBasedVideo();
        return;
    }
    video.Load(CreateAdRequest(), platform::PlatformOptions::Current().rewardedVideoUnitId);
}

// Looks the video up again because the network may have changed since the request; the loading
// overlay is removed only when there is a loaded video to show.
void ManagerAds::ShowRewardBasedVideo() {
    platform::RewardedVideoAd& video = RewardedVideo();
    if (!video.IsLoaded()) {
        LogErrorByName("Reward based video ad is not ready yet");
        return;
    }
    Loading(false);
    video.Show();
}

void ManagerAds::VideoWatched() {
    isVideoWatched = true;
    UtilScript::Log(logTag, "VideoWatched");
}

// Both flags are cleared before the payout, so a second close event cannot pay again. The balance
// is stored before its hook runs, so listeners read the new value: with 150 coins, a "coin" reward
// stores 350 and then calls onCoinGained(200). An unknown source pays nothing.
void ManagerAds::SendEnd() {
    autoOpenRewardedVideoWhenLoaded = false;
    isVideoWatched = false;
    if (rewardVideoSource == "spin") {
        Global::SetSpin(Global::spin() + 1);
        if (onSpinGained) onSpinGained();
    } else if (rewardVideoSource == "revive") {
        if (onRevive) onRevive();
    } else if (rewardVideoSource == "coin") {
        Global::SetCoin(Global::coin() + coinReward);
        if (onCoinGained) onCoinGained(coinReward);
    }
    UtilScript::Log(logTag, "Reward Video Datas Processed");
    Loading(false);
}
