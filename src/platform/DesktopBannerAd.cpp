/*
 * Runs a banner's life: a strip is added to the presentation, a load ends after a simulated delay,
 * and events go to the listener. The state sits in a shared Core that posted functions hold only
 * weakly, so they do not keep a destroyed banner's state alive. A null core marks the banner as
 * destroyed, and the public methods then do nothing.
 */
#include "platform/DesktopBannerAd.h"

#include <utility>

#include "platform/MainThreadPost.h"

namespace platform {

DesktopBannerAd::DesktopBannerAd(std::shared_ptr<DesktopAdNetwork> network, std::string unitId, Size size,
                                 Position position)
    : core(std::make_shared<Core>()) {
    core->network = std::move(network);
    core->unitId = std::move(unitId);
    // The press handler holds a bare pointer to this object, so the strip must be removed before
    // the object goes; the destructor does so through Destroy.
    core->stripId = core->network->Presentation().AddBanner(core->unitId, size, position, [this] { Clicked(); });
    DesktopAdNetwork::LogInfo("banner created for " + core->unitId);
}

DesktopBannerAd::~DesktopBannerAd() { Destroy(); }

void DesktopBannerAd::SetListener(AdListener listener) {
    if (!core) return;
    core->listener = std::move(listener);
    // Makes events posted for the previous listener stale: one posted at generation 1 no longer
    // matches once this has made it 2.
    ++core->generation;
}

void DesktopBannerAd::Fire(Core& core, unsigned generation, std::function<void()> AdListener::*event) {
    if (core.generation != generation || !(core.listener.*event)) return;
    auto handler = core.listener.*event;  // the handler may replace the listener or destroy the banner
    handler();
}

void DesktopBannerAd::Load(const AdRequest& request) {
    // A load under way absorbs further calls; once it has ended, either way, the banner can be
    // loaded again.
    if (!core || core->loading) return;
    core->loading = true;
    DesktopAdNetwork::LogRequest("banner", core->unitId, request);
    DesktopAdNetwork::LoadOutcome outcome = core->network->Outcome(core->unitId);
    unsigned generation = core->generation;
    PostToMain(std::weak_ptr<Core>(core), outcome.delayRealSeconds, [outcome, generation](Core& c) {
        c.loading = false;
        if (!outcome.failure.empty()) {
            DesktopAdNetwork::LogError("banner failed to load: " + outcome.failure);
            // Checked here instead of through Fire, which handles only events without an argument.
            if (c.generation == generation && c.listener.onFailedToLoad) {
                auto handler = c.listener.onFailedToLoad;
                handler(outcome.failure);
            }
            return;
        }
        c.loaded = true;
        // Done before onLoaded, so a handler that calls Hide has the last word. It does not depend
        // on the generation: a changed listener still gets a visible banner.
        if (!c.hidden) c.network->Presentation().SetBannerVisible(c.stripId, true);
        Fire(c, generation, &AdListener::onLoaded);
    });
}

void DesktopBannerAd::Show() {
    if (!core) return;
    core->hidden = false;
    // Before a load has succeeded, only the hidden flag changes, and the load then shows the strip
    // itself.
    if (core->loaded) core->network->Presentation().SetBannerVisible(core->stripId, true);
}

void DesktopBannerAd::Hide() {
    if (!core) return;
    core->hidden = true;
    core->network->Presentation().SetBannerVisible(core->stripId, false);
}

void DesktopBannerAd::Destroy() {
    if (!core) return;
    core->network->Presentation().RemoveBanner(core->stripId);
    core.reset();
}

void DesktopBannerAd::Clicked() {
    if (!core) return;
    DesktopAdNetwork::LogInfo("banner pressed: a real advert would open the advertiser's page now");
    unsigned generation = core->generation;
    std::weak_ptr<Core> weak(core);
    // Each event is posted on its own and checks the generation when it runs, so replacing the
    // listener in onOpening stops the other two.
    for (auto event : {&AdListener::onOpening, &AdListener::onLeftApplication, &AdListener::onClosed}) {
        PostToMain(weak, 0.0, [generation, event](Core& c) { Fire(c, generation, event); });
    }
}

}  // namespace platform
