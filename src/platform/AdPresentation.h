#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/BannerAd.h"

namespace platform {

// What the desktop adverts show over the game, as plain state. The desktop advertising service writes it;
// the UI draws it each frame and forwards the player's presses; the frame loop advances it on the real
// clock. Nothing here draws. Main thread only.
//
// The UI draws:
// - every entry of Banners() whose visible flag is set: a strip of size.widthDp x size.heightDp (dp) centred
//   at the bottom (or top) of the screen, clearly marked as a test advert (its label);
// - when FullScreen() is not None: a full-screen panel over everything with FullScreenTitle(), the unit id,
//   for a rewarded video a countdown of SecondsLeft(), and a close button that is active only while
//   Closable() (an interstitial shows SecondsLeft() until it becomes closable).
// The UI calls Close() for the close button, ClickFullScreen() for a press on the panel and ClickBanner(id)
// for a press on a strip.
class AdPresentation {
public:
    enum class FullScreenKind { None, Interstitial, RewardedVideo };

    struct BannerStrip {
        int id = 0;
        std::string unitId;
        BannerAd::Size size;
        BannerAd::Position position = BannerAd::Position::Bottom;
        bool visible = false;
        std::string label = "TEST ADVERT";
    };

    // Called on the main thread, directly from Update, Close or the click operations.
    struct FullScreenHandlers {
        std::function<void()> onRewardDue;  // rewarded video: the countdown reached zero (just before onClosed)
        std::function<void()> onClosed;     // the panel went away, by the player or after the reward
        std::function<void()> onClicked;    // the player pressed the advert
    };

    // --- state for the UI ---
    const std::vector<BannerStrip>& Banners() const { return banners; }
    FullScreenKind FullScreen() const { return fullScreen; }
    const std::string& FullScreenTitle() const { return title; }
    const std::string& FullScreenUnitId() const { return unitId; }
    // Interstitial: seconds until it may be closed; rewarded video: seconds until the reward. Never negative.
    double SecondsLeft() const { return secondsLeft; }
    bool Closable() const;

    // --- the player's presses, forwarded by the UI ---
    // The close button. Ignored while not Closable(). Closing a rewarded video early grants nothing.
    void Close();
    void ClickFullScreen();
    void ClickBanner(int id);

    // Advances the countdowns by the frame's real (unscaled) time. Allocates nothing.
    void Update(double realDeltaSeconds);

    // --- used by the desktop adverts ---
    int AddBanner(const std::string& bannerUnitId, BannerAd::Size size, BannerAd::Position position,
                  std::function<void()> onClicked);
    void SetBannerVisible(int id, bool visible);
    void RemoveBanner(int id);
    // Shows a full-screen advert; countdownSeconds is the interstitial's delay before it may be closed or the
    // rewarded video's length. Returns 0 (nothing shown) while another full-screen advert is up, else a
    // token for Dismiss.
    int ShowFullScreen(FullScreenKind kind, const std::string& advertUnitId, double countdownSeconds,
                       FullScreenHandlers handlers);
    // Takes the full-screen advert with this token away without calling its handlers (it was destroyed).
    void Dismiss(int token);

private:
    void Finish(bool rewarded);

    std::vector<BannerStrip> banners;
    std::vector<std::function<void()>> bannerClicks;  // parallel to banners
    int nextId = 1;

    FullScreenKind fullScreen = FullScreenKind::None;
    int fullScreenToken = 0;
    std::string title;
    std::string unitId;
    double secondsLeft = 0.0;
    FullScreenHandlers handlers;
};

}  // namespace platform
