#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/DesktopAdNetwork.h"
#include "platform/InterstitialAd.h"

namespace platform {

// A test interstitial: a full-screen panel in the advert presentation that the player may close after
// interstitialClosableAfterSeconds of real time. Shown once; create a new one for the next advert.
class DesktopInterstitialAd : public InterstitialAd {
public:
    DesktopInterstitialAd(std::shared_ptr<DesktopAdNetwork> network, std::string unitId);
    ~DesktopInterstitialAd() override;

    void SetListener(AdListener listener) override;
    void Load(const AdRequest& request) override;
    bool IsLoaded() const override;
    void Show() override;
    void Destroy() override;

private:
    struct Core {
        std::shared_ptr<DesktopAdNetwork> network;
        std::string unitId;
        AdListener listener;
        unsigned generation = 0;
        bool loading = false;
        bool loaded = false;
        bool shown = false;
        int presentationToken = 0;
    };
    static void Fire(Core& core, unsigned generation, std::function<void()> AdListener::*event);
    static void Post(const std::shared_ptr<Core>& core, std::function<void()> AdListener::*event);

    std::shared_ptr<Core> core;
};

}  // namespace platform
