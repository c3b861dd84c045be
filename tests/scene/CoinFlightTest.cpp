#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "scene/CoinFlight.h"
#include "scene/GameFixture.h"

// Coins paid fly from the gain popup's reward to the coin counter in sight, and closing the popup leaves none
// flying and nothing to run.
namespace {

class CoinFlightTest : public GameFixture {
protected:
    CoinFlight& Flight() {
        CoinFlight* flight = scene->Find("GainCoinFlight")->GetComponent<CoinFlight>();
        EXPECT_NE(flight, nullptr);
        return *flight;
    }
    int CoinsInFlight() {
        int n = 0;
        for (engine::RectTransform* coin : Flight().coins) n += coin->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    static float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(CoinFlightTest, TheWheelsPrizeFliesToTheWheelsCoinCounterAndLandsThere) {
    Global::SetSpin(1);
    Build();
    Seconds(0.5);
    ASSERT_TRUE(Click("WheelButton")) << lastClickFailure;
    Seconds(0.5);
    ASSERT_TRUE(Click("SpinButton")) << lastClickFailure;
    Seconds(2.4);
    EXPECT_EQ(CoinsInFlight(), 0) << "nothing flies while the wheel turns";
    for (int frame = 0; frame < 20 && !game->hub->gainPopup->activeSelf(); ++frame) Frames(1);
    ASSERT_TRUE(game->hub->gainPopup->activeSelf());
    CoinFlight& flight = Flight();
    engine::RectTransform* target = flight.Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject().name, "WheelCoinText") << "the counter in sight, over the menu's";
    engine::RectTransform* first = flight.coins.front();
    float startDistance = -1.0f, lastDistance = -1.0f;
    int maxInFlight = 0, firstInFlight = 0;
    for (int frame = 0; frame < 120 && flight.Flying(); ++frame) {
        Frames(1);
        if (firstInFlight == 0) firstInFlight = CoinsInFlight();
        maxInFlight = std::max(maxInFlight, CoinsInFlight());
        if (first->gameObject().activeSelf()) {
            const float d = Distance(first->ScreenCenter(), target->ScreenCenter());
            if (startDistance < 0.0f) startDistance = d;
            lastDistance = d;
        }
    }
    EXPECT_FALSE(flight.Flying()) << "a short flight";
    EXPECT_EQ(CoinsInFlight(), 0) << "all landed";
    EXPECT_EQ(firstInFlight, 1) << "one after another";
    EXPECT_GE(maxInFlight, 3) << "several at once";
    ASSERT_GT(startDistance, 300.0f) << "they leave from the popup";
    EXPECT_LT(lastDistance, 40.0f) << "and reach the counter";

    // The next coin gain flies again, from the start.
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    game->hub->GainedCoin(200);
    Frames(3);
    EXPECT_TRUE(flight.Flying());
    EXPECT_EQ(CoinsInFlight(), 1);
}

TEST_F(CoinFlightTest, ClosingThePopupMidFlightLeavesNoCoinAndASpinGainFliesNone) {
    Build();
    Seconds(0.5);
    game->hub->GainedCoin(200);
    Seconds(0.25);
    ASSERT_TRUE(Flight().Flying());
    ASSERT_GT(CoinsInFlight(), 0);
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    EXPECT_FALSE(Flight().Flying());
    EXPECT_EQ(CoinsInFlight(), 0);
    Seconds(1.0);
    EXPECT_EQ(CoinsInFlight(), 0) << "nothing was left to run";
    game->hub->GainedSpin();
    Seconds(0.3);
    EXPECT_FALSE(Flight().Flying());
    EXPECT_EQ(CoinsInFlight(), 0);
}

}  // namespace
