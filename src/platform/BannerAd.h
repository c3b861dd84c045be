#pragma once
#include "platform/AdListener.h"
#include "platform/AdRequest.h"

namespace platform {

// A banner advert, owned by the game (Advertising::CreateBanner). Main thread only.
// After Load it becomes visible by itself once it has loaded, unless Hide was called.
class BannerAd {
public:
    // Density-independent size (1 dp = 1/160 inch).
    struct Size {
        int widthDp = 320;
        int heightDp = 50;
        static Size Standard() { return {320, 50}; }
    };
    enum class Position { Top, Bottom };

    virtual ~BannerAd() = default;

    // Replaces every handler; an empty listener detaches them. Events already queued for detached
    // handlers are dropped.
    virtual void SetListener(AdListener listener) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the banner from the screen for good; no event arrives afterwards. The destructor does it too.
    virtual void Destroy() = 0;
};

}  // namespace platform
