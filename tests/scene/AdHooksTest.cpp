// The ad manager knows neither the hub nor the run: the scene wires its hooks. Through the whole game scene,
// each reward and failure reaches the screen or the run it is meant for.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "platform/DesktopOverlays.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "services/ManagerAds.h"
#include "state/Global.h"

namespace {

class AdHooksTest : public GameFixture {};

TEST_F(AdHooksTest, AFailedVideoShowsTheLocalisedMessageAndHidesTheLoadingOverlay) {
    // Failing ads are chosen before the scene is built and before a video is requested, so the
    // request below can only take the failure path.
    platform::PlatformOptions::Current().adMode = platform::AdMode::Fail;
    Build();
    game->ads->SetRewardBasedVideoSource("coin");
    game->ads->RequestRewardBasedVideo(true);
    // No time has passed yet: the overlay is up from the request itself, and the closed info popup
    // shows that the failure is what opens it later.
    EXPECT_TRUE(game->hub->loadingPopup->activeSelf());
    EXPECT_FALSE(game->hub->infoPopup->activeSelf());
    Seconds(1.0);
    EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
    ASSERT_TRUE(game->hub->infoPopup->activeSelf());
    EXPECT_EQ(game->hub->infoTitle->GetText(), Language::Get("error"));
    EXPECT_EQ(game->hub->infoMessage->GetText(), Language::Get("rewarded_fail"));
    // Guards the check above: if the lookup merely gave back its key, both sides would match and
    // an untranslated message would pass.
    EXPECT_NE(Language::Get("rewarded_fail"), "rewarded_fail");
    // The balance stays at 500, whereas a successful "coin" video brings it to 700 in the next
    // test.
    EXPECT_EQ(Global::coin(), 500);
}

TEST_F(AdHooksTest, EachRewardReachesItsScreenOrTheRun) {
    struct Case {
        const char* source;
        int64_t coins, spins;
        bool gainPopup, revived;
    };
    // Every case starts from 500 coins and 0 spins. "coin" adds 200, "spin" adds 1 and leaves the
    // coins alone, and "revive" changes neither balance but reopens the run.
    const Case cases[] = {
        {"coin", 700, 0, true, false},
        {"spin", 500, 1, true, false},
        {"revive", 500, 0, false, true},
        {"Revive", 500, 0, false, false},  // exact names only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Both balances are set anew for each case, so that the 200 coins won by the first cannot
        // leak into the expectations of the next.
        Global::SetCoin(500);
        Global::SetSpin(0);
        Build();
        ASSERT_TRUE(Click("PlayButton"));
        Seconds(1.0);
        // The run has to be over, with its fail popup open, before a revive has anything to undo.
        game->player->Finished(true);
        ASSERT_TRUE(game->player->endPopupFail->activeSelf());
        game->ads->SetRewardBasedVideoSource(c.source);
        game->ads->RequestRewardBasedVideo(true);
        EXPECT_TRUE(game->hub->loadingPopup->activeSelf());
        Seconds(7.0);  // loads, counts down, rewards, closes
        EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
        EXPECT_EQ(Global::coin(), c.coins);
        EXPECT_EQ(Global::spin(), c.spins);
        EXPECT_EQ(game->hub->gainPopup->activeSelf(), c.gainPopup);
        // Both checks invert the flag: after "revive" the run is unfinished and the fail popup
        // closed, while the other three sources leave the run ended and the popup open.
        EXPECT_EQ(game->player->isFinished, !c.revived);
        EXPECT_EQ(game->player->endPopupFail->activeSelf(), !c.revived);
    }
}

}  // namespace
