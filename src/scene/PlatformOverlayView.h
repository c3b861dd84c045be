#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// Draws what the desktop platform services show over the game, on a canvas above every screen: the test banner
// strip, the full-screen test adverts (interstitial, rewarded video) with their countdown and close button, the
// leaderboard screen and the "shared" notice. Presses go back to the services. Also advances the services'
// overlays on the real clock, once per frame. Texts change only when what they show changes.
class PlatformOverlayView : public engine::Component {
public:
    engine::GameObject* banner = nullptr;
    engine::GameObject* bannerLabel = nullptr;
    engine::GameObject* fullScreen = nullptr;
    engine::Text* fullScreenTitle = nullptr;
    engine::Text* fullScreenUnit = nullptr;
    engine::Text* fullScreenCountdown = nullptr;
    engine::Button* fullScreenClose = nullptr;
    engine::GameObject* leaderboard = nullptr;
    engine::Text* leaderboardText = nullptr;
    engine::Button* leaderboardClose = nullptr;
    engine::GameObject* toast = nullptr;
    engine::Text* toastText = nullptr;

    // Builds the overlay's objects under `canvas` (the caller's top canvas).
    void Build(engine::GameObject& canvas);

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    int shownBannerId = -1;
    bool bannerSized = false;  // the strip's dp sizes are set when it is first shown
    int shownSeconds = -1;
    size_t shownLeaderboardEntries = static_cast<size_t>(-1);
    std::string shownLanguage;  // of the leaderboard's lines
};
