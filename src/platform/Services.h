#pragma once
#include <memory>

#include "platform/Advertising.h"
#include "platform/AppEvents.h"
#include "platform/DesktopOverlays.h"
#include "platform/DeviceFunctions.h"
#include "platform/EngineAnalytics.h"
#include "platform/GameServices.h"
#include "platform/HttpClient.h"
#include "platform/ProductAnalytics.h"
#include "platform/PushService.h"
#include "platform/ShareSheet.h"

namespace platform {

// Where the game finds the platform services. Each accessor returns the installed implementation, creating
// the desktop one from PlatformOptions::Current() on first use. Tests install fakes with Install, or call
// Reset to get fresh desktop services (e.g. after changing the options). Main thread only.
//
// A reference returned here stays valid until that service is replaced by Install, Reset or Shutdown.
class Services {
public:
    static Advertising& Ads();
    static AppEvents& AppEventsService();
    static ProductAnalytics& ProductAnalyticsService();
    static EngineAnalytics& EngineAnalyticsService();
    static GameServices& Games();
    static PushService& Push();
    static HttpClient& Http();
    static ShareSheet& Share();
    static DeviceFunctions& Device();
    // The installed advert network as Ads() gives it, shared: whoever keeps an object that lives inside it (its
    // rewarded video) keeps a weak_ptr to it and can tell when Install or Reset has dropped or replaced it.
    static std::shared_ptr<Advertising> AdsShared();

    // Replaces one service; nullptr goes back to the desktop default on next use.
    static void Install(std::shared_ptr<Advertising> service);
    static void Install(std::shared_ptr<AppEvents> service);
    static void Install(std::shared_ptr<ProductAnalytics> service);
    static void Install(std::shared_ptr<EngineAnalytics> service);
    static void Install(std::shared_ptr<GameServices> service);
    static void Install(std::shared_ptr<PushService> service);
    static void Install(std::shared_ptr<HttpClient> service);
    static void Install(std::shared_ptr<ShareSheet> service);
    static void Install(std::shared_ptr<DeviceFunctions> service);

    // What the desktop services show over the game; the UI draws it.
    static DesktopOverlays& Overlays();
    // Called by the frame loop once per frame with the real (unscaled) frame time, next to the main-thread
    // queue's RunPending: advances the overlays' countdowns.
    static void Update(double realDeltaSeconds);

    // Drops every service and the overlays (workers are stopped and joined); the next use creates fresh
    // desktop services from PlatformOptions::Current().
    static void Reset();
    // Call before leaving main: stops the HTTP transfers and background checks and drops every service.
    static void Shutdown();
};

}  // namespace platform
