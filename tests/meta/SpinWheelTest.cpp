#include <array>

#include "engine/Text.h"
#include "engine/Transform.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "scene/GameFixture.h"
#include "state/UtilScript.h"

namespace {

class SpinWheelTest : public GameFixture {
protected:
    void OpenWheel() { game->spinWheelPopup->SetActive(true); }
    float WheelAngle() const { return game->spinWheel->wheel->localEulerAngles.z; }
};

TEST_F(SpinWheelTest, WithoutASpinTheWheelOpensTheNoSpinsMessage) {
    Build();
    OpenWheel();
    game->spinWheel->Spin();
    EXPECT_EQ(Global::spin(), 0);
    EXPECT_TRUE(game->hub->infoPopup->activeSelf());
    EXPECT_TRUE(game->hub->infoPopupGainSpinButton->activeSelf());
    EXPECT_FALSE(game->spinWheel->spinning);
}

TEST_F(SpinWheelTest, ATurnEndsInsideThePrizesQuarterAndPaysIt) {
    Build();
    OpenWheel();
    std::array<int, 4> seen{};
    for (int turn = 0; turn < 400; ++turn) {
        Global::SetSpin(1);
        int64_t before = Global::coin();
        game->spinWheel->Spin();
        EXPECT_EQ(Global::spin(), 0);
        int angle = game->spinWheel->angle;
        EXPECT_GE(angle, 1445);
        EXPECT_LE(angle, 1794);
        EXPECT_GE(angle % 90, 5);
        EXPECT_LE(angle % 90, 84);
        EXPECT_EQ((angle - 1440) / 90, game->spinWheel->randIndex);
        Seconds(2.6);
        EXPECT_FLOAT_EQ(WheelAngle(), static_cast<float>(angle));
        int prize = SpinWheel::prizes[game->spinWheel->randIndex];
        EXPECT_EQ(Global::coin() - before, prize);
        EXPECT_EQ(game->hub->gainPopupText->text, UtilScript::FormatAsDotted(prize));
        ++seen[static_cast<size_t>(game->spinWheel->randIndex)];
    }
    for (int count : seen) EXPECT_NEAR(count, 100, 35);  // each prize about a quarter of the time
}

TEST_F(SpinWheelTest, AtTimeScaleZeroTheWheelStandsStillAndPaysNothing) {
    Build();
    OpenWheel();
    Global::SetSpin(1);
    int64_t before = Global::coin();
    game->spinWheel->Spin();
    Seconds(0.5);
    scene->GetTime().SetTimeScale(0.0f);
    Frames(1);  // the turn shows the time it had reached, then stands
    float stopped = WheelAngle();
    Seconds(5.0);
    EXPECT_FLOAT_EQ(WheelAngle(), stopped);
    EXPECT_EQ(Global::coin(), before);
    EXPECT_TRUE(game->spinWheel->spinning);
    scene->GetTime().SetTimeScale(1.0f);
    Seconds(2.5);
    EXPECT_FALSE(game->spinWheel->spinning);
    EXPECT_GT(Global::coin(), before);
}

}  // namespace
