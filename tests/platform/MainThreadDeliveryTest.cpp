#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "platform/AnalyticsLog.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopAdvertising.h"
#include "platform/DesktopAppEvents.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopProductAnalytics.h"
#include "platform/PlatformTestFixture.h"
#include "platform/TestHttpServer.h"

namespace platformtest {
namespace {

// Every callback of every stand-in: never run inside the call that starts it, run exactly once, and on the
// main thread (the thread that runs the queue), also when the work itself ran on another thread.
class MainThreadDeliveryTest : public PlatformTestFixture {
protected:
    struct Delivery {
        int calls = 0;
        std::thread::id thread;
        std::function<void()> Callback() {
            return [this] {
                ++calls;
                thread = std::this_thread::get_id();
            };
        }
    };
};

TEST_F(MainThreadDeliveryTest, EveryCallbackRunsOnceOnTheMainThread) {
    TestHttpServer server;
    auto log = std::make_shared<platform::AnalyticsLog>();
    platform::DesktopAdvertising ads(options, overlays.ads);
    platform::DesktopGameServices games(options, overlays.leaderboard);
    games.Configure({false});
    games.Activate();
    platform::DesktopAppEvents appEvents(options, log);
    std::atomic<std::thread::id> checkThread{};
    platform::DesktopProductAnalytics product(options, log, [&] {
        checkThread = std::this_thread::get_id();
        return platform::ProductAnalytics::DependencyStatus::Available;
    });
    platform::CurlHttpClient http(options);
    std::unique_ptr<platform::BannerAd> banner;
    std::unique_ptr<platform::InterstitialAd> interstitial;

    struct Case {
        const char* name;
        std::function<void(Delivery&)> start;
    };
    const Case cases[] = {
        {"banner loaded",
         [&](Delivery& d) {
             banner = ads.CreateBanner("unit", platform::BannerAd::Size::Standard(),
                                       platform::BannerAd::Position::Bottom);
             platform::AdListener listener;
             listener.onLoaded = d.Callback();
             banner->SetListener(listener);
             banner->Load({});
         }},
        {"interstitial failed",
         [&](Delivery& d) {
             interstitial = ads.CreateInterstitial("");
             platform::AdListener listener;
             listener.onFailedToLoad = [cb = d.Callback()](const std::string&) { cb(); };
             interstitial->SetListener(listener);
             interstitial->Load({});
         }},
        {"rewarded video loaded",
         [&](Delivery& d) {
             platform::RewardedVideoAd::Listener listener;
             listener.onLoaded = d.Callback();
             ads.RewardedVideo().SetListener(listener);
             ads.RewardedVideo().Load({}, "unit");
         }},
        {"sign-in", [&](Delivery& d) { games.Authenticate([cb = d.Callback()](bool) { cb(); }); }},
        {"score report",
         [&](Delivery& d) { games.ReportScore(5, "board", [cb = d.Callback()](bool) { cb(); }); }},
        {"app events initialised", [&](Delivery& d) { appEvents.Initialize(d.Callback()); }},
        {"dependency check",
         [&](Delivery& d) {
             product.CheckAndFixDependencies(
                 [cb = d.Callback()](platform::ProductAnalytics::DependencyStatus) { cb(); });
         }},
        {"http completed",
         [&](Delivery& d) { http.Get(server.Url("/ok"), [cb = d.Callback()](platform::HttpResult) { cb(); }); }},
        {"http refused address",
         [&](Delivery& d) { http.Get("file:///etc/hostname", [cb = d.Callback()](platform::HttpResult) { cb(); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery delivery;
        c.start(delivery);
        EXPECT_EQ(delivery.calls, 0) << "called inside the call that started it";
        // Frames for the simulated delays, then the queue alone for worker threads.
        Advance(1.0);
        ASSERT_TRUE(RunQueueUntil([&] { return delivery.calls > 0; }));
        Advance(1.0);
        EXPECT_EQ(delivery.calls, 1);
        EXPECT_EQ(delivery.thread, mainThread);
    }
    EXPECT_NE(checkThread.load(), std::thread::id{});
    EXPECT_NE(checkThread.load(), mainThread) << "the dependency check runs in the background";
}

}  // namespace
}  // namespace platformtest
