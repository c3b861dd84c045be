#pragma once
#include <functional>
#include <string>

namespace platform {

// Event handlers of a banner or an interstitial. Every handler runs on the main thread, from
// engine::MainThreadQueue::Main(), never inside the call that caused it. Empty handlers are skipped.
struct AdListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;          // the advert covers the game (full screen, or a banner was tapped)
    std::function<void()> onClosed;           // the game is visible again
    std::function<void()> onLeftApplication;  // the player followed the advert out of the game
};

}  // namespace platform
