#pragma once
#include <functional>
#include <string>

#include "platform/AdRequest.h"

namespace platform {

// The advert network's single rewarded-video object (Advertising::RewardedVideo()); it lives as long as
// the advertising service. Main thread only. A shown video is used up: load again for the next one.
class RewardedVideoAd {
public:
    struct Reward {
        std::string type;
        double amount = 0.0;
    };

    // Handlers run on the main thread from engine::MainThreadQueue::Main(), never inside the call that
    // caused them. A watched video reports onRewarded before onClosed; a video closed early only onClosed.
    struct Listener {
        std::function<void()> onLoaded;
        std::function<void(const std::string& message)> onFailedToLoad;
        std::function<void()> onOpening;
        std::function<void()> onStarted;
        std::function<void(const Reward& reward)> onRewarded;
        std::function<void()> onClosed;
        std::function<void()> onLeftApplication;
    };

    virtual ~RewardedVideoAd() = default;

    // Replaces every handler; an empty listener detaches them and drops events already queued.
    virtual void SetListener(Listener listener) = 0;
    virtual void Load(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded video; does nothing (logged) when none has loaded.
    virtual void Show() = 0;
    // The player id passed to the network with rewards (server-side verification).
    virtual void SetUserId(const std::string& userId) = 0;
};

}  // namespace platform
