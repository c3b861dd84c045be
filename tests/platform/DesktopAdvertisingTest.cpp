/*
 * Runs the desktop advertising service through loads, shows, clicks and closes and checks which
 * events arrive, in what order and when. A test sets options, builds the service with MakeAds,
 * attaches a recording listener, calls Load and moves time on with Advance, while the listener's
 * lambdas append to events and eventTimes through Note. What the player would see is read from the
 * AdPresentation that fixture and service share, and clicks and closes go in through that same
 * object. Load and click events arrive while Advance runs, not inside the call that causes them,
 * so expectations on them follow an Advance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopAdvertising.h"
#include "platform/PlatformTestFixture.h"

namespace platformtest {
namespace {
using platform::AdListener;
using platform::AdMode;
using platform::AdPresentation;
using platform::AdRequest;
using platform::BannerAd;
using platform::RewardedVideoAd;
using Kind = AdPresentation::FullScreenKind;

const std::string unitId = "ca-app-pub-0000000000000000/0000000000";

// The listeners built here capture this and write into the fixture. The tests keep the service and
// its adverts as locals of the test body, so these are gone before the fixture they write into.
class DesktopAdvertisingTest : public PlatformTestFixture {
protected:
    std::unique_ptr<platform::DesktopAdvertising> MakeAds() {
        // Tests that change the options do so before calling this. Passing overlays.ads is what
        // lets Screen() look at the same object the service shows its adverts on.
        return std::make_unique<platform::DesktopAdvertising>(options, overlays.ads);
    }

    // A listener that writes every event into events, with the real time it arrived at.
    AdListener Recording() {
        AdListener l;
        l.onLoaded = [this] { Note("loaded"); };
        l.onFailedToLoad = [this](const std::string& message) { Note("failed: " + message); };
        l.onOpening = [this] { Note("opening"); };
        l.onClosed = [this] { Note("closed"); };
        l.onLeftApplication = [this] { Note("left"); };
        return l;
    }
    RewardedVideoAd::Listener RecordingRewarded() {
        RewardedVideoAd::Listener l;
        l.onLoaded = [this] { Note("loaded"); };
        l.onFailedToLoad = [this](const std::string& message) { Note("failed: " + message); };
        l.onOpening = [this] { Note("opening"); };
        l.onStarted = [this] { Note("started"); };
        // The amount is kept apart from the event text, so the order of events can be compared as
        // plain strings and the number checked on its own.
        l.onRewarded = [this](const RewardedVideoAd::Reward& r) { Note("rewarded " + r.type); rewardAmount = r.amount; };
        l.onClosed = [this] { Note("closed"); };
        l.onLeftApplication = [this] { Note("left"); };
        return l;
    }
    // Both vectors grow together, so eventTimes[i] is the arrival time of events[i]. A test that
    // clears one has to clear the other.
    void Note(const std::string& event) {
        events.push_back(event);
        eventTimes.push_back(realTime);
    }

    AdPresentation& Screen() { return *overlays.ads; }

    std::vector<std::string> events;
    std::vector<double> eventTimes;
    // Holds the amount of the latest reward. It is not reset between the cases of a table, so it
    // says something only after a case in which a reward arrived.
    double rewardAmount = 0.0;
};

TEST_F(DesktopAdvertisingTest, LoadsEndAsTheAdModeSaysAfterTheLatency) {
    struct Case {
        const char* name;
        AdMode mode;
        bool offline;
        double latency;
        double slowFactor;
        std::string event;
        double arrivesAfter;  // real seconds
    };
    // The slow row shows how its delay is formed: a latency of 0.5 s times a slowFactor of 4.0
    // gives 2.0 s. The other rows carry a factor of 6.0 that has no effect, and in the Off row the
    // latency has none either.
    const Case cases[] = {
        {"fill", AdMode::Fill, false, 0.5, 6.0, "loaded", 0.5},
        {"longer latency", AdMode::Fill, false, 2.0, 6.0, "loaded", 2.0},
        {"slow", AdMode::Slow, false, 0.5, 4.0, "loaded", 2.0},
        {"fail", AdMode::Fail, false, 0.5, 6.0, "failed: No fill", 0.5},
        {"offline", AdMode::Fill, true, 0.5, 6.0, "failed: Network error", 0.5},
        {"off fails on the next frame", AdMode::Off, false, 0.5, 6.0, "failed: Ads are off", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.adMode = c.mode;
        options.offline = c.offline;
        options.adLoadLatencySeconds = c.latency;
        options.slowFactor = c.slowFactor;
        // A new service for each case picks up the options just set and starts without adverts
        // left from the case before.
        auto ads = MakeAds();
        auto interstitial = ads->CreateInterstitial(unitId);
        interstitial->SetListener(Recording());
        events.clear();
        eventTimes.clear();
        // The clock runs on from case to case, so arrival is measured from this point and not from
        // zero.
        double start = realTime;
        interstitial->Load(AdRequest{}.AddKeyword("skate").AddTestDevice("device"));
        EXPECT_TRUE(events.empty()) << "delivered inside Load";
        // Looks 0.1 s before the due time and again 0.1 s after it: for 2.0 s that means nothing
        // at 1.9 s and the event by 2.1 s. For the Off row, due at 0.0, an early look would need a
        // negative step, so it is skipped.
        if (c.arrivesAfter > 0.1) {
            Advance(c.arrivesAfter - 0.1);
            EXPECT_TRUE(events.empty()) << "arrived too early";
        }
        Advance(0.2);
        // This has to be an ASSERT, because the next line reads eventTimes[0], which does not
        // exist when no event came.
        ASSERT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_NEAR(eventTimes[0] - start, c.arrivesAfter, 0.05);
        EXPECT_EQ(interstitial->IsLoaded(), c.event == "loaded");
    }
}

TEST_F(DesktopAdvertisingTest, BannerShowsItsStripOnceLoadedAndFollowsHideAndShow) {
    auto ads = MakeAds();
    auto banner = ads->CreateBanner(unitId, BannerAd::Size::Standard(), BannerAd::Position::Bottom);
    banner->SetListener(Recording());
    // The strip is there from creation on, with its size and position set but not visible. Loading
    // later makes it visible rather than adding it.
    ASSERT_EQ(Screen().Banners().size(), 1u);
    const auto& strip = Screen().Banners()[0];
    EXPECT_EQ(strip.position, BannerAd::Position::Bottom);
    EXPECT_EQ(strip.size.widthDp, 320);
    EXPECT_EQ(strip.size.heightDp, 50);
    EXPECT_FALSE(strip.visible);

    banner->Load(AdRequest{});
    Advance(0.6);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // Banners() is asked again after each step, so these checks do not depend on the earlier
    // reference staying valid while the service works on its list.
    EXPECT_TRUE(Screen().Banners()[0].visible);
    banner->Hide();
    EXPECT_FALSE(Screen().Banners()[0].visible);
    banner->Show();
    EXPECT_TRUE(Screen().Banners()[0].visible);

    Screen().ClickBanner(Screen().Banners()[0].id);
    EXPECT_EQ(events.size(), 1u) << "click events are delivered from the queue";
    Advance(frameSeconds);
    // One click on the strip gives three events, and a single frame is enough to deliver them all
    // in this order.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));

    // Destroy takes the strip off the screen at once, while the banner object itself still exists.
    banner->Destroy();
    EXPECT_TRUE(Screen().Banners().empty());
}

TEST_F(DesktopAdvertisingTest, HiddenBannerStaysHiddenWhenItLoads) {
    auto ads = MakeAds();
    auto banner = ads->CreateBanner(unitId, BannerAd::Size::Standard(), BannerAd::Position::Bottom);
    banner->Load(AdRequest{});
    // Hide comes while the load is still pending. The wish has to be remembered, since the end of
    // a load otherwise makes the strip visible.
    banner->Hide();
    Advance(0.6);
    EXPECT_FALSE(Screen().Banners()[0].visible);
}

TEST_F(DesktopAdvertisingTest, NoEventReachesADestroyedAdvertOrADetachedListener) {
    auto ads = MakeAds();
    auto banner = ads->CreateBanner(unitId, BannerAd::Size::Standard(), BannerAd::Position::Bottom);
    banner->SetListener(Recording());
    banner->Load(AdRequest{});
    // Destroys the banner with its load pending and its listener still attached. The strip has to
    // go at once and the load result must find nobody to call.
    banner.reset();
    EXPECT_TRUE(Screen().Banners().empty());

    auto interstitial = ads->CreateInterstitial(unitId);
    interstitial->SetListener(Recording());
    interstitial->Load(AdRequest{});
    // An empty listener replaces the recording one between Load and its result. The rewarded video
    // gets the same treatment below, and as all three adverts write to the same events vector, one
    // check for emptiness covers them.
    interstitial->SetListener({});

    ads->RewardedVideo().SetListener(RecordingRewarded());
    ads->RewardedVideo().Load(AdRequest{}, unitId);
    ads->RewardedVideo().SetListener({});

    Advance(1.0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(interstitial->IsLoaded()) << "a detached listener does not stop the load itself";
}

TEST_F(DesktopAdvertisingTest, InterstitialMayBeClosedAfterTwoSecondsAndIsUsedUp) {
    auto ads = MakeAds();
    auto interstitial = ads->CreateInterstitial(unitId);
    interstitial->SetListener(Recording());
    // Show before any load is ignored. It also leaves no event behind, as the full list at the end
    // starts with "loaded".
    interstitial->Show();
    EXPECT_EQ(Screen().FullScreen(), Kind::None) << "nothing loaded, nothing shown";

    interstitial->Load(AdRequest{});
    Advance(0.6);
    interstitial->Show();
    // Showing uses up the loaded advert straight away, not when it is closed.
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(Screen().FullScreen(), Kind::Interstitial);
    EXPECT_EQ(Screen().FullScreenUnitId(), unitId);
    EXPECT_FALSE(Screen().Closable());
    // For an interstitial SecondsLeft counts down to the moment it may be closed, and Closable
    // turns true when that time is over.
    EXPECT_NEAR(Screen().SecondsLeft(), 2.0, 1e-9);

    Advance(1.0);
    EXPECT_NEAR(Screen().SecondsLeft(), 1.0, 0.02);
    Screen().Close();  // too early: ignored
    EXPECT_EQ(Screen().FullScreen(), Kind::Interstitial);

    // Together with the 1.0 s above this makes 2.1 s, just past the 2.0 s in which Close is
    // ignored.
    Advance(1.1);
    EXPECT_TRUE(Screen().Closable());
    Advance(10.0);
    EXPECT_EQ(Screen().FullScreen(), Kind::Interstitial) << "an interstitial waits for the player";
    Screen().ClickFullScreen();
    Advance(frameSeconds);
    Screen().ClickFullScreen();  // each press is reported
    Screen().Close();
    EXPECT_EQ(Screen().FullScreen(), Kind::None);
    Advance(frameSeconds);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "left", "left", "closed"}));

    // Loading the same object again has no effect once it was shown, so a caller needs a new
    // interstitial for each advert.
    interstitial->Load(AdRequest{});
    Advance(1.0);
    EXPECT_FALSE(interstitial->IsLoaded()) << "one object serves one advert";
}

TEST_F(DesktopAdvertisingTest, RewardedVideoRewardsBeforeClosingAndAnEarlyCloseGrantsNothing) {
    struct Case {
        const char* name;
        double closeAfterSeconds;  // < 0: the player waits
        std::vector<std::string> events;
    };
    // The player who waits gets the reward before the close. Closing after 3 s or at once leaves
    // out the reward event but still reports the close.
    const Case cases[] = {
        {"watched", -1.0, {"loaded", "opening", "started", "rewarded coins", "closed"}},
        {"closed after 3 s", 3.0, {"loaded", "opening", "started", "closed"}},
        {"closed at once", 0.0, {"loaded", "opening", "started", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.rewardAmount = 7;
        auto ads = MakeAds();
        // The service owns a single rewarded video and hands out a reference to it, unlike an
        // interstitial, which the caller owns. The reference must not be used after ads is gone.
        RewardedVideoAd& video = ads->RewardedVideo();
        video.SetListener(RecordingRewarded());
        events.clear();
        eventTimes.clear();
        video.Load(AdRequest{}, unitId);
        Advance(0.6);
        ASSERT_TRUE(video.IsLoaded());
        double shownAt = realTime;
        video.Show();
        EXPECT_FALSE(video.IsLoaded());
        EXPECT_EQ(Screen().FullScreen(), Kind::RewardedVideo);
        // A video may be closed from its first moment, unlike an interstitial. Its SecondsLeft
        // counts down to the reward instead.
        EXPECT_TRUE(Screen().Closable());
        EXPECT_NEAR(Screen().SecondsLeft(), 5.0, 1e-9);
        if (c.closeAfterSeconds >= 0.0) {
            Advance(c.closeAfterSeconds);
            Screen().Close();
            EXPECT_EQ(Screen().FullScreen(), Kind::None);
        }
        // For the waiting player this covers the 5 s of the video, which then closes by itself.
        // For a video closed after 3 s it reaches 10 s after the show, so a countdown that wrongly
        // ran on would add a reward to events.
        Advance(7.0);
        EXPECT_EQ(Screen().FullScreen(), Kind::None);
        EXPECT_EQ(events, c.events);
        // In the watched case index 3 is the reward and index 4 the close, following "loaded",
        // "opening" and "started".
        if (c.closeAfterSeconds < 0.0) {
            EXPECT_EQ(rewardAmount, 7.0);
            EXPECT_NEAR(eventTimes[3] - shownAt, 5.0, 0.05);
            EXPECT_EQ(eventTimes[3], eventTimes[4]) << "the close follows the reward in the same frame";
        }
    }
}

TEST_F(DesktopAdvertisingTest, OnlyOneFullScreenAdvertAtATime) {
    auto ads = MakeAds();
    auto interstitial = ads->CreateInterstitial(unitId);
    interstitial->Load(AdRequest{});
    ads->RewardedVideo().Load(AdRequest{}, unitId);
    Advance(0.6);
    interstitial->Show();
    // The interstitial holds the screen, so this call is refused without using up the loaded
    // video. That is why the second Show further down works without another Load.
    ads->RewardedVideo().Show();
    EXPECT_EQ(Screen().FullScreen(), Kind::Interstitial);
    EXPECT_TRUE(ads->RewardedVideo().IsLoaded()) << "a refused show keeps the video";

    interstitial.reset();  // destroyed while showing: the panel goes, no event
    EXPECT_EQ(Screen().FullScreen(), Kind::None);
    ads->RewardedVideo().Show();
    EXPECT_EQ(Screen().FullScreen(), Kind::RewardedVideo);
}

// A handler that sets another listener keeps it: the next events reach the new listener only.
TEST_F(DesktopAdvertisingTest, AHandlerMayReplaceTheListener) {
    auto ads = MakeAds();
    auto interstitial = ads->CreateInterstitial(unitId);
    AdListener first = Recording();
    // The handler replaces the very listener it is called from, so the service has to cope with a
    // swap in the middle of a delivery.
    first.onLeftApplication = [&] {
        Note("left, first listener");
        AdListener second;
        // Captures only this, because the handler runs after second and the body around it are
        // gone. No onLeftApplication is set here, so the second click below leaves no entry in
        // events.
        second.onClosed = [this] { Note("closed, second listener"); };
        interstitial->SetListener(second);
    };
    interstitial->SetListener(first);
    interstitial->Load(AdRequest{});
    Advance(0.6);
    interstitial->Show();
    // Goes past the 2 s in which an interstitial cannot be closed, otherwise the Close below would
    // be ignored.
    Advance(2.5);
    Screen().ClickFullScreen();
    Advance(frameSeconds);
    Screen().ClickFullScreen();
    Screen().Close();
    Advance(frameSeconds);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "left, first listener", "closed, second listener"}));
}

TEST_F(DesktopAdvertisingTest, HandlersMayStartTheNextAdvert) {
    auto ads = MakeAds();
    RewardedVideoAd& video = ads->RewardedVideo();
    int shown = 0;
    RewardedVideoAd::Listener listener;
    listener.onLoaded = [&] { video.Show(); };
    listener.onOpening = [&] { ++shown; };
    // Closing the first video loads the second, and its onLoaded shows it. The count ends the
    // chain: after the second opening shown is 2 and nothing more is loaded.
    listener.onClosed = [&] { if (shown < 2) video.Load(AdRequest{}, unitId); };
    video.SetListener(listener);
    video.Load(AdRequest{}, unitId);
    // Two rounds of a load within 0.6 s and a video of 5 s take at most about 11.2 s, so 15 s
    // leaves time for a third round to show itself if the chain did not stop.
    Advance(15.0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Screen().FullScreen(), Kind::None);
}

}  // namespace
}  // namespace platformtest
