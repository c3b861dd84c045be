/*
 * Holds the state of the desktop adverts: a list of banners and at most one full-screen advert.
 * ShowFullScreen fills the full-screen slot and Update counts it down. It ends through Finish,
 * which calls the handlers, or through Dismiss, which calls none. Banner ids and full-screen
 * tokens come from the same counter, which starts at 1, leaving 0 to mean that nothing was shown.
 */
#include "platform/AdPresentation.h"

#include <algorithm>
#include <utility>

namespace platform {

bool AdPresentation::Closable() const {
    switch (fullScreen) {
        case FullScreenKind::None: return false;
        case FullScreenKind::Interstitial: return secondsLeft <= 0.0;
        case FullScreenKind::RewardedVideo: return true;  // early close: no reward
    }
    return false;
}

void AdPresentation::Close() {
    if (!Closable()) return;
    Finish(false);
}

void AdPresentation::ClickFullScreen() {
    if (fullScreen == FullScreenKind::None || !handlers.onClicked) return;
    auto onClicked = handlers.onClicked;  // the handler may close or replace the advert
    onClicked();
}

void AdPresentation::ClickBanner(int id) {
    for (size_t i = 0; i < banners.size(); ++i) {
        if (banners[i].id == id && banners[i].visible && bannerClicks[i]) {
            // Called through a copy, because the handler may remove this banner and erase the
            // stored function while it runs. The loop is left at once, as its index may no longer
            // fit the lists.
            auto onClicked = bannerClicks[i];
            onClicked();
            return;
        }
    }
}

void AdPresentation::Update(double realDeltaSeconds) {
    if (fullScreen == FullScreenKind::None || realDeltaSeconds <= 0.0) return;
    if (secondsLeft > 0.0) secondsLeft = std::max(0.0, secondsLeft - realDeltaSeconds);
    // A rewarded video ends by itself at zero, with the reward; an interstitial stays at zero
    // until Close is called.
    if (fullScreen == FullScreenKind::RewardedVideo && secondsLeft <= 0.0) Finish(true);
}

int AdPresentation::AddBanner(const std::string& bannerUnitId, BannerAd::Size size, BannerAd::Position position,
                              std::function<void()> onClicked) {
    BannerStrip strip;
    strip.id = nextId++;
    strip.unitId = bannerUnitId;
    strip.size = size;
    strip.position = position;
    banners.push_back(std::move(strip));
    // Both lists grow together, since a banner and its click handler are matched by index. The
    // strip starts hidden until SetBannerVisible.
    bannerClicks.push_back(std::move(onClicked));
    return banners.back().id;
}

void AdPresentation::SetBannerVisible(int id, bool visible) {
    for (auto& strip : banners) {
        if (strip.id == id) strip.visible = visible;
    }
}

void AdPresentation::RemoveBanner(int id) {
    for (size_t i = 0; i < banners.size(); ++i) {
        if (banners[i].id == id) {
            banners.erase(banners.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing the same index from both lists keeps the later banners paired with their own
            // handlers.
            bannerClicks.erase(bannerClicks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

int AdPresentation::ShowFullScreen(FullScreenKind kind, const std::string& advertUnitId, double countdownSeconds,
                                   FullScreenHandlers newHandlers) {
    if (fullScreen != FullScreenKind::None || kind == FullScreenKind::None) return 0;
    fullScreen = kind;
    fullScreenToken = nextId++;
    title = kind == FullScreenKind::Interstitial ? "TEST ADVERT" : "TEST REWARDED VIDEO";
    unitId = advertUnitId;
    secondsLeft = std::max(0.0, countdownSeconds);
    handlers = std::move(newHandlers);
    return fullScreenToken;
}

void AdPresentation::Dismiss(int token) {
    // A token from an advert that has already ended matches nothing, so a late call cannot take
    // away the one now showing.
    if (token == 0 || token != fullScreenToken || fullScreen == FullScreenKind::None) return;
    fullScreen = FullScreenKind::None;
    fullScreenToken = 0;
    secondsLeft = 0.0;
    handlers = {};
}

void AdPresentation::Finish(bool rewarded) {
    // Clear the state first: the handlers may show the next advert.
    FullScreenHandlers finished = std::move(handlers);
    handlers = {};
    fullScreen = FullScreenKind::None;
    fullScreenToken = 0;
    secondsLeft = 0.0;
    if (rewarded && finished.onRewardDue) finished.onRewardDue();
    if (finished.onClosed) finished.onClosed();
}

}  // namespace platform
