/*
 * Keeps one shared_ptr per service in a single registry and hands out references to what it holds.
 * An accessor goes through Lazy, which builds the desktop implementation when its slot is empty;
 * Install overwrites one slot and Reset empties them all. The overlays and the analytics log are
 * also built on first request, and they are shared: adverts, leaderboard and share sheet are each
 * given their own part of the one overlays object, and the three analytics services are given the
 * same log.
 */
#include "platform/Services.h"

#include <utility>

#include "platform/AnalyticsLog.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebHttpClient.h"
#else
#include "platform/CurlHttpClient.h"
#endif
#include "platform/DesktopAdvertising.h"
#include "platform/DesktopAppEvents.h"
#include "platform/DesktopDeviceFunctions.h"
#include "platform/DesktopEngineAnalytics.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopProductAnalytics.h"
#include "platform/DesktopPushService.h"
#include "platform/DesktopShareSheet.h"
#include "platform/PlatformOptions.h"

namespace platform {
namespace {
struct Registry {
    std::shared_ptr<DesktopOverlays> overlays;
    std::shared_ptr<AnalyticsLog> analyticsLog;
    std::shared_ptr<Advertising> ads;
    std::shared_ptr<AppEvents> appEvents;
    std::shared_ptr<ProductAnalytics> productAnalytics;
    std::shared_ptr<EngineAnalytics> engineAnalytics;
    std::shared_ptr<GameServices> games;
    std::shared_ptr<PushService> push;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<DeviceFunctions> device;
};

// Built on the first call, so it does not depend on the order in which other files' globals are
// constructed.
Registry& Get() {
    static Registry registry;
    return registry;
}

DesktopOverlays& SharedOverlays() {
    Registry& r = Get();
    if (!r.overlays) r.overlays = std::make_shared<DesktopOverlays>();
    return *r.overlays;
}

std::shared_ptr<AnalyticsLog> SharedAnalyticsLog() {
    Registry& r = Get();
    if (!r.analyticsLog) r.analyticsLog = std::make_shared<AnalyticsLog>();
    return r.analyticsLog;
}

// Runs make only when the slot is empty: an installed service is returned as it is, and
// PlatformOptions::Current() is read when a desktop service is created, not on later calls.
template <class Service, class Make>
Service& Lazy(std::shared_ptr<Service>& slot, Make make) {
    if (!slot) slot = make();
    return *slot;
}
}  // namespace

Advertising& Services::Ads() {
    return Lazy(Get().ads, [] {
        return std::make_shared<DesktopAdvertising>(PlatformOptions::Current(), SharedOverlays().ads);
    });
}

std::shared_ptr<Advertising> Services::AdsShared() {
    // Fills the slot first; without this call the pointer returned would be null when nothing had
    // used or installed the adverts yet.
    Ads();
    return Get().ads;
}

AppEvents& Services::AppEventsService() {
    return Lazy(Get().appEvents,
                [] { return std::make_shared<DesktopAppEvents>(PlatformOptions::Current(), SharedAnalyticsLog()); });
}

ProductAnalytics& Services::ProductAnalyticsService() {
    return Lazy(Get().productAnalytics, [] {
        return std::make_shared<DesktopProductAnalytics>(PlatformOptions::Current(), SharedAnalyticsLog());
    });
}

EngineAnalytics& Services::EngineAnalyticsService() {
    return Lazy(Get().engineAnalytics, [] { return std::make_shared<DesktopEngineAnalytics>(SharedAnalyticsLog()); });
}

GameServices& Services::Games() {
    return Lazy(Get().games, [] {
        return std::make_shared<DesktopGameServices>(PlatformOptions::Current(), SharedOverlays().leaderboard);
    });
}

PushService& Services::Push() {
    return Lazy(Get().push, [] { return std::make_shared<DesktopPushService>(PlatformOptions::Current()); });
}

HttpClient& Services::Http() {
#ifdef __EMSCRIPTEN__
    return Lazy(Get().http, [] { return std::make_shared<WebHttpClient>(PlatformOptions::Current()); });
#else
    return Lazy(Get().http, [] { return std::make_shared<CurlHttpClient>(PlatformOptions::Current()); });
#endif
}

ShareSheet& Services::Share() {
    return Lazy(Get().share, [] {
        return std::make_shared<DesktopShareSheet>(PlatformOptions::Current(), SharedOverlays().shareToast);
    });
}

DeviceFunctions& Services::Device() {
    return Lazy(Get().device, [] { return std::make_shared<DesktopDeviceFunctions>(PlatformOptions::Current()); });
}

void Services::Install(std::shared_ptr<Advertising> service) { Get().ads = std::move(service); }
void Services::Install(std::shared_ptr<AppEvents> service) { Get().appEvents = std::move(service); }
void Services::Install(std::shared_ptr<ProductAnalytics> service) { Get().productAnalytics = std::move(service); }
void Services::Install(std::shared_ptr<EngineAnalytics> service) { Get().engineAnalytics = std::move(service); }
void Services::Install(std::shared_ptr<GameServices> service) { Get().games = std::move(service); }
void Services::Install(std::shared_ptr<PushService> service) { Get().push = std::move(service); }
void Services::Install(std::shared_ptr<HttpClient> service) {
    Registry& r = Get();
    // The old client is stopped before it is dropped, because another holder of the pointer could
    // keep it alive with transfers under way. Installing the client already in place must skip
    // this, or it would stay installed but shut down.
    if (r.http && r.http != service) r.http->Shutdown();
    r.http = std::move(service);
}
void Services::Install(std::shared_ptr<ShareSheet> service) { Get().share = std::move(service); }
void Services::Install(std::shared_ptr<DeviceFunctions> service) { Get().device = std::move(service); }

DesktopOverlays& Services::Overlays() { return SharedOverlays(); }

void Services::Update(double realDeltaSeconds) {
    Registry& r = Get();
    // Does not create the overlays: until a service or the UI has asked for them there is no
    // countdown to advance.
    if (r.overlays) r.overlays->Update(realDeltaSeconds);
}

void Services::Reset() {
    Registry& r = Get();
    // Releasing the registry's pointer does not destroy a client that is still shared elsewhere,
    // so its transfers are stopped explicitly.
    if (r.http) r.http->Shutdown();
    r = Registry{};  // the desktop services' destructors join their threads
}

void Services::Shutdown() { Reset(); }

}  // namespace platform
