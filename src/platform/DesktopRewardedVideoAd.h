#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/DesktopAdNetwork.h"
#include "platform/RewardedVideoAd.h"

namespace platform {

// The test rewarded video: a full-screen panel counting rewardedCountdownSeconds of real time down, then
// the reward (rewardType, rewardAmount), then it closes. Closed early by the player: no reward.
class DesktopRewardedVideoAd : public RewardedVideoAd {
public:
    explicit DesktopRewardedVideoAd(std::shared_ptr<DesktopAdNetwork> network);
    ~DesktopRewardedVideoAd() override;

    void SetListener(Listener listener) override;
    void Load(const AdRequest& request, const std::string& unitId) override;
    bool IsLoaded() const override;
    void Show() override;
    void SetUserId(const std::string& userId) override;

    const std::string& UserId() const { return core->userId; }

private:
    struct Core {
        std::shared_ptr<DesktopAdNetwork> network;
        Listener listener;
        unsigned generation = 0;
        std::string unitId;
        std::string userId;
        bool loading = false;
        bool loaded = false;
        int presentationToken = 0;
    };
    static void Fire(Core& core, unsigned generation, std::function<void()> Listener::*event);
    static void Post(const std::shared_ptr<Core>& core, std::function<void()> Listener::*event);

    std::shared_ptr<Core> core;
};

}  // namespace platform
