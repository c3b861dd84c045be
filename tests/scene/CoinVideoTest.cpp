#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "state/UtilScript.h"

// Where a player runs short of coins (a skater in the market, a coin revive after a crash), the not-enough-coins
// popup offers 200 coins for a video: loading, then the reward with the gain popup, or the message when no video
// comes.
namespace {

class CoinVideoTest : public GameFixture {};

TEST_F(CoinVideoTest, TheNotEnoughCoinsPopupOffersCoinsForAVideo) {
    struct Case {
        const char* where;
        bool videoFills;
        int64_t coinsAfter;
    };
    const Case cases[] = {
        {"market", true, 300}, {"market", false, 100}, {"crash", true, 300}, {"crash", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + (c.videoFills ? ", a video" : ", no video"));
        platform::PlatformOptions::Current().adMode = c.videoFills ? platform::AdMode::Fill : platform::AdMode::Fail;
        platform::Services::Reset();  // the stand-ins take the mode when made
        Global::SetCoin(100);
        Build();
        Seconds(0.5);
        if (std::string(c.where) == "market") {
            ASSERT_TRUE(Click("MarketButton")) << lastClickFailure;
            ASSERT_TRUE(Click("MarketCard1")) << lastClickFailure;
            ASSERT_TRUE(Click("BuyButton")) << lastClickFailure;
        } else {
            ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
            Seconds(1.0);
            game->player->Finished(true);
            Seconds(1.0);
            ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;
        }
        Seconds(0.5);
        ASSERT_TRUE(game->hub->noLeftPopup->activeSelf());
        ASSERT_TRUE(Click("NoCoinVideoButton")) << lastClickFailure;
        EXPECT_FALSE(game->hub->noLeftPopup->activeSelf());
        EXPECT_TRUE(game->hub->loadingPopup->activeSelf()) << "waiting for the video";
        Seconds(7.0);  // loads, plays, rewards, closes
        EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
        EXPECT_EQ(Global::coin(), c.coinsAfter);
        if (c.videoFills) {
            ASSERT_TRUE(game->hub->gainPopup->activeSelf());
            EXPECT_EQ(game->hub->gainPopupText->GetText(), UtilScript::FormatAsDotted(200));
        } else {
            ASSERT_TRUE(game->hub->infoPopup->activeSelf());
            EXPECT_EQ(game->hub->infoMessage->GetText(), Language::Get("rewarded_fail"));
            EXPECT_FALSE(game->hub->gainPopup->activeSelf());
        }
        if (std::string(c.where) == "crash") {
            EXPECT_TRUE(game->player->isFinished) << "coins for a video do not revive by themselves";
        }
        scene.reset();
        game.reset();
    }
}

}  // namespace
