#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/Advertising.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "meta/Maintainer.h"
#include "platform/DesktopOverlays.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "services/ManagerAds.h"
#include "services/SceneTrigger.h"
#include "state/SecuredPrefs.h"
#include "state/StateFixture.h"

namespace {

using Kind = platform::AdPresentation::FullScreenKind;

class ManagerAdsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Compares whole lines, so counting "#ManagerAds: ShowInterstitial" does not also pick up the
    // line that goes on with "Blocked". The table test below depends on that.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // Looks the overlay up at each call, so after a services reset it gives the current one and
    // not a stale reference.
    const platform::AdPresentation& Ads() const { return *platform::Services::Overlays().ads; }
    void ShowEndPopup() { game->player->endPopupPass->SetActive(true); }
    std::vector<std::string> lines;
};

TEST_F(ManagerAdsTest, AnInterstitialIsShownOnlyOverAnEndPopupAndNotWhileARewardedVideoLoads) {
    Build();
    struct Case {
        const char* name;
        bool endPopup;
        bool rewardedLoading;
        bool shown;
    };
    const Case cases[] = {
        {"over the menu", false, false, false},
        {"over an end popup", true, false, true},
        {"while a rewarded video loads", true, true, false},
    };
    for (const auto& c : cases) {
        // A fresh game for each row, so that a popup or a pending video of one row cannot decide
        // the next. The lines are cleared after it because building may log as well.
        Build();
        lines.clear();
        if (c.endPopup) ShowEndPopup();
        if (c.rewardedLoading) {
            // The two latencies put the events in order. In the third row the video needs 2.0 s
            // and the interstitial 0.5 s, so the interstitial arrives first, and the check after
            // 1.0 s still falls before the video is due.
            platform::PlatformOptions::Current().adLoadLatencySeconds = 2.0;  // still loading when the interstitial is
            game->ads->RequestRewardBasedVideo(false);
        }
        platform::PlatformOptions::Current().adLoadLatencySeconds = 0.5;
        game->ads->RequestInterstitial();
        Seconds(1.0);
        // Each row expects one of the two lines and not the other, so an interstitial that did not
        // arrive at all fails the test instead of passing as a blocked one.
        EXPECT_EQ(Count("#ManagerAds: ShowInterstitial"), c.shown ? 1 : 0) << c.name;
        EXPECT_EQ(Count("#ManagerAds: ShowInterstitial Blocked"), c.shown ? 0 : 1) << c.name;
        EXPECT_EQ(Ads().FullScreen() == Kind::Interstitial, c.shown) << c.name;
    }
}

TEST_F(ManagerAdsTest, ARewardedVideoGrantsOnlyWhenWatchedToItsReward) {
    Build();
    Global::SetCoin(1000);
    game->ads->SetRewardBasedVideoSource("coin");
    game->ads->RequestRewardBasedVideo(true);
    EXPECT_TRUE(game->hub->loadingPopup->activeSelf());
    Seconds(1.0);  // loaded and shown
    ASSERT_EQ(Ads().FullScreen(), Kind::RewardedVideo);
    // One second after the request the video is on screen but its 5 s countdown is not over, so
    // this close comes before the reward.
    platform::Services::Overlays().ads->Close();  // closed early
    Seconds(0.5);
    EXPECT_EQ(Global::coin(), 1000);
    EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
    EXPECT_FALSE(game->hub->gainPopup->activeSelf());

    // The source is not set again: it is still "coin" from the first request.
    game->ads->RequestRewardBasedVideo(true);
    Seconds(7.0);  // loads, counts down 5 s, rewards, closes
    EXPECT_EQ(Ads().FullScreen(), Kind::None);
    // 1000 + 200 = 1200. The early close added nothing, and the count of one processed reward
    // below covers both showings.
    EXPECT_EQ(Global::coin(), 1200);
    EXPECT_TRUE(game->hub->gainPopup->activeSelf());
    EXPECT_EQ(game->hub->gainPopupText->text, "200");
    EXPECT_EQ(Count("#ManagerAds: Reward Video Datas Processed"), 1);
}

// The desktop services reset while the game's scene lives (a tool starting over, a test): the next rewarded
// video comes from the fresh network and pays, and the scene ends after a second reset without touching the
// services that are gone.
TEST_F(ManagerAdsTest, TheServicesResetWhileTheSceneLivesAndAdvertsGoOn) {
    Build();
    // Gives the manager time to take up the first network, so that the reset really pulls one away
    // from it.
    Seconds(1.0);
    platform::Services::Reset();
    Global::SetCoin(1000);
    game->ads->SetRewardBasedVideoSource("coin");
    game->ads->RequestRewardBasedVideo(true);
    Seconds(7.0);
    EXPECT_EQ(Global::coin(), 1200);
    EXPECT_EQ(Count("#ManagerAds: Reward Video Datas Processed"), 1);
    // The order is the point here: the services go before the scene, so the manager's own teardown
    // has to cope with a network that no longer exists.
    platform::Services::Reset();
    scene.reset();
}

TEST_F(ManagerAdsTest, WithAdvertsOffThereIsNoBannerOrInterstitialButRewardedVideosWork) {
    // Set before Build(), so the manager's first frames already run with adverts off.
    Global::adPerSPGame = 0;
    Build();
    Seconds(1.0);
    EXPECT_TRUE(Ads().Banners().empty());
    // With the popup open, an interstitial would have been allowed to show. The missing request
    // line therefore comes from the cadence of zero and not from the screen.
    ShowEndPopup();
    game->ads->RequestInterstitial();
    Seconds(1.0);
    EXPECT_EQ(Count("#ManagerAds: RequestInterstitial"), 0);
    game->ads->SetRewardBasedVideoSource("spin");
    game->ads->RequestRewardBasedVideo(true);
    Seconds(7.0);
    EXPECT_EQ(Global::spin(), 1);
}

TEST_F(ManagerAdsTest, EachOtherScreenCountsItsOwnOpeningsTowardAnInterstitial) {
    Build();
    auto& first = game->scene.CreateObject("FirstScreen");
    first.SetActive(false);
    auto& firstTrigger = first.AddComponent<SceneTrigger>();
    firstTrigger.managerAds = game->ads;
    auto& second = game->scene.CreateObject("SecondScreen");
    second.SetActive(false);
    second.AddComponent<SceneTrigger>().managerAds = game->ads;
    lines.clear();
    for (int i = 1; i <= 5; ++i) {
        first.SetActive(true);
        first.SetActive(false);
        EXPECT_EQ(Count("#ManagerAds: RequestInterstitial"), i == 5 ? 1 : 0) << "opening " << i;
    }
    second.SetActive(true);
    EXPECT_EQ(Count("#ManagerAds: RequestInterstitial"), 1);  // its own count starts at one
    EXPECT_EQ(firstTrigger.sceneCount, 0);

    // The menu's openings never count toward an interstitial (without a video to resume, nothing happens).
    auto& menu = game->scene.CreateObject("MenuScreen");
    menu.SetActive(false);
    auto& menuTrigger = menu.AddComponent<SceneTrigger>();
    menuTrigger.managerAds = game->ads;
    menuTrigger.scene = SceneTrigger::Scene::Menu;
    for (int i = 1; i <= 5; ++i) {
        menu.SetActive(true);
        menu.SetActive(false);
    }
    EXPECT_EQ(Count("#ManagerAds: RequestInterstitial"), 1);
    EXPECT_EQ(menuTrigger.sceneCount, 0);
}

// ---------------------------------------------------------------- the policy against a scripted network

// An advert network whose adverts do what the test says: every call is recorded and every event is fired by
// the test through the listeners the manager attached.
class ScriptedNetwork : public platform::Advertising {
public:
    // The manager owns the banner and frees it, so its end is written to a journal that belongs to
    // the network and can still be read afterwards. Loads and shows are only recorded; no event
    // follows unless the test fires it.
    struct Banner : platform::BannerAd {
        std::vector<std::string>* journal = nullptr;
        std::string unitId;
        Size size;
        Position position = Position::Top;
        platform::AdListener listener;
        std::vector<platform::AdRequest> loads;
        int shows = 0, hides = 0;
        void SetListener(platform::AdListener l) override {
            listener = std::move(l);
            // An empty onLoaded marks a listener that was handed over to detach, so attaching and
            // detaching go through the same call but leave different entries.
            journal->push_back(listener.onLoaded ? "banner listener" : "banner detached");
        }
        void Load(const platform::AdRequest& request) override { loads.push_back(request); }
        void Show() override { ++shows; }
        void Hide() override {
            ++hides;
            journal->push_back("banner hidden");
        }
        void Destroy() override { journal->push_back("banner destroyed"); }
    };
    // Readiness is a plain flag. Neither Load() nor the loaded event changes it, so a test that
    // wants the advert shown sets loaded itself before firing the event.
    struct Interstitial : platform::InterstitialAd {
        std::vector<std::string>* journal = nullptr;
        std::string unitId;
        platform::AdListener listener;
        std::vector<platform::AdRequest> loads;
        bool loaded = false;
        int shows = 0, destroys = 0;
        void SetListener(platform::AdListener l) override { listener = std::move(l); }
        void Load(const platform::AdRequest& request) override { loads.push_back(request); }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }
        void Destroy() override {
            ++destroys;
            // Records whether handlers were still attached at the end. The tests look for the
            // entry without "with handlers", which means that the manager detached them first.
            journal->push_back(listener.onLoaded ? "interstitial destroyed with handlers" : "interstitial destroyed");
        }
    };
    // The network keeps this object and hands out a reference, unlike the banner and the
    // interstitial, which pass to the manager. Tests can therefore inspect it after the scene has
    // ended.
    struct Video : platform::RewardedVideoAd {
        Listener listener;
        std::vector<std::pair<platform::AdRequest, std::string>> loads;
        bool loaded = false;
        int shows = 0;
        std::string userId;
        bool networkEnded = false;        // a lent video: the network that handed it out is gone
        mutable int touchedAfterEnd = 0;  // calls made on it since
        void SetListener(Listener l) override {
            Touch();
            listener = std::move(l);
        }
        void Load(const platform::AdRequest& request, const std::string& unitId) override {
            Touch();
            loads.emplace_back(request, unitId);
        }
        bool IsLoaded() const override {
            Touch();
            return loaded;
        }
        void Show() override {
            Touch();
            ++shows;
        }
        void SetUserId(const std::string& id) override {
            Touch();
            userId = id;
        }
        // Called first in each override, so that any use after the network's end adds one. The
        // counter is mutable because IsLoaded() is const and has to count as well.
        void Touch() const { touchedAfterEnd += networkEnded ? 1 : 0; }
    };

    std::string appId;
    bool iosPause = false;
    std::vector<Banner*> banners;              // owned by the manager
    std::vector<Interstitial*> interstitials;  // owned by the manager while held
    Video video;
    std::vector<std::string> journal;  // what happened to banners and interstitials, which the manager owns

    void Initialize(const std::string& id) override { appId = id; }
    void SetIosAppPauseOnBackground(bool pause) override { iosPause = pause; }
    std::unique_ptr<platform::BannerAd> CreateBanner(const std::string& unitId, platform::BannerAd::Size size,
                                                     platform::BannerAd::Position position) override {
        auto banner = std::make_unique<Banner>();
        banner->journal = &journal;
        banner->unitId = unitId;
        banner->size = size;
        banner->position = position;
        // Ownership moves to the manager while the test keeps a bare pointer for looking inside.
        // The pointer must not be followed once the manager has let the banner go.
        banners.push_back(banner.get());
        return banner;
    }
    std::unique_ptr<platform::InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        auto ad = std::make_unique<Interstitial>();
        ad->journal = &journal;
        ad->unitId = unitId;
        // Entries stay in the list after the manager has freed their adverts. Its size and its
        // last element can be used as long as the newest advert is held; older elements must not
        // be dereferenced.
        interstitials.push_back(ad.get());
        return ad;
    }
    platform::RewardedVideoAd& RewardedVideo() override { return lent ? *lent : video; }

    // When set, the video this network hands out instead of its own: it outlives the network, so a call made on it
    // after the network is gone is counted rather than undefined.
    std::shared_ptr<Video> lent;
    ~ScriptedNetwork() override {
        // Runs when the last shared pointer to the network goes, so the flag is also proof that
        // nobody, the manager included, keeps the network alive.
        if (lent) lent->networkEnded = true;
    }
};

// The ad manager alone on an object named "AdsObject" (the tag of its by-name lines), with the scripted
// network and hooks that record what the policy asks of the scene.
class AdPolicy : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        // Installed before the manager's first frame, which is when the manager starts the network
        // and attaches the video's handlers.
        platform::Services::Install(std::shared_ptr<platform::Advertising>(network));
        engine::GameObject& object = scene->CreateObject("AdsObject");
        ads = &object.AddComponent<ManagerAds>();
        ads->onLoading = [this](bool shown) { calls.push_back(shown ? "loading on" : "loading off"); };
        ads->onRewardedVideoFailed = [this] { calls.push_back("failed message"); };
        // This hook and the next write down the balance as they find it, so "spin 1" or "coins
        // +200 = 1200" also shows that the balance was raised before the hook was called.
        ads->onSpinGained = [this] { calls.push_back("spin " + std::to_string(Global::spin())); };
        ads->onCoinGained = [this](int64_t c) { calls.push_back("coins +" + std::to_string(c) + " = " + std::to_string(Global::coin())); };
        ads->onRevive = [this] { calls.push_back("revive"); };
        ads->isEndPopupShown = [this] { return endPopupShown; };
        blocker = &scene->CreateObject("Blocker");
        blocker->SetActive(false);
        // The null entry is deliberate: the manager has to step over it and still notice the
        // blocker behind it.
        ads->interstitialBlockeds = {nullptr, blocker};
        // The hooks and the blocking list are in place by now. The one tick after the start is the
        // first frame that the tests rely on.
        scene->Start();
        scene->Tick(1.0 / 60.0);
    }
    void TearDown() override {
        // Ending the scene first lets the manager detach its handlers while the network is still
        // installed. An empty pointer takes the network's place afterwards.
        scene.reset();
        platform::Services::Install(std::shared_ptr<platform::Advertising>());
        StateFixture::TearDown();
    }
    // The manager's log lines (both its tags) since the last call, with their level.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const LogLine& l : logLines) {
            // rfind with position 0 matches at the start of the line only. Lines without one of
            // the two tags are skipped, but the clear below drops them too, so they do not turn up
            // in a later call.
            if (l.text.rfind("#ManagerAds: ", 0) != 0 && l.text.rfind("#AdsObject: ", 0) != 0) continue;
            lines.push_back((l.level == engine::LogLevel::Error ? "E " : "I ") + l.text);
        }
        logLines.clear();
        return lines;
    }
    // Hands over the recorded calls and leaves the list empty, so each check sees what happened
    // since the one before. Tests also call it just to discard earlier entries.
    std::vector<std::string> Calls() { return std::exchange(calls, {}); }
    // The newest interstitial. It needs at least one request that went through, and a manager that
    // still holds the advert.
    ScriptedNetwork::Interstitial& Held() { return *network->interstitials.back(); }
    ScriptedNetwork::Video& Video() { return network->video; }

    // This reference keeps the network alive when another one is installed in its place, which
    // gives the last test an old network that still exists.
    std::shared_ptr<ScriptedNetwork> network = std::make_shared<ScriptedNetwork>();
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    ManagerAds* ads = nullptr;
    engine::GameObject* blocker = nullptr;
    bool endPopupShown = false;
    std::vector<std::string> calls;
};

void ExpectTheGamesRequest(const platform::AdRequest& request) {
    // The order of the keywords counts, as vectors are compared element by element. The checks are
    // not fatal, so the calling test goes on after a mismatch.
    EXPECT_EQ(request.keywords, (std::vector<std::string>{"game", "hypercasual", "multiplayer", "skate"}));
    EXPECT_EQ(request.testDevices, std::vector<std::string>(Global::adTestDevices.begin(), Global::adTestDevices.end()));
}

TEST_F(AdPolicy, TheFirstFrameStartsTheNetworkAndTheBannerIsMadeOnceAndShownWhenLoaded) {
    EXPECT_EQ(network->appId, platform::PlatformOptions::Current().adsAppId);
    EXPECT_TRUE(network->iosPause);
    ASSERT_TRUE(Video().listener.onLoaded) << "the video's handlers are attached at the first frame";

    ads->BannerVisibility(true);  // no banner yet: nothing, not even a line
    EXPECT_TRUE(Lines().empty());
    ads->Setup();
    ads->Setup();
    ASSERT_EQ(network->banners.size(), 1u) << "one banner per scene";
    ScriptedNetwork::Banner& banner = *network->banners[0];
    EXPECT_EQ(banner.unitId, platform::PlatformOptions::Current().bannerUnitId);
    EXPECT_EQ(banner.size.widthDp, 320);
    EXPECT_EQ(banner.size.heightDp, 50);
    EXPECT_EQ(banner.position, platform::BannerAd::Position::Bottom);
    ASSERT_EQ(banner.loads.size(), 1u);
    ExpectTheGamesRequest(banner.loads[0]);
    EXPECT_EQ(banner.shows, 0);

    // Firing the event makes the manager call BannerVisibility(true), hence the two log lines and
    // the single Show(). Before this the banner was loading but not shown.
    banner.listener.onLoaded();
    EXPECT_EQ(banner.shows, 1);
    banner.listener.onFailedToLoad("No fill");
    banner.listener.onOpening();
    banner.listener.onClosed();
    banner.listener.onLeftApplication();
    ads->BannerVisibility(false);
    EXPECT_EQ(banner.hides, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "I #ManagerAds: HandleBannerLoaded event received",
                           "I #ManagerAds: BannerVisibility. willOpen?: True",
                           "E #ManagerAds: HandleFailedToReceiveAd event received with message: No fill",
                           "I #ManagerAds: HandleBannerOpened event received",
                           "I #ManagerAds: HandleBannerClosed event received",
                           "I #ManagerAds: HandleBannerLeftApplication event received",
                           "I #ManagerAds: BannerVisibility. willOpen?: False",
                       }));
    EXPECT_EQ(banner.loads.size(), 1u) << "a failed banner is not asked for again";

    // The scene ends: the banner is hidden, detached and destroyed, and so is the held interstitial; the video
    // object loses its handlers.
    ads->RequestInterstitial();
    // Cleared after the request, so the journal holds the end of the scene alone. The expected
    // order detaches the banner before destroying it, so no late event can reach a manager that is
    // going away.
    network->journal.clear();
    scene.reset();
    EXPECT_EQ(network->journal, (std::vector<std::string>{"banner hidden", "banner detached", "banner destroyed",
                                                          "interstitial destroyed"}));
    EXPECT_FALSE(Video().listener.onLoaded);
    EXPECT_FALSE(Video().listener.onClosed);
}

TEST_F(AdPolicy, NoBannerOrInterstitialWhenAdvertsAreRemovedOrTheCadenceIsZero) {
    struct Case {
        const char* name;
        int adsRemoved;
        int adPerSPGame;
        bool adverts;
    };
    const Case cases[] = {
        {"allowed", 0, 2, true},
        {"removed by a purchase", 1, 2, false},
        {"cadence 0", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Resets what the previous row left: the created adverts, the unread log lines and, below,
        // the manager's banner. Without dropping bannerView, Setup() would find a banner already
        // made and create none.
        network->banners.clear();
        network->interstitials.clear();
        Lines();
        Global::SetAdsRemoved(c.adsRemoved);
        Global::adPerSPGame = c.adPerSPGame;
        ads->bannerView.reset();
        ads->Setup();
        ads->RequestInterstitial();
        EXPECT_EQ(network->banners.size(), c.adverts ? 1u : 0u) << c.name;
        EXPECT_EQ(network->interstitials.size(), c.adverts ? 1u : 0u) << c.name;
        // Exactly one line for the allowed row: creating the banner logs nothing and the
        // interstitial request logs once. It is read before the video request, whose lines do not
        // belong to this count.
        EXPECT_EQ(Lines().size(), c.adverts ? 1u : 0u) << c.name << ": the request's line";
        Video().loads.clear();
        ads->RequestRewardBasedVideo(false);
        EXPECT_EQ(Video().loads.size(), 1u) << c.name << ": rewarded videos always work";
    }
    // The last row left the cadence at 0 in a global that outlives this test, so it goes back to
    // the 2 of the first row.
    Global::adPerSPGame = 2;
}

TEST_F(AdPolicy, AnInterstitialShowsAtOnceWhenLoadedOverAnEndPopupAndNothingBlocksIt) {
    struct Case {
        const char* name;
        bool endPopup;
        bool blockerShown;
        bool videoLoading;
        bool shown;
    };
    // The first row is the one that shows; each of the others changes a single condition, so a
    // failure names the rule that broke.
    const Case cases[] = {
        {"over an end popup", true, false, false, true},
        {"no end popup", false, false, false, false},
        {"a blocking screen is shown", true, true, false, false},
        {"a rewarded video is being asked for", true, false, true, false},
    };
    for (const Case& c : cases) {
        endPopupShown = c.endPopup;
        blocker->SetActive(c.blockerShown);
        // Set directly, without a real video request, so that the row depends on the flag alone.
        ads->isRewardedVideoLoading = c.videoLoading;
        ads->RequestInterstitial();
        ScriptedNetwork::Interstitial& ad = Held();
        EXPECT_EQ(ad.unitId, platform::PlatformOptions::Current().interstitialUnitId);
        ASSERT_EQ(ad.loads.size(), 1u);
        ExpectTheGamesRequest(ad.loads[0]);
        // Comes before the event, because the manager asks IsLoaded() when it tries to show. With
        // false the result would be the "not ready yet" error seen further down.
        ad.loaded = true;
        Lines();
        ad.listener.onLoaded();
        EXPECT_EQ(ad.shows, c.shown ? 1 : 0) << c.name;
        EXPECT_EQ(Lines(), c.shown ? (std::vector<std::string>{"I #AdsObject: HandleInterstitialLoaded event received",
                                                               "I #AdsObject: ShowInterstitial"})
                                   : (std::vector<std::string>{"I #AdsObject: HandleInterstitialLoaded event received",
                                                               "I #ManagerAds: ShowInterstitial Blocked"}))
            << c.name;
    }
    blocker->SetActive(false);
    ads->isRewardedVideoLoading = false;

    // A newer request replaces the held one, which is dropped with its handlers; the rest of its events log.
    ads->RequestInterstitial();
    // The older advert is freed by the manager when replaced: its destruction is read from the journal, not
    // from the freed object.
    const auto destroyed = [&] { return std::count(network->journal.begin(), network->journal.end(), "interstitial destroyed"); };
    const auto destroyedBefore = destroyed();
    ads->RequestInterstitial();
    EXPECT_EQ(destroyed(), destroyedBefore + 1);
    EXPECT_EQ(network->journal.back(), "interstitial destroyed") << "its handlers detached first";
    ScriptedNetwork::Interstitial& newer = Held();
    Lines();
    ads->ShowInterstitial();  // not loaded
    // The events are fired without a real showing, as they are only logged. The level is part of
    // the expectation: leaving the application is an error line here, while for the banner it is
    // an info line.
    newer.listener.onFailedToLoad("No fill");
    newer.listener.onOpening();
    newer.listener.onClosed();
    newer.listener.onLeftApplication();
    EXPECT_EQ(newer.shows, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "E #AdsObject: Interstitial is not ready yet",
                           "E #AdsObject: HandleInterstitialFailedToLoad event received with message: No fill",
                           "I #AdsObject: HandleInterstitialOpened event received",
                           "I #AdsObject: HandleInterstitialClosed event received",
                           "E #AdsObject: HandleInterstitialLeftApplication event received",
                       }));
}

TEST_F(AdPolicy, ARewardedVideoIsAskedForShownAndGrantsItsSourcesRewardAfterItsRewardAndClose) {
    Global::SetCoin(1000);
    ads->SetRewardBasedVideoSource("coin");
    ads->isVideoWatched = true;  // left from an earlier video: a new request starts over
    ads->RequestRewardBasedVideo(true);
    EXPECT_FALSE(ads->isVideoWatched);
    EXPECT_TRUE(ads->isRewardedVideoLoading);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loading on"}));
    ASSERT_EQ(Video().loads.size(), 1u);
    ExpectTheGamesRequest(Video().loads[0].first);
    EXPECT_EQ(Video().loads[0].second, platform::PlatformOptions::Current().rewardedVideoUnitId);
    EXPECT_EQ(Video().userId, "") << "no player id to give";

    Video().loaded = true;
    Lines();
    Video().listener.onLoaded();  // opens by itself
    EXPECT_EQ(Video().shows, 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loading off"}));
    Video().listener.onOpening();
    Video().listener.onStarted();
    Video().listener.onRewarded({"coins", 1.0});
    EXPECT_TRUE(ads->isVideoWatched);
    EXPECT_TRUE(Calls().empty()) << "nothing is granted before the close";
    Video().listener.onClosed();
    EXPECT_FALSE(ads->isRewardedVideoLoading);
    EXPECT_FALSE(ads->isVideoWatched);
    EXPECT_FALSE(ads->autoOpenRewardedVideoWhenLoaded);
    EXPECT_EQ(Global::coin(), 1200);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loading off", "coins +200 = 1200", "loading off"}));
    Video().listener.onLeftApplication();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "I #AdsObject: HandleRewardBasedVideoLoaded event received",
                           "I #AdsObject: HandleRewardBasedVideoOpened event received",
                           "I #AdsObject: HandleRewardBasedVideoStarted event received",
                           "I #ManagerAds: HandleRewardBasedVideoRewarded: Type: coins, Amount: 1",
                           "I #ManagerAds: VideoWatched",
                           "E #AdsObject: HandleRewardBasedVideoClosed event received",
                           "I #ManagerAds: Reward Video Datas Processed",
                           "I #AdsObject: HandleRewardBasedVideoLeftApplication event received",
                       }));

    // Each source grants its own reward; an unknown one (or another case) grants nothing; the source stays.
    struct Case {
        const char* source;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"spin", {"loading off", "spin 1", "loading off"}},
        {"revive", {"loading off", "revive", "loading off"}},
        {"coin", {"loading off", "coins +200 = 1400", "loading off"}},
        {"Spin", {"loading off", "loading off"}},
        {"", {"loading off", "loading off"}},
    };
    for (const Case& c : cases) {
        ads->SetRewardBasedVideoSource(c.source);
        const size_t loads = Video().loads.size();
        ads->RequestRewardBasedVideo(false);  // already loaded: shown at once, not asked for again
        EXPECT_EQ(Calls(), (std::vector<std::string>{"loading on", "loading off"})) << c.source;
        EXPECT_EQ(Video().loads.size(), loads) << c.source;
        Video().listener.onRewarded({"coins", 1.0});
        Video().listener.onClosed();
        EXPECT_EQ(Calls(), c.calls) << c.source;
        EXPECT_EQ(ads->rewardVideoSource, c.source);
    }
    EXPECT_EQ(Global::spin(), 1);
    EXPECT_EQ(Global::coin(), 1400);
}

TEST_F(AdPolicy, AVideoClosedEarlyOrFailingGrantsNothing) {
    Global::SetCoin(1000);
    ads->SetRewardBasedVideoSource("coin");
    ads->RequestRewardBasedVideo(false);  // not opened by itself when loaded
    Video().loaded = true;
    Video().listener.onLoaded();
    EXPECT_EQ(Video().shows, 0);
    ads->ShowRewardBasedVideo();
    EXPECT_EQ(Video().shows, 1);
    Calls();
    Video().listener.onClosed();  // closed before its reward
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loading off"}));
    // This reward marks the video as watched with no close left to pay it. The following request
    // clears the mark, so the close after it grants nothing; a mark that survived would give 1200.
    Video().listener.onRewarded({"coins", 1.0});  // a reward after the close
    ads->RequestRewardBasedVideo(false);
    Video().listener.onClosed();
    EXPECT_EQ(Global::coin(), 1000) << "the next request cleared the late reward";

    Video().loaded = false;
    // With an id stored, the next request passes it to the network as the user id. In the earlier
    // test none was stored and the id stayed empty.
    SecuredPrefs::SetString("socialUserID", "player-7");
    Calls();
    Lines();
    ads->RequestRewardBasedVideo(true);
    EXPECT_EQ(Video().userId, "player-7");
    // Showing too early logs an error and leaves the overlay on. The expected calls prove it:
    // "loading off" appears once, after the failure message.
    ads->ShowRewardBasedVideo();  // not loaded yet: the overlay stays
    Video().listener.onFailedToLoad("No fill");
    EXPECT_FALSE(ads->isRewardedVideoLoading);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loading on", "failed message", "loading off"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "E #AdsObject: Reward based video ad is not ready yet",
                           "E #AdsObject: HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                       }));
    EXPECT_EQ(Global::coin(), 1000);
}

// The platform's services dropped (Services::Reset) or the network replaced (Install) while the scene lives: the
// manager takes the rewarded video of the network now installed, with its handlers; an old network still alive
// elsewhere loses them, and the video of one that is gone is never touched again, neither by the next request nor
// when the scene ends. (The networks here lend videos that outlive them, so a touch after their end is seen.)
TEST_F(AdPolicy, ANetworkDroppedOrReplacedWhileTheSceneLivesIsLetGoAndTheNewOneServes) {
    Global::SetCoin(1000);
    int64_t coins = 1000;
    // Plays one complete paid video on the given network. The running total goes up by one reward
    // per call, here 1000 to 1200 to 1400. A failed ASSERT leaves just this lambda, and the flag
    // is lowered at the end so that a later request has to load again.
    auto playCoinVideo = [&](ScriptedNetwork::Video& video) {
        ads->SetRewardBasedVideoSource("coin");
        const size_t loads = video.loads.size();
        ads->RequestRewardBasedVideo(true);
        ASSERT_EQ(video.loads.size(), loads + 1) << "asked of the network now installed";
        video.loaded = true;
        video.listener.onLoaded();
        video.listener.onRewarded({"coins", 1.0});
        video.listener.onClosed();
        video.loaded = false;
        coins += ManagerAds::coinReward;
        EXPECT_EQ(Global::coin(), coins);
    };
    auto lending = [] {
        auto network = std::make_shared<ScriptedNetwork>();
        // The lent video is shared with the test, so it survives the network and can count calls
        // that come too late.
        network->lent = std::make_shared<ScriptedNetwork::Video>();
        return network;
    };

    // Replaced while the old network lives on (the fixture holds it): the old video loses the handlers.
    ASSERT_TRUE(Video().listener.onLoaded);
    std::shared_ptr<ScriptedNetwork> first = lending();
    platform::Services::Install(std::shared_ptr<platform::Advertising>(first));
    // Remembered so that the check after the playing can tell that the replaced network was asked
    // for nothing more.
    const size_t oldLoads = Video().loads.size();
    playCoinVideo(*first->lent);
    EXPECT_EQ(Video().loads.size(), oldLoads);
    EXPECT_FALSE(Video().listener.onLoaded) << "the old video loses the handlers";

    // Dropped by a reset: the next request goes to the fresh network; the gone network's video is left alone.
    const std::shared_ptr<ScriptedNetwork::Video> firstVideo = first->lent;
    first.reset();
    platform::Services::Reset();
    ASSERT_TRUE(firstVideo->networkEnded);
    std::shared_ptr<ScriptedNetwork> second = lending();
    platform::Services::Install(std::shared_ptr<platform::Advertising>(second));
    playCoinVideo(*second->lent);
    EXPECT_EQ(firstVideo->touchedAfterEnd, 0);

    // Dropped, then the scene ends: the manager's end leaves the gone network's video alone too.
    const std::shared_ptr<ScriptedNetwork::Video> secondVideo = second->lent;
    // No request follows this time, so the manager is still tied to the second network's video
    // when the scene ends. A detach attempted on it would raise the count.
    second.reset();
    platform::Services::Reset();
    ASSERT_TRUE(secondVideo->networkEnded);
    scene.reset();
    EXPECT_EQ(secondVideo->touchedAfterEnd, 0);
    EXPECT_EQ(firstVideo->touchedAfterEnd, 0);
}

}  // namespace
