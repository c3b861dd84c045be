/*
 * Runs a test interstitial through one life: load, show, close. The state sits in a shared core,
 * and queued events and presentation handlers hold only weak pointers to it, so Destroy can drop
 * it while they are pending. Listener events go through the main-thread queue and carry the
 * listener generation they were meant for. After Destroy the core is null, which each public
 * method checks first.
 */
#include "platform/DesktopInterstitialAd.h"

#include <utility>

#include "platform/MainThreadPost.h"

namespace platform {

DesktopInterstitialAd::DesktopInterstitialAd(std::shared_ptr<DesktopAdNetwork> network, std::string unitId)
    : core(std::make_shared<Core>()) {
    core->network = std::move(network);
    core->unitId = std::move(unitId);
}

DesktopInterstitialAd::~DesktopInterstitialAd() { Destroy(); }

void DesktopInterstitialAd::SetListener(AdListener listener) {
    if (!core) return;
    core->listener = std::move(listener);
    // An event queued at generation 1 is dropped by Fire once this makes it 2, so a new listener
    // does not receive the old one's events.
    ++core->generation;
}

void DesktopInterstitialAd::Fire(Core& core, unsigned generation, std::function<void()> AdListener::*event) {
    if (core.generation != generation || !(core.listener.*event)) return;
    // Moved out for the call (a copy could allocate in the middle of a ride): the handler may replace the listener
    // or destroy the advert. Put back unless a new listener took its place.
    std::function<void()> handler = std::move(core.listener.*event);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly for the
    // emptiness test after the call.
    core.listener.*event = nullptr;
    handler();
    if (core.generation == generation && !(core.listener.*event)) core.listener.*event = std::move(handler);
}

void DesktopInterstitialAd::Post(const std::shared_ptr<Core>& core, std::function<void()> AdListener::*event) {
    // Read when the event is queued, not when it runs; otherwise a listener set in between would
    // pass the check in Fire.
    unsigned generation = core->generation;
    PostToMain(std::weak_ptr<Core>(core), 0.0, [generation, event](Core& c) { Fire(c, generation, event); });
}

void DesktopInterstitialAd::Load(const AdRequest& request) {
    if (!core) return;
    // A failed load leaves all three flags false, so the same object may load again; once shown,
    // it may not.
    if (core->loading || core->loaded || core->shown) {
        DesktopAdNetwork::LogError("interstitial already " +
                                   std::string(core->shown ? "shown" : core->loaded ? "loaded" : "loading") +
                                   "; create a new one for the next advert");
        return;
    }
    core->loading = true;
    DesktopAdNetwork::LogRequest("interstitial", core->unitId, request);
    DesktopAdNetwork::LoadOutcome outcome = core->network->Outcome(core->unitId);
    unsigned generation = core->generation;
    PostToMain(std::weak_ptr<Core>(core), outcome.delayRealSeconds, [outcome, generation](Core& c) {
        c.loading = false;
        if (!outcome.failure.empty()) {
            DesktopAdNetwork::LogError("interstitial failed to load: " + outcome.failure);
            if (c.generation == generation && c.listener.onFailedToLoad) {
                // This handler takes the failure text, so Fire cannot call it. The copy keeps the
                // function alive if it replaces the listener while running.
                auto handler = c.listener.onFailedToLoad;
                handler(outcome.failure);
            }
            return;
        }
        // Set before the event so that an onLoaded handler can call Show directly, and set even if
        // the listener has changed since the request.
        c.loaded = true;
        Fire(c, generation, &AdListener::onLoaded);
    });
}

bool DesktopInterstitialAd::IsLoaded() const { return core && core->loaded; }

void DesktopInterstitialAd::Show() {
    if (!core || !core->loaded) {
        DesktopAdNetwork::LogError("interstitial not loaded; nothing shown");
        return;
    }
    std::weak_ptr<Core> weak(core);
    AdPresentation::FullScreenHandlers handlers;
    handlers.onClosed = [weak] {
        if (auto c = weak.lock()) {
            // The advert is gone, so a later Destroy must not pass its old token to Dismiss.
            c->presentationToken = 0;
            Post(c, &AdListener::onClosed);
        }
    };
    handlers.onClicked = [weak] {
        if (auto c = weak.lock()) {
            DesktopAdNetwork::LogInfo("interstitial pressed: a real advert would open the advertiser's page now");
            Post(c, &AdListener::onLeftApplication);
        }
    };
    int token = core->network->Presentation().ShowFullScreen(
        AdPresentation::FullScreenKind::Interstitial, core->unitId,
        core->network->Options().interstitialClosableAfterSeconds, std::move(handlers));
    // On refusal loaded stays true, so Show can be tried again later without a new load.
    if (token == 0) {
        DesktopAdNetwork::LogError("interstitial not shown: another advert covers the screen");
        return;
    }
    core->loaded = false;
    core->shown = true;
    core->presentationToken = token;
    DesktopAdNetwork::LogInfo("showing test interstitial " + core->unitId);
    Post(core, &AdListener::onOpening);
}

void DesktopInterstitialAd::Destroy() {
    if (!core) return;
    // Dismissed first, because the network is reached through the core released on the next line.
    // A second call, as from the destructor after an explicit Destroy, returns at the null check.
    core->network->Presentation().Dismiss(core->presentationToken);
    core.reset();
}

}  // namespace platform
