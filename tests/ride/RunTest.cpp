// The single-player run from the menu's switch-on to its end: entry, crossings, the rated jump, launches,
// peaks, landings, the crash, the finish altitude, the meter, pause, resume and the switch-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/NumberText.h"
#include "engine/PhysicsWorld.h"
#include "meta/Language.h"
#include "ride/RideFixture.h"

using namespace ride_test;

namespace {

class RunTest : public RideFixture {
protected:
    // Waits for the rider to fall near the landing trigger after the peak, then starts a trick there.
    void TrickJustBeforeLanding(const char* move) {
        ASSERT_TRUE(RunUntil([&] { return controller->isPeakReached; }));
        ASSERT_TRUE(RunUntil([&] { return rider->transform().Position().y < landingY + 3.0f; }));
        ASSERT_TRUE(controller->waypointSystemBypass) << "still in the air";
        controller->AnimPlay(move);
    }
};

TEST_F(RunTest, TheJumpRatesTheGaugeAndRaisesTheSpeedOncePerCrossing) {
    struct Case {
        float fill;
        const char* key;
        size_t colour;
    };
    const Case cases[] = {{0.0f, "good", 3},      {0.194f, "good", 3},   {0.195f, "great", 2}, {0.449f, "great", 2},
                          {0.45f, "amazing", 1}, {0.6999f, "amazing", 1}, {0.7f, "perfect", 0}, {1.0f, "perfect", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        BuildScene();
        StartRun();
        EXPECT_FALSE(jumpText->gameObject().activeSelf());
        ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 60));
        jumpSlider1->SetFillAmount(c.fill);
        ASSERT_TRUE(jumpButton->Click());
        EXPECT_EQ(jumpText->key, c.key);
        EXPECT_EQ(jumpText->text->color, controller->jumpColors[c.colour]);
        EXPECT_TRUE(jumpText->gameObject().activeSelf());
        const float raised = 16.0f + c.fill * 1.9f;
        EXPECT_FLOAT_EQ(controller->speed, raised);

        EXPECT_FALSE(jumpButton->Click()) << "one jump per crossing";
        Frames(5);
        EXPECT_FLOAT_EQ(controller->speed, raised);
        EXPECT_FLOAT_EQ(jumpSlider1->FillAmount(), c.fill) << "the gauge stops where it was";
        DestroyScene();
    }
}

TEST_F(RunTest, ARunEntersCrossesLaunchesTurnsAtThePeakAndLandsIntoTheNextCrossing) {
    BuildScene();
    // The right wall's lip stands the rider on its side, as the game's vertical walls do; the launch rights it.
    controller->wayPointsReverse.front()->rotZ = 90.0f;
    StartRun();
    EXPECT_EQ(rider->transform().localEulerAngles, (engine::Vector3{0, -180, 0})) << "the entry starts untilted";
    EXPECT_FALSE(controller->swipeEnabled) << "no tricks on the entry";
    EXPECT_EQ(meterText->GetText(), "0 M");
    EXPECT_EQ(trophyText->GetText(), "0");
    EXPECT_EQ(finishLabel->text, "20 M");
    EXPECT_EQ(controller->speed, 16.0f);

    // The entry's end starts the crossing with the gauge rising.
    ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 40));
    EXPECT_EQ(helperText->key, "jump");
    EXPECT_NEAR(controller->expectedRampTime, 13.56792f / 16.0f * 1000.0f, 0.01f);
    Frames(10);
    EXPECT_GT(jumpSlider1->FillAmount(), 0.1f);
    EXPECT_EQ(jumpSlider2->FillAmount(), jumpSlider1->FillAmount());

    // Launch at the crossing's end, straight up from the right wall with an impulse equal to the speed.
    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 60));
    EXPECT_TRUE(controller->swipeEnabled);
    EXPECT_EQ(helperText->key, "tap_to_move");
    EXPECT_FALSE(jumpButton->interactable);
    EXPECT_EQ(jumpSlider1->FillAmount(), 0.0f);
    EXPECT_EQ(jumpSlider2->FillAmount(), 0.0f) << "both gauges empty at the launch";
    EXPECT_EQ(rider->transform().localEulerAngles.x, 0.0f) << "launched upright";
    EXPECT_EQ(rider->transform().localEulerAngles.z, 0.0f);
    EXPECT_EQ(riderSprite->sprite, poses[poseUp]);
    EXPECT_NEAR(rider->transform().Position().x, wallX, 1e-4f);
    EXPECT_NEAR(rider->transform().Position().y, reverseLaunchY, 1e-3f);
    EXPECT_FLOAT_EQ(body->velocity().y, 16.0f);
    EXPECT_TRUE(controller->flyTime.IsRunning());
    EXPECT_FALSE(collider->enabled()) << "a rising rider cannot touch the ramp";

    ASSERT_TRUE(RunUntil([&] { return controller->isPeakReached; }, 200));
    EXPECT_NEAR(controller->lastPeakPos.y, reverseLaunchY + 16.0f * 16.0f / 20.0f, 0.3f);
    EXPECT_FALSE(controller->leftToRight) << "the peak turns the rider around";
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(controller->bestPeakY, static_cast<int>(std::nearbyint(controller->lastPeakPos.y)));

    // Landing without a trick: the next crossing starts in the same frame, from the landing point.
    ASSERT_TRUE(RunUntil([&] { return !controller->waypointSystemBypass; }, 200));
    EXPECT_TRUE(jumpButton->interactable);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(controller->flyTime.IsRunning());
    EXPECT_FALSE(controller->hasFallen);
    EXPECT_FALSE(body->simulated());
    EXPECT_NEAR(rider->transform().Position().x, wallX, 1e-4f);
    EXPECT_NEAR(controller->expectedRampTime, 14.33218f / 16.0f * 1000.0f, 0.01f);
    // Back on the ramp the tricks are closed again: a tap there starts none.
    EXPECT_FALSE(controller->swipeEnabled);
    Tap();
    Frames(13);
    EXPECT_FALSE(controller->isAnimPlaying) << "a tap on the ramp starts no trick";
    EXPECT_TRUE(Crossing());

    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 80));
    EXPECT_NEAR(rider->transform().Position().x, -wallX, 1e-4f);
    EXPECT_NEAR(rider->transform().Position().y, normalLaunchY, 1e-3f);
    EXPECT_FALSE(endPopupFail->activeSelf());
    EXPECT_FALSE(endPopupPass->activeSelf());
}

// The help line names the jump from a run's first frame on, through the entry, until the launch names the tricks;
// the next run starts with the jump again, not with what the last run left on it.
TEST_F(RunTest, TheHelpLineShowsTheJumpFromTheFirstFrameOfEveryRun) {
    BuildScene();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        StartRun();
        EXPECT_EQ(helperText->key, "jump");
        int frames = 0;
        for (; !Launched() && frames < 200; ++frames) {
            ASSERT_EQ(helperText->key, "jump") << "frame " << frames;
            ASSERT_EQ(helperText->text->GetText(), Language::Get("jump"));
            Frames(1);
        }
        ASSERT_TRUE(Launched());
        EXPECT_GT(frames, 30) << "the entry and the crossing";
        EXPECT_EQ(helperText->key, "tap_to_move");
        rider->SetActive(false);  // back to the menu
    }
}

TEST_F(RunTest, TheLevelIsPassedAtTheFirstPhysicsStepAtTheFinishAltitude) {
    Global::SetLevel(7);
    BuildScene();
    StartRun();
    EXPECT_EQ(finishLine->transform().localPosition, (engine::Vector3{0, 80, 0}));
    EXPECT_EQ(finishLabel->text, "80 M");
    rider->SetActive(false);

    Global::SetLevel(1);
    controller->defaultSpeed = 22.0f;  // one launch climbs past 20 m
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return endPopupPass->activeSelf(); }, 400));
    EXPECT_FALSE(controller->isPeakReached) << "passed on the way up";

    size_t first = 0;
    while (first < recorder->steps.size() && recorder->steps[first].y < 20.0f) ++first;
    ASSERT_LT(first, recorder->steps.size());
    ASSERT_GT(first, 0u);
    EXPECT_FALSE(recorder->steps[first - 1].finished);
    EXPECT_TRUE(recorder->steps[first].finished);
    EXPECT_EQ(controller->bestPeakY, static_cast<int>(std::nearbyint(recorder->steps[first].y)));
    EXPECT_EQ(endBestAltitude[1]->GetText(), std::to_string(controller->bestPeakY) + " M");
    EXPECT_FLOAT_EQ(sliderMe->value(), 1.0f);
    EXPECT_EQ(Global::level(), 2);
    EXPECT_FALSE(body->simulated()) << "the run stops the rider";
    EXPECT_FALSE(controller->flyTime.IsRunning()) << "ended in the air: the fly time stops with the run";

    const float held = rider->transform().Position().y;
    EXPECT_FALSE(controller->swipeEnabled) << "no tricks after the end";
    Tap();
    Frames(60);
    EXPECT_FALSE(controller->isAnimPlaying) << "a tap after the end starts nothing";
    EXPECT_EQ(rider->transform().Position().y, held);
    EXPECT_EQ(Count("#ControllerPlayerSP: Single Player End. Player has passed the episode"), 1);
}

TEST_F(RunTest, LandingDuringATrickCrashesAlongTheCrashPathForAtMostTwoSeconds) {
    struct Case {
        float defaultSpeed;
        int crashFrames;  // 7.619501 / speed seconds, at most 2
    };
    for (Case c : {Case{16.0f, 29}, Case{3.0f, 120}}) {
        SCOPED_TRACE(c.defaultSpeed);
        BuildScene();
        controller->defaultSpeed = c.defaultSpeed;
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Launched(); }, 400));
        TrickJustBeforeLanding("hold");
        ASSERT_TRUE(RunUntil([&] { return controller->hasFallen; }, 200));
        const int crashStart = frame;
        EXPECT_FALSE(controller->isAnimPlaying) << "the trick stops unpaid";
        EXPECT_EQ(riderSprite->flipX, controller->defaultFlipX) << "the hold's turned sprite is put back";
        EXPECT_FALSE(controller->swipeEnabled);
        EXPECT_EQ(controller->speed, c.defaultSpeed);
        EXPECT_EQ(controller->wayPoints, controller->wayPointsFallRight);
        EXPECT_EQ(controller->RoutineCount(), 0u);

        ASSERT_TRUE(RunUntil([&] { return endPopupFail->activeSelf(); }, 200));
        EXPECT_NEAR(frame - crashStart, c.crashFrames, 1);
        EXPECT_EQ(rider->transform().Position(), controller->wayPointsFallRight.back()->transform().Position());
        EXPECT_EQ(trophyText->GetText(), "0");
        EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(Global::level(), 1);
        EXPECT_EQ(Count("#ControllerPlayerSP: Single Player End. Player has been falled"), 1);
        DestroyScene();
        logLines.clear();
    }

    // A ramp given no crash path: the crash still ends the run, the rider left at the ramp.
    BuildScene();
    controller->wayPointsFallLeft = std::vector<Waypoint*>();
    controller->wayPointsFallRight = std::vector<Waypoint*>();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 400));
    TrickJustBeforeLanding("hold");
    ASSERT_TRUE(RunUntil([&] { return controller->hasFallen; }, 200));
    ASSERT_TRUE(RunUntil([&] { return endPopupFail->activeSelf(); }, 200));
    EXPECT_NEAR(rider->transform().Position().x, wallX, 1e-4f);
    EXPECT_NEAR(rider->transform().Position().y, landingY, 1.0f);
    EXPECT_EQ(Count("#ControllerPlayerSP: Single Player End. Player has been falled"), 1);
}

// Each of the run's widgets is optional: a scene that leaves one out still plays the run through its jump, a trick
// and the finish; a gauge left out rates the jump as if empty, a colour list too short leaves the rating's colour.
TEST_F(RunTest, ARunMissingAnyOneWidgetStillPlaysToTheFinish) {
    struct Case {
        const char* what;
        std::function<void()> leaveOut;
        bool rated;     // the rating text shows "good" (an empty gauge)...
        bool coloured;  // ...in the colour of its rating
    };
    const Case cases[] = {
        {"no finish line", [&] { controller->finishLine = nullptr; }, true, true},
        {"no progress slider", [&] { controller->sliderMe = nullptr; }, true, true},
        {"no rating text", [&] { controller->jumpText = nullptr; }, false, false},
        {"no trophy counter", [&] { controller->trophyText = nullptr; }, true, true},
        {"no gauge", [&] { controller->jumpSlider1 = nullptr; }, true, true},
        {"three colours", [&] { controller->jumpColors.resize(3); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::SetLevel(1);
        BuildScene();
        controller->defaultSpeed = 22.0f;  // one launch climbs past 20 m
        c.leaveOut();
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 60));
        jumpSlider1->SetFillAmount(c.what == std::string("no gauge") ? 0.9f : 0.0f);
        const engine::Color before = jumpText->text->color;
        const engine::Color good{1, 1, 0, 1};  // jumpColors[3]
        ASSERT_FALSE(before == good);
        ASSERT_TRUE(jumpButton->Click());
        if (c.rated) {
            EXPECT_EQ(jumpText->key, "good");
        }
        EXPECT_EQ(jumpText->text->color, c.coloured ? good : before);
        ASSERT_TRUE(RunUntil([&] { return Launched(); }, 120));
        Frames(2);
        controller->AnimPlay("flip");
        ASSERT_TRUE(RunUntil([&] { return endPopupPass->activeSelf(); }, 400));
        ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 120));
        EXPECT_EQ(Global::level(), 2);
        // The claim pays what the counter shows, nothing without a counter.
        const bool counted = controller->trophyText != nullptr;
        const int64_t shown = engine::NumberText::ParseInt64(trophyText->GetText()).value_or(-1);
        ASSERT_TRUE(!counted || shown > 0) << "the flip paid";
        const int64_t held = Global::totalTrophy();
        controller->Claim();
        EXPECT_EQ(Global::totalTrophy() - held, counted ? shown : 0);
        DestroyScene();
    }
}

// What the scene sets on the rider before its first run (the direction, a mirrored skater, a slower spin) is what
// every run starts from again.
TEST_F(RunTest, TheRidersSettingsOfCreationHoldForEveryRun) {
    BuildScene();
    controller->leftToRight = false;
    riderSprite->flipX = true;
    controller->animSpinDuration = 0.9f;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        StartRun();
        EXPECT_FALSE(controller->leftToRight);
        EXPECT_TRUE(riderSprite->flipX);
        EXPECT_EQ(controller->wayPoints, controller->wayPointsStartRight) << "entered toward the right wall";
        ASSERT_TRUE(RunUntil([&] { return Launched(); }, 400));
        EXPECT_NEAR(rider->transform().Position().x, -wallX, 1e-4f);
        Frames(2);
        controller->AnimPlay("spin");
        Frames(45);  // 0.75 s: longer than the usual spin, shorter than this one
        EXPECT_TRUE(controller->isAnimPlaying) << "the spin lasts its own duration";
        ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 30));
        EXPECT_TRUE(riderSprite->flipX);
        ASSERT_TRUE(RunUntil([&] { return controller->isPeakReached; }, 200));
        EXPECT_TRUE(controller->leftToRight) << "the peak turned it";
        rider->SetActive(false);
        menu->SetActive(true);
    }
}

TEST_F(RunTest, TheMeterShowsRoundedWholeMetresAndKeepsItsTextBelowMinusHalf) {
    BuildScene();
    StartRun();
    Frames(1);  // the rider's components take part in physics steps from their first frame on
    struct Case {
        float y;
        const char* meter;
    };
    // Halves round to the even neighbour; below -0.5 the meter keeps what it showed.
    for (Case c : {Case{3.6f, "4M"}, Case{2.5f, "2M"}, Case{3.5f, "4M"}, Case{-0.4f, "0M"}, Case{12.4f, "12M"},
                   Case{-0.6f, "12M"}, Case{-7.0f, "12M"}}) {
        SCOPED_TRACE(c.y);
        rider->transform().SetPosition({0, c.y, 0});
        Frames(1);
        EXPECT_EQ(meterText->GetText(), c.meter);
        EXPECT_FLOAT_EQ(sliderMe->value(), std::clamp(c.y / 20.0f, 0.0f, 1.0f));
    }
    controller->SetSpeed(17.5f);
    EXPECT_EQ(logLines.back().text, "#ControllerPlayerSP: SetSpeed: 17.5");

    // The finish altitude itself passes the level (20 m at level 1); just below it does not.
    rider->transform().SetPosition({0, 19.99f, 0});
    Frames(1);
    EXPECT_FALSE(controller->isFinished);
    rider->transform().SetPosition({0, 20.0f, 0});
    Frames(1);
    EXPECT_TRUE(endPopupPass->activeSelf());
    EXPECT_EQ(controller->bestPeakY, 20);
}

TEST_F(RunTest, PauseStopsPhysicsRoutinesAndTheFlyTimeAndResumeAllowsTricksTwoTenthsLater) {
    BuildScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Launched(); }, 200));
    Frames(10);
    controller->AnimPlay("hold");
    Frames(3);

    const engine::Vector3 position = rider->transform().Position();
    const float velocity = body->velocity().y;
    const int64_t flown = controller->flyTime.ElapsedMilliseconds();
    const auto pose = riderSprite->sprite;
    const uint64_t steps = systems->physics.StepCount();
    controller->TimeZero();
    Frames(90);
    EXPECT_EQ(scene->GetTime().TimeScale(), 0.0f);
    EXPECT_EQ(systems->physics.StepCount(), steps);
    EXPECT_EQ(rider->transform().Position(), position);
    EXPECT_EQ(body->velocity().y, velocity);
    EXPECT_EQ(controller->flyTime.ElapsedMilliseconds(), flown);
    EXPECT_TRUE(controller->isAnimPlaying);
    EXPECT_EQ(riderSprite->sprite, pose) << "the trick stands still";
    EXPECT_FALSE(controller->swipeEnabled);

    controller->TimeNormal();
    EXPECT_EQ(scene->GetTime().TimeScale(), 1.0f);
    Frames(11);
    EXPECT_FALSE(controller->swipeEnabled);
    Frames(1);
    EXPECT_TRUE(controller->swipeEnabled);
    EXPECT_NEAR(controller->flyTime.ElapsedMilliseconds(), flown + 200, 1) << "counts on from where it stood";
    ASSERT_TRUE(RunUntil([&] { return !controller->isAnimPlaying; }, 60)) << "the trick goes on and ends";
    DestroyScene();

    // Resumed during a crossing, tricks are allowed on the ramp 0.2 s later; a pause within those 0.2 s takes the
    // pending permission with it, and the next resume waits its own 0.2 s.
    BuildScene();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 60));
    controller->TimeZero();
    Frames(20);
    controller->TimeNormal();
    Frames(6);
    controller->TimeZero();
    Frames(20);
    controller->TimeNormal();
    Frames(11);
    EXPECT_FALSE(controller->swipeEnabled) << "the first resume's permission outlived the pause";
    Frames(1);
    ASSERT_TRUE(Crossing());
    EXPECT_TRUE(controller->swipeEnabled);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return controller->isAnimPlaying; }, 15));
    EXPECT_TRUE(Crossing()) << "a flip on the ramp";
    EXPECT_EQ(riderSprite->sprite, poses[poseFlip0]);
}

TEST_F(RunTest, PeaksRaiseTheTriggersAndTheSwitchOffPutsThemBackAndIgnoresTheRide) {
    BuildScene();
    StartRun();
    Frames(1);
    // The ramp's lips show no pose of their own (as on the game's ramp): a peak shows the falling pose, unless a
    // trick is playing, whose pose stays.
    for (Waypoint* lip : {controller->wayPointsNormal.front(), controller->wayPointsReverse.back()}) lip->spriteIndex = 0;
    rider->transform().SetPosition({wallX, 10, 0});
    controller->Peak();
    EXPECT_EQ(riderSprite->sprite, poses[poseDown]);
    controller->AnimPlay("hold");
    Frames(1);
    ASSERT_TRUE(controller->isAnimPlaying);
    const std::shared_ptr<engine::Sprite> trickPose = riderSprite->sprite;
    ASSERT_NE(trickPose, poses[poseDown]);
    controller->Peak();
    EXPECT_EQ(riderSprite->sprite, trickPose) << "the trick's pose stays at the peak";
    struct Case {
        float peakY;
        float height;
    };
    for (Case c : {Case{50, 0.1f}, Case{100, 0.1f}, Case{101, 0.101f}, Case{250, 0.25f}, Case{300, 0.3f}}) {
        SCOPED_TRACE(c.peakY);
        rider->transform().SetPosition({wallX, c.peakY, 0});
        controller->Peak();
        EXPECT_EQ(controller->bestPeakY, static_cast<int>(c.peakY));
        for (engine::BoxCollider2D* trigger : rampTriggers) {
            EXPECT_FLOAT_EQ(trigger->size().x, 7.5f);
            EXPECT_FLOAT_EQ(trigger->size().y, c.height);
        }
    }
    // A lower peak neither lowers the best altitude nor the triggers.
    rider->transform().SetPosition({wallX, 120, 0});
    controller->Peak();
    EXPECT_EQ(controller->bestPeakY, 300);
    for (engine::BoxCollider2D* trigger : rampTriggers) EXPECT_FLOAT_EQ(trigger->size().y, 0.3f);

    // Back to the menu through the menu button, while paused, with the gauge running and a rating shown.
    controller->expectedRampTime = 1000.0f;
    controller->DOFillAmount();
    jumpText->gameObject().SetActive(true);
    Frames(5);
    controller->TimeZero();
    EXPECT_GT(jumpSlider1->FillAmount(), 0.0f) << "the gauge was running";
    controller->OpenMenu();
    Frames(30);
    EXPECT_EQ(jumpSlider1->FillAmount(), 0.0f) << "the gauge stops with the run, emptied";
    EXPECT_EQ(jumpSlider2->FillAmount(), 0.0f);
    EXPECT_FALSE(jumpText->gameObject().activeSelf());
    EXPECT_EQ(scene->GetTime().TimeScale(), 1.0f);
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    for (engine::BoxCollider2D* trigger : rampTriggers) EXPECT_FLOAT_EQ(trigger->size().y, 0.1f);
    EXPECT_FALSE(meterText->gameObject().activeSelf());
    EXPECT_EQ(hub->bgImage->sprite, maps[0]);
    EXPECT_EQ(sound->musicSource->clip(), sound->menuMusic);

    // Switched off, the controller ignores the jump button, the ramp and the pause buttons.
    const size_t lines = logLines.size();
    controller->ClickedJump();
    controller->RampEntering();
    controller->TimeZero();
    EXPECT_EQ(logLines.size(), lines);
    EXPECT_EQ(scene->GetTime().TimeScale(), 1.0f);

    // The next run starts afresh from the rider's place of creation, with the meter shown and the fly time at 0
    // (the menu button's resume started it again).
    Global::SetLevel(12);
    StartRun();
    EXPECT_EQ(rider->transform().Position(), startPosition);
    EXPECT_TRUE(meterText->gameObject().activeSelf());
    EXPECT_EQ(controller->flyTime.ElapsedMilliseconds(), 0);
    EXPECT_FALSE(controller->flyTime.IsRunning());
    EXPECT_TRUE(controller->leftToRight);
    EXPECT_EQ(controller->bestPeakY, 0);
    EXPECT_EQ(hub->bgImage->sprite, maps[2]);
    EXPECT_EQ(finishLabel->text, "130 M");
    EXPECT_EQ(sound->musicSource->clip(), sound->inGameMusics[0]);
}

}  // namespace
