#pragma once
#include <memory>
#include <string>

#include "platform/BannerAd.h"
#include "platform/DesktopAdNetwork.h"

namespace platform {

// A test banner: a strip in the advert presentation, visible once loaded unless hidden.
class DesktopBannerAd : public BannerAd {
public:
    DesktopBannerAd(std::shared_ptr<DesktopAdNetwork> network, std::string unitId, Size size, Position position);
    ~DesktopBannerAd() override;

    void SetListener(AdListener listener) override;
    void Load(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

private:
    struct Core {
        std::shared_ptr<DesktopAdNetwork> network;
        std::string unitId;
        int stripId = 0;
        AdListener listener;
        unsigned generation = 0;  // bumped by SetListener: events queued for old handlers are dropped
        bool loading = false;
        bool loaded = false;
        bool hidden = false;
    };
    // Calls one handler if the listener it was queued for is still attached.
    static void Fire(Core& core, unsigned generation, std::function<void()> AdListener::*event);
    void Clicked();

    std::shared_ptr<Core> core;
};

}  // namespace platform
