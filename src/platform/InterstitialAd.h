#pragma once
#include "platform/AdListener.h"
#include "platform/AdRequest.h"

namespace platform {

// A full-screen advert between screens, owned by the game (Advertising::CreateInterstitial). One object
// serves one advert: load, show once, then create a new one. Main thread only.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    // Replaces every handler; an empty listener detaches them and drops events already queued.
    virtual void SetListener(AdListener listener) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded advert; does nothing (logged) when none has loaded.
    virtual void Show() = 0;
    // Takes it off the screen if showing; no event arrives afterwards. The destructor does it too.
    virtual void Destroy() = 0;
};

}  // namespace platform
