// Tricks in the air: which input gives which trick, what each trick leaves behind, and what it pays.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "ride/RideFixture.h"

using namespace ride_test;

namespace {

class TricksTest : public RideFixture {
protected:
    // A run at the default speed, up to the frame of its first launch.
    void Launch() {
        BuildScene();
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Launched(); }, 200));
        launchFrame = frame;
    }
    int TricksDone() const { return static_cast<int>(SpeedsLogged().size()) - 1; }  // the first is the run's start

    int launchFrame = 0;
};

TEST_F(TricksTest, OneTapInTheAirFlipsAndTwoOrThreeTapsHold) {
    struct Case {
        int taps;
        int pose;  // shown by the trick's first step
        float tilt;
    };
    for (Case c : {Case{1, poseFlip0, flipTilt0}, Case{2, poseHold0, 0.0f}, Case{3, poseHold0, 0.0f}}) {
        SCOPED_TRACE(c.taps);
        Launch();
        Frames(10);
        for (int i = 0; i < c.taps; ++i) {
            Tap(3);
            Frames(1);  // within the tap interval and before the first evaluation
        }
        ASSERT_TRUE(RunUntil([&] { return controller->isAnimPlaying; }, 15));
        EXPECT_EQ(riderSprite->sprite, poses[c.pose]);
        EXPECT_FLOAT_EQ(rider->transform().localEulerAngles.z, c.tilt);
        EXPECT_EQ(controller->touch.tapCount, c.taps);

        ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 60));
        EXPECT_EQ(riderSprite->sprite, poses[poseUp]) << "ended before the peak";
        Frames(30);
        EXPECT_EQ(TricksDone(), 1) << "the other taps' evaluations were cancelled";
        EXPECT_FLOAT_EQ(controller->speed, 16.25f);
        EXPECT_EQ(moveTextMesh->text, "+" + trophyText->GetText());
        DestroyScene();
        logLines.clear();
    }
}

TEST_F(TricksTest, ATapEvaluatedDuringATrickIsLostAndOneAfterItStartsANewTrick) {
    Launch();
    Tap();
    ASSERT_TRUE(RunUntil([&] { return controller->isAnimPlaying; }, 15));
    Frames(5);
    Tap();  // evaluated 0.2 s later, while the flip still plays
    ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 60));
    EXPECT_FALSE(controller->IsInvoking(&ControllerPlayerBase::CheckTouch));
    Frames(30);
    EXPECT_FALSE(controller->isAnimPlaying) << "lost, not queued";
    EXPECT_EQ(TricksDone(), 1);

    Tap();
    EXPECT_TRUE(RunUntil([&] { return controller->isAnimPlaying; }, 15));
}

TEST_F(TricksTest, AFingerHeldFromBeforeTheLaunchSpinsFromTheFirstFrameOfTheFlight) {
    BuildScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 60));
    FingerDown();
    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 80));
    EXPECT_FALSE(controller->isAnimPlaying) << "tricks start after the launch frame";
    const int launched = frame;

    std::vector<int> starts, ends;
    int clockwise = 0, counterClockwise = 0;  // the spins' directions, seen 5 frames into each
    bool playing = false;
    while (frame - launched < 180) {
        Frames(1);
        if (controller->isAnimPlaying != playing) (playing ? ends : starts).push_back(frame - launched);
        playing = controller->isAnimPlaying;
        if (playing && frame - launched == starts.back() + 5) {
            (rider->transform().localEulerAngles.z > 0.0f ? counterClockwise : clockwise) += 1;
            EXPECT_NEAR(std::abs(rider->transform().localEulerAngles.z), 121.0f, 30.0f) << "a third of one turn";
        }
        // The first spin's safety reset, 0.5 s after it began, straightens the second spin under way.
        if (starts.size() == 2 && frame - launched == starts[0] + 29) { EXPECT_NE(rider->transform().localEulerAngles.z, 0.0f); }
        if (starts.size() == 2 && frame - launched == starts[0] + 30) { EXPECT_EQ(rider->transform().localEulerAngles.z, 0.0f); }
        if (ends.size() == 1 && starts.size() == 1) {
            // 0.45 s into a flight of 3220 expected milliseconds (speed 16.1 after the spin): 14 %, 7 trophies.
            EXPECT_FLOAT_EQ(controller->speed, 16.1f);
            EXPECT_EQ(controller->GetTotalFlyTimeFromVelocity(), 3220);
            EXPECT_EQ(trophyText->GetText(), "7");
            EXPECT_EQ(moveTextMesh->text, "+7");
        }
    }
    FingerUp();
    ASSERT_GE(starts.size(), 6u);
    EXPECT_GT(clockwise, 0) << "a hold spins either way";
    EXPECT_GT(counterClockwise, 0);
    EXPECT_EQ(starts[0], 1);
    for (size_t i = 0; i + 1 < starts.size() && i < ends.size(); ++i) {
        EXPECT_EQ(ends[i] - starts[i], 27) << "a spin lasts 0.45 s";
        EXPECT_EQ(starts[i + 1], ends[i] + 1) << "the next spin starts in the first frame after";
    }
    const std::vector<float> speeds = SpeedsLogged();
    for (size_t i = 2; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i] - speeds[i - 1], 0.1f, 1e-4f);
}

TEST_F(TricksTest, AFlipEnding1600MillisecondsIntoTheFlightPaysThirtySix) {
    Launch();
    // Released at launch + 42 frames, evaluated 0.2 s later, the flip's 0.7 s end 96 frames (1.6 s) in.
    Frames(35);
    FingerDown();
    Frames(6);
    FingerUp();
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return controller->isAnimPlaying; }, 15));
    EXPECT_EQ(frame - launchFrame, 54);
    ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 60));
    EXPECT_EQ(frame - launchFrame, 96);
    EXPECT_EQ(controller->flyTime.ElapsedMilliseconds(), 1600);
    EXPECT_FLOAT_EQ(controller->speed, 16.25f);
    EXPECT_EQ(controller->GetTotalFlyTimeFromVelocity(), 3250);
    EXPECT_EQ(controller->GetFlyTimeCompletePercentage(), 49);
    EXPECT_EQ(trophyText->GetText(), "36");
    EXPECT_EQ(moveTextMesh->text, "+36");
}

TEST_F(TricksTest, EachTrickRaisesTheSpeedAndEndsInThePoseOfItsSideOfThePeak) {
    struct Case {
        const char* move;
        bool afterPeak;
        float raise;
        bool mirrored;  // the trick flips the sprite while falling
        int lasts;      // frames from the start to the trick's last step
        int resetAt;    // frames from the start to its safety reset
    };
    const Case cases[] = {{"spin", false, 0.1f, false, 27, 30},   {"spin_reverse", true, 0.1f, false, 27, 30},
                          {"hold", false, 0.25f, false, 42, 48},  {"hold", true, 0.25f, true, 42, 48},
                          {"flip", false, 0.25f, false, 42, 48},  {"flip", true, 0.25f, true, 42, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move) + (c.afterPeak ? " falling" : " rising"));
        Launch();
        if (c.afterPeak) { ASSERT_TRUE(RunUntil([&] { return controller->isPeakReached; }, 200)); }
        const float before = controller->speed;
        controller->AnimPlay(c.move);
        const int started = frame;
        EXPECT_TRUE(controller->isAnimPlaying);
        EXPECT_TRUE(controller->IsInvoking(&ControllerPlayerBase::CheckRotation)) << "the safety reset";
        Frames(2);
        EXPECT_EQ(riderSprite->flipX, c.mirrored);
        ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 60));
        EXPECT_EQ(frame - started, c.lasts);
        EXPECT_FLOAT_EQ(controller->speed, before + c.raise);
        EXPECT_EQ(riderSprite->sprite, poses[c.afterPeak ? poseDown : poseUp]);
        EXPECT_FALSE(riderSprite->flipX);
        EXPECT_EQ(rider->transform().localEulerAngles,
                  (engine::Vector3{0, controller->leftToRight ? -180.0f : 0.0f, 0}));
        EXPECT_NE(trophyText->GetText(), "0");

        // The safety reset comes after the trick's own end: it straightens a spin started at that end.
        controller->AnimPlay("spin");
        Frames(started + c.resetAt - 1 - frame);
        EXPECT_NE(rider->transform().localEulerAngles.z, 0.0f) << "the next spin turns";
        Frames(1);
        EXPECT_EQ(rider->transform().localEulerAngles.z, 0.0f) << "the safety reset";
        DestroyScene();
    }

    // A name outside the table still sounds and vibrates, and starts nothing.
    Launch();
    const size_t sounds = sound->soundSource->OneShotCount();
    controller->AnimPlay("wave");
    EXPECT_EQ(sound->soundSource->OneShotCount(), sounds + 1);
    EXPECT_FALSE(controller->isAnimPlaying);
    EXPECT_EQ(controller->RoutineCount(), 0u);
}

TEST_F(TricksTest, TheFloatingTextShowsEachGainAndStaysTwoSecondsAfterTheLastTrick) {
    BuildScene();
    StartRun();
    controller->AddTrophy(5);
    EXPECT_TRUE(moveTexts->activeSelf());
    EXPECT_EQ(moveTextMesh->text, "+5");
    EXPECT_EQ(trophyText->GetText(), "5");
    Frames(60);
    controller->AddTrophy(7);
    EXPECT_EQ(moveTextMesh->text, "+7");
    EXPECT_EQ(trophyText->GetText(), "12");
    Frames(119);
    EXPECT_TRUE(moveTexts->activeSelf()) << "two seconds after the last trick, not the first";
    Frames(1);
    EXPECT_FALSE(moveTexts->activeSelf());
    EXPECT_EQ(moveTextMesh->text, "") << "a hidden trophy text is cleared";
}

}  // namespace
