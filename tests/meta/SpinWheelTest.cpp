#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Random.h"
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

// Each turn draws its prize first and then an angle anywhere in that prize's quarter; a screen switched off
// mid-turn keeps the spin spent, pays nothing and opens idle again.
TEST_F(SpinWheelTest, TheAngleCoversThePrizesWholeQuarterAndEachOpeningStartsIdle) {
    Build();
    OpenWheel();
    // The draws, replayed on a copy of the scene's randomness: the prize index uniform in 0..3, then the angle
    // uniform over 5..84 degrees of its quarter, both ends included, after four full turns.
    std::array<int, 4> prizes{};
    for (int turn = 0; turn < 400; ++turn) {
        Global::SetSpin(1);
        engine::Random replay = scene->GetRandom();
        game->spinWheel->Spin();
        const int index = replay.Range(0, 4);
        const int angle = 1440 + replay.Range(90 * index + 5, 90 * index + 85);
        ASSERT_EQ(game->spinWheel->randIndex, index);
        ASSERT_EQ(game->spinWheel->angle, angle);
        ++prizes[static_cast<size_t>(index)];
        game->spinWheelPopup->SetActive(false);  // the turn ends with the screen
        game->spinWheelPopup->SetActive(true);
    }
    for (int count : prizes) EXPECT_NEAR(count, 100, 35);

    // One turn: two spins leave one, the draw is logged, the buttons rest while it turns.
    Global::SetSpin(2);
    const int64_t before = Global::coin();
    logLines.clear();
    game->spinWheel->Spin();
    EXPECT_EQ(Global::spin(), 1);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "#SpinWheel: Index is: " + std::to_string(game->spinWheel->randIndex),
                              "#SpinWheel: Angle Reversed & Last: " + std::to_string(game->spinWheel->angle),
                          }));
    Seconds(1.0);
    EXPECT_FALSE(game->spinWheel->spinButton->interactable);
    EXPECT_FALSE(game->spinWheel->closeButton->interactable);
    EXPECT_GT(WheelAngle(), 0.0f);
    game->spinWheel->Spin();  // pressed again during the turn
    EXPECT_EQ(Global::spin(), 1);

    // Switched off mid-turn: no prize, ever; opened again: at rest, usable, at 0.
    game->spinWheelPopup->SetActive(false);
    Seconds(3.0);
    EXPECT_EQ(Global::coin(), before);
    OpenWheel();
    EXPECT_EQ(WheelAngle(), 0.0f);
    EXPECT_TRUE(game->spinWheel->spinButton->interactable);
    EXPECT_TRUE(game->spinWheel->closeButton->interactable);
    EXPECT_FALSE(game->spinWheel->spinning);
    Seconds(3.0);
    EXPECT_EQ(Global::coin(), before);
    EXPECT_EQ(WheelAngle(), 0.0f);
}

// The turn follows the curve frame by frame over 2.5 s of game time, then snaps to the angle and pays once.
TEST_F(SpinWheelTest, TheTurnFollowsItsCurveForTwoAndAHalfSecondsThenPays) {
    Build();
    OpenWheel();
    Global::SetSpin(1);
    const int64_t before = Global::coin();
    game->spinWheel->Spin();
    const float angle = static_cast<float>(game->spinWheel->angle);
    EXPECT_EQ(WheelAngle(), 0.0f);
    int paidAt = -1;
    float t = 0.0f;  // the turn's time that the frame shows: the first frame shows the curve at 0
    for (int frame = 1; frame <= 160; ++frame, t += 1.0f / 60.0f) {
        Frames(1);
        if (paidAt < 0 && Global::coin() != before) paidAt = frame;
        if (t < SpinWheel::turnSeconds - 1e-4f) {
            EXPECT_NEAR(WheelAngle(), game->spinWheel->animationCurve.Evaluate(t / SpinWheel::turnSeconds) * angle,
                        1e-3f * angle)
                << "frame " << frame;
            EXPECT_TRUE(game->spinWheel->spinning);
        }
    }
    EXPECT_EQ(paidAt, 152) << "151 frames show the curve up to 2.5 s, the next snaps and pays";
    EXPECT_EQ(WheelAngle(), angle);
    EXPECT_FALSE(game->spinWheel->spinning);
    EXPECT_TRUE(game->spinWheel->spinButton->interactable) << "usable again after the turn";
    EXPECT_TRUE(game->spinWheel->closeButton->interactable);
    EXPECT_EQ(Global::coin() - before, SpinWheel::prizes[game->spinWheel->randIndex]);
    EXPECT_TRUE(game->hub->gainPopup->activeSelf());
    const std::vector<std::string> lines = LogTexts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#SpinWheel: Spin Wheel Datas Processed"), 1);

    // With frames of a quarter second (the longest a frame counts) the turn's time reaches 2.5 s exactly: the
    // turn shows the curve from 0 to 2.25 s in ten frames, and the eleventh, at 2.5 s, snaps and pays.
    Global::SetSpin(1);
    scene->Tick(0.25);
    const int64_t coins = Global::coin();
    game->spinWheel->Spin();
    int paidAtQuarter = -1;
    for (int frame = 1; frame <= 12 && paidAtQuarter < 0; ++frame) {
        scene->Tick(0.25);
        if (Global::coin() != coins) paidAtQuarter = frame;
    }
    EXPECT_EQ(paidAtQuarter, 11);
}

}  // namespace
