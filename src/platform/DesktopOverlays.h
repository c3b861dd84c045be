#pragma once
#include <memory>

#include "platform/AdPresentation.h"
#include "platform/LeaderboardOverlay.h"
#include "platform/ShareToast.h"

namespace platform {

// Everything the desktop stand-ins show over the game, for the UI to draw after the scene each frame:
// the test adverts, the leaderboard screen and the "shared" notice. Main thread only.
class DesktopOverlays {
public:
    DesktopOverlays()
        : ads(std::make_shared<AdPresentation>()),
          leaderboard(std::make_shared<LeaderboardOverlay>()),
          shareToast(std::make_shared<ShareToast>()) {}

    // Advances the countdowns by the frame's real (unscaled) time; called once per frame. Allocates nothing.
    void Update(double realDeltaSeconds) {
        ads->Update(realDeltaSeconds);
        shareToast->Update(realDeltaSeconds);
    }

    // Whether an overlay covers the whole screen (full-screen advert or leaderboard): the game's own
    // controls should then not receive the player's presses.
    bool CoversScreen() const {
        return ads->FullScreen() != AdPresentation::FullScreenKind::None || leaderboard->Visible();
    }

    const std::shared_ptr<AdPresentation> ads;
    const std::shared_ptr<LeaderboardOverlay> leaderboard;
    const std::shared_ptr<ShareToast> shareToast;
};

}  // namespace platform
