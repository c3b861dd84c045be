#include <algorithm>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "platform/DesktopOverlays.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "services/ManagerAds.h"
#include "services/SceneTrigger.h"

namespace {

using Kind = platform::AdPresentation::FullScreenKind;

class ManagerAdsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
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
        Build();
        lines.clear();
        if (c.endPopup) ShowEndPopup();
        if (c.rewardedLoading) {
            platform::PlatformOptions::Current().adLoadLatencySeconds = 2.0;  // still loading when the interstitial is
            game->ads->RequestRewardBasedVideo(false);
        }
        platform::PlatformOptions::Current().adLoadLatencySeconds = 0.5;
        game->ads->RequestInterstitial();
        Seconds(1.0);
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
    platform::Services::Overlays().ads->Close();  // closed early
    Seconds(0.5);
    EXPECT_EQ(Global::coin(), 1000);
    EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
    EXPECT_FALSE(game->hub->gainPopup->activeSelf());

    game->ads->RequestRewardBasedVideo(true);
    Seconds(7.0);  // loads, counts down 5 s, rewards, closes
    EXPECT_EQ(Ads().FullScreen(), Kind::None);
    EXPECT_EQ(Global::coin(), 1200);
    EXPECT_TRUE(game->hub->gainPopup->activeSelf());
    EXPECT_EQ(game->hub->gainPopupText->text, "200");
    EXPECT_EQ(Count("#ManagerAds: Reward Video Datas Processed"), 1);
}

TEST_F(ManagerAdsTest, WithAdvertsOffThereIsNoBannerOrInterstitialButRewardedVideosWork) {
    Global::adPerSPGame = 0;
    Build();
    Seconds(1.0);
    EXPECT_TRUE(Ads().Banners().empty());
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
}

}  // namespace
