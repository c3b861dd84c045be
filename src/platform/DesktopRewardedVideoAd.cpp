/*
 * Plays the life of a test rewarded video: Load asks the network for an outcome and delivers it
 * after a delay, Show hands handlers to the shared presentation, and these turn what happens on
 * screen into listener events. The state sits in a shared Core that callbacks reach through weak
 * pointers, so they do nothing once the advert object is gone. Events go through the main-thread
 * queue and carry the listener generation they were made for; a newer listener never receives
 * them.
 */
#include "platform/DesktopRewardedVideoAd.h"

#include <utility>

#include "engine/NumberText.h"
#include "platform/MainThreadPost.h"

namespace platform {

DesktopRewardedVideoAd::DesktopRewardedVideoAd(std::shared_ptr<DesktopAdNetwork> network)
    : core(std::make_shared<Core>()) {
    core->network = std::move(network);
}

DesktopRewardedVideoAd::~DesktopRewardedVideoAd() { core->network->Presentation().Dismiss(core->presentationToken); }

void DesktopRewardedVideoAd::SetListener(Listener listener) {
    core->listener = std::move(listener);
    // Events already queued hold the old number, so Fire and the handlers below drop them.
    ++core->generation;
}

void DesktopRewardedVideoAd::Fire(Core& core, unsigned generation, std::function<void()> Listener::*event) {
    if (core.generation != generation || !(core.listener.*event)) return;
    auto handler = core.listener.*event;  // the handler may replace the listener
    handler();
}

void DesktopRewardedVideoAd::Post(const std::shared_ptr<Core>& core, std::function<void()> Listener::*event) {
    // Read when the event is posted, not when it runs; otherwise a listener set in between would
    // get its predecessor's event.
    unsigned generation = core->generation;
    PostToMain(std::weak_ptr<Core>(core), 0.0, [generation, event](Core& c) { Fire(c, generation, event); });
}

void DesktopRewardedVideoAd::Load(const AdRequest& request, const std::string& unitId) {
    if (core->loading || core->loaded) {
        DesktopAdNetwork::LogError(std::string("rewarded video already ") + (core->loaded ? "loaded" : "loading"));
        return;
    }
    core->loading = true;
    core->unitId = unitId;
    DesktopAdNetwork::LogRequest("rewarded video", unitId, request);
    DesktopAdNetwork::LoadOutcome outcome = core->network->Outcome(unitId);
    unsigned generation = core->generation;
    PostToMain(std::weak_ptr<Core>(core), outcome.delayRealSeconds, [outcome, generation](Core& c) {
        // Cleared before any handler runs, so onFailedToLoad may call Load again at once.
        c.loading = false;
        if (!outcome.failure.empty()) {
            DesktopAdNetwork::LogError("rewarded video failed to load: " + outcome.failure);
            if (c.generation == generation && c.listener.onFailedToLoad) {
                auto handler = c.listener.onFailedToLoad;
                handler(outcome.failure);
            }
            return;
        }
        c.loaded = true;
        Fire(c, generation, &Listener::onLoaded);
    });
}

bool DesktopRewardedVideoAd::IsLoaded() const { return core->loaded; }

void DesktopRewardedVideoAd::Show() {
    if (!core->loaded) {
        DesktopAdNetwork::LogError("rewarded video not loaded; nothing shown");
        return;
    }
    // A strong pointer in the handlers could keep Core alive after this object is destroyed.
    std::weak_ptr<Core> weak(core);
    AdPresentation::FullScreenHandlers handlers;
    handlers.onRewardDue = [weak] {
        auto c = weak.lock();
        if (!c) return;
        Reward reward{c->network->Options().rewardType, c->network->Options().rewardAmount};
        DesktopAdNetwork::LogInfo("rewarded video watched: " + reward.type + " " +
                                  engine::NumberText::Shortest(reward.amount));
        unsigned generation = c->generation;
        // The reward is captured by value, so the listener gets the amount that was logged.
        PostToMain(weak, 0.0, [generation, reward](Core& target) {
            if (target.generation != generation || !target.listener.onRewarded) return;
            auto handler = target.listener.onRewarded;
            handler(reward);
        });
    };
    handlers.onClosed = [weak] {
        if (auto c = weak.lock()) {
            // Forgets the finished presentation, so the destructor does not dismiss it by its old
            // token.
            c->presentationToken = 0;
            Post(c, &Listener::onClosed);
        }
    };
    handlers.onClicked = [weak] {
        if (auto c = weak.lock()) {
            DesktopAdNetwork::LogInfo("rewarded video pressed: a real advert would open the advertiser's page now");
            Post(c, &Listener::onLeftApplication);
        }
    };
    int token = core->network->Presentation().ShowFullScreen(
        AdPresentation::FullScreenKind::RewardedVideo, core->unitId, core->network->Options().rewardedCountdownSeconds,
        std::move(handlers));
    // A refused showing leaves loaded set, so Show can be tried again without another Load.
    if (token == 0) {
        DesktopAdNetwork::LogError("rewarded video not shown: another advert covers the screen");
        return;
    }
    // One load serves one showing; from here Load is accepted again.
    core->loaded = false;
    core->presentationToken = token;
    DesktopAdNetwork::LogInfo("showing test rewarded video " + core->unitId);
    Post(core, &Listener::onOpening);
    Post(core, &Listener::onStarted);
}

void DesktopRewardedVideoAd::SetUserId(const std::string& userId) { core->userId = userId; }

}  // namespace platform
