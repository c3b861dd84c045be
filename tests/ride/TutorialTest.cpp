// The tutorial run: its steps in order, the freezes and their real-time unlock, the free ride afterwards, the
// crash that sends the rider back, and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/Tweens.h"
#include "ride/ControllerPlayerTut.h"
#include "ride/RideFixture.h"

using namespace ride_test;

namespace {

constexpr float tutorialFinishY = 60.0f;  // above the first peak, below the second

// The ride's fixture with a second rider: the tutorial's, on the same ramp, with widgets of its own, switched
// off like its screen. Both controllers are listed on the ramp's triggers, the single-player one first.
class TutorialTest : public RideFixture {
protected:
    void Build(int tutorialDone) {
        Global::SetTutorial(tutorialDone);
        ends = 0;
        BuildScene();
        tutRider = &scene->CreateObject("TutorialRider");
        tutRider->tag = "Player1";
        tutRider->transform().localPosition = startPosition;
        auto& sprite = tutRider->AddComponent<engine::SpriteRenderer>();
        sprite.sprite = poses[poseUp];
        tutBody = &tutRider->AddComponent<engine::Rigidbody2D>();
        tutBody->SetMass(1.0f);
        tutRider->AddComponent<engine::CircleCollider2D>().SetRadius(riderRadius);
        tut = &tutRider->AddComponent<ControllerPlayerTut>();
        tutRider->SetActive(false);

        ControllerPlayerTut& t = *tut;
        t.skaterSprite = &sprite;
        t.wayPointsNormal = controller->wayPointsNormal;
        t.wayPointsReverse = controller->wayPointsReverse;
        t.wayPointsStartLeft = controller->wayPointsStartLeft;
        t.wayPointsStartRight = controller->wayPointsStartRight;
        t.wayPointsFallLeft = controller->wayPointsFallLeft;
        t.wayPointsFallRight = controller->wayPointsFallRight;
        t.helperText = &UiLabel("TutHelperText");
        tutGauge = &UiImage("TutGauge1");
        t.jumpSlider1 = tutGauge;
        t.jumpSlider2 = &UiImage("TutGauge2");
        engine::GameObject& jumpObject = Ui("TutJumpButton");
        jumpObject.AddComponent<engine::Image>();
        tutJump = &jumpObject.AddComponent<engine::Button>();
        tutJump->SetInteractable(false);
        tutJump->onClick.AddListener([this] { tut->ClickedJump(); });
        t.jumpButton = tutJump;
        t.sliderMe = &Ui("TutProgress").AddComponent<engine::Slider>();
        t.tutorialHelperText = &UiLabel("TutorialLine");
        t.tutorialHelperText->gameObject().SetActive(false);  // shown by the tutorial only
        engine::GameObject& tapObject = Ui("TapButton");
        tapObject.AddComponent<engine::Image>();
        tap = &tapObject.AddComponent<engine::Button>();
        tap->SetInteractable(false);
        tap->onClick.AddListener([this] { tut->ClickedTap(); });
        t.tapButton = tap;
        t.highlight = &Ui("Highlight");
        t.jumpHighlight = &Ui("JumpHighlight");
        t.tricksPanel = &Ui("TricksPanel");
        t.tricksPanelBlack = &Ui("TricksPanelBlack");
        for (engine::GameObject* panel : {t.highlight, t.jumpHighlight, t.tricksPanel, t.tricksPanelBlack}) {
            panel->SetActive(false);
        }
        tutFinish = &scene->CreateObject("TutorialFinishLine");
        tutFinish->transform().localPosition = {0.0f, tutorialFinishY, 0.0f};
        t.finishLine = tutFinish;
        t.camera1 = framing;
        endButton = &Ui("TutorialEnd").AddComponent<engine::Button>();
        endButton->onClick.AddListener([this] { ++ends; });
        t.invokerEndButton = endButton;
        for (PlayerTrigger* trigger : triggers) trigger->controllerPlayer = {controller, tut};
        framing->targetsTraining = {tutRider};
        Frames(1);
    }

    // The tutorial screen switched on, as the hub's tutorial button does.
    void ShowTutorial() {
        menu->SetActive(false);
        framing->SetState(1);
        tutRider->SetActive(true);
    }
    float Scale() const { return scene->GetTime().TimeScale(); }
    // The key bound to the tutorial's line, and what it shows.
    std::string Line() const { return tut->tutorialHelperText->key; }
    std::string LineText() const { return tut->tutorialHelperText->text->GetText(); }
    int Completions() const {
        int n = 0;
        for (const auto& e : appEvents->events) n += e.name == "fb_mobile_tutorial_completion" ? 1 : 0;
        return n;
    }
    std::vector<float> TutSpeedsLogged() const {
        std::vector<float> speeds;
        const std::string prefix = "#ControllerPlayerTut: SetSpeed: ";
        for (const LogLine& l : logLines) {
            if (l.text.rfind(prefix, 0) == 0) speeds.push_back(std::stof(l.text.substr(prefix.size())));
        }
        return speeds;
    }

    // A freeze has just begun: the game clock stands still, and the control the step waits for (the tap button,
    // or the jump button at the full gauge) takes presses only once a real second has passed: in the frame that
    // second ends. The other control stays locked. Returns with the control just unlocked.
    void ExpectFreezeReleasedAfterOneRealSecond(const char* what, bool waitsForJump = false) {
        SCOPED_TRACE(what);
        ASSERT_EQ(Scale(), 0.0f);
        ASSERT_TRUE((waitsForJump ? tut->jumpHighlight : tut->highlight)->activeSelf());
        EXPECT_FALSE((waitsForJump ? tut->highlight : tut->jumpHighlight)->activeSelf());
        engine::Button* control = waitsForJump ? tutJump : tap;
        engine::Button* other = waitsForJump ? tap : tutJump;
        const double frozenAt = scene->GetTime().unscaledTime;
        const double gameAt = scene->GetTime().time;
        const engine::Vector3 at = tutRider->transform().Position();
        const int index = tut->tutorialIndex;
        while (!control->IsInteractable()) {
            EXPECT_FALSE(control->Click()) << "a press before the unlock is refused";
            EXPECT_EQ(tut->tutorialIndex, index);
            Frames(1);
            ASSERT_LT(scene->GetTime().unscaledTime - frozenAt, 1.1) << "never unlocked";
        }
        EXPECT_NEAR(scene->GetTime().unscaledTime - frozenAt, 1.0, 1e-6) << "unlocked as the second ends";
        EXPECT_FALSE(other->IsInteractable());
        EXPECT_EQ(scene->GetTime().time, gameAt) << "the game clock stood still";
        EXPECT_EQ(tutRider->transform().Position(), at) << "the rider stood still";
        EXPECT_EQ(Scale(), 0.0f);
    }

    engine::GameObject* tutRider = nullptr;
    engine::Rigidbody2D* tutBody = nullptr;
    ControllerPlayerTut* tut = nullptr;
    engine::Image* tutGauge = nullptr;
    engine::Button* tutJump = nullptr;
    engine::Button* tap = nullptr;
    engine::Button* endButton = nullptr;
    engine::GameObject* tutFinish = nullptr;
    int ends = 0;
};

TEST_F(TutorialTest, ANewPlayerIsLedThroughEveryStepToTheFinish) {
    Build(0);
    // Left over from an earlier end: the tricks strip shown, the jump button live, the tap button hidden.
    tut->tricksPanelBlack->SetActive(true);
    tutJump->SetInteractable(true);
    tap->gameObject().SetActive(false);
    ShowTutorial();
    Frames(1);
    EXPECT_TRUE(tap->gameObject().activeSelf());
    EXPECT_TRUE(tut->tutorialHelperText->gameObject().activeSelf());

    // 0: the camera shows the finish line and pans down to the ramp in 5 s; the rider stands at its start.
    EXPECT_EQ(tut->tutorialIndex, 0);
    EXPECT_EQ(Line(), "tut_0");
    EXPECT_FALSE(framing->isFollowing);
    EXPECT_GT(framing->transform().Position().y, tutorialFinishY);
    EXPECT_FLOAT_EQ(camera->orthographicSize, framing->maximumOrthographicSize);
    EXPECT_EQ(framing->transform().Position().x, 0.0f);
    EXPECT_EQ(framing->transform().Position().z, 0.0f);
    const float panStart = framing->transform().Position().y;
    EXPECT_NEAR(panStart, tutorialFinishY + 5.0f, 0.5f);
    Frames(150);
    EXPECT_LT(framing->transform().Position().y, panStart);
    EXPECT_GT(framing->transform().Position().y, 0.0f);
    tut->ClickedTap();  // index 0 has no step
    EXPECT_EQ(tut->tutorialIndex, 0);
    EXPECT_FALSE(tap->IsInteractable());
    EXPECT_EQ(tutRider->transform().Position(), startPosition);
    EXPECT_TRUE(RunUntil([&] { return framing->transform().Position().y < 0.1f; }, 160)) << "down to the ramp";
    EXPECT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 160));
    EXPECT_NEAR(frame * frameSeconds, 2.0 * frameSeconds + 5.0, 3 * frameSeconds);
    EXPECT_EQ(Line(), "tut_1");
    EXPECT_NE(LineText(), "");
    EXPECT_TRUE(tap->IsInteractable());
    EXPECT_FALSE(tutJump->IsInteractable());
    EXPECT_TRUE(framing->isFollowing);

    // 1: the first tap starts the ride.
    Frames(30);
    EXPECT_EQ(tutRider->transform().Position(), startPosition) << "waits for the tap";
    ASSERT_TRUE(tap->Click());
    EXPECT_EQ(tut->tutorialIndex, 2);
    EXPECT_FALSE(tap->IsInteractable());
    EXPECT_EQ(LineText(), "") << "emptied";
    EXPECT_EQ(Line(), "tut_1") << "the line keeps its key";

    // 2: the freeze 0.05 s of game time before the gauge is first full.
    ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable(); }, 60)) << "the crossing enables the jump";
    const double crossingAt = scene->GetTime().time;
    const float half = tut->expectedRampTime * 0.5f / 1000.0f;
    ASSERT_TRUE(RunUntil([&] { return Scale() == 0.0f; }, 200));
    EXPECT_NEAR(scene->GetTime().time - crossingAt, half - 0.05, 1.5 * frameSeconds);
    EXPECT_EQ(tut->tutorialIndex, 2);
    EXPECT_EQ(Line(), "tut_2");
    EXPECT_FALSE(tutJump->IsInteractable());
    const float fill = tutGauge->FillAmount();
    EXPECT_GT(fill, 0.9f);
    EXPECT_LT(fill, 1.0f);
    // The step points at the jump button and unlocks it; the tap button stays locked.
    ExpectFreezeReleasedAfterOneRealSecond("step 2", true);
    EXPECT_FALSE(tap->Click());
    ASSERT_TRUE(tutJump->Click());
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(tut->tutorialIndex, 3);
    EXPECT_FALSE(tut->highlight->activeSelf());
    EXPECT_FALSE(tut->jumpHighlight->activeSelf());
    EXPECT_FALSE(tap->IsInteractable());
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(Line(), "tut_2");
    EXPECT_FLOAT_EQ(tut->speed, 16.0f + fill * hub->speedJumpMultiplier) << "the press takes the jump, once";
    EXPECT_FALSE(tutJump->IsInteractable()) << "one jump per crossing";

    // 3: the launch adds 5 and freezes before the impulse, which carries the 5.
    ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 4; }, 200));
    const float launchSpeed = tut->speed;
    EXPECT_FLOAT_EQ(launchSpeed, 16.0f + fill * hub->speedJumpMultiplier + 5.0f);
    EXPECT_TRUE(tut->tricksPanel->activeSelf());
    EXPECT_FALSE(tut->tricksPanelBlack->activeSelf());
    EXPECT_TRUE(tut->swipeEnabled);
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(Line(), "tut_2");
    EXPECT_NEAR(tut->sliderMe->value(), tutRider->transform().Position().y / tutorialFinishY, 1e-4)
        << "the progress toward the finish line";
    ExpectFreezeReleasedAfterOneRealSecond("step 3");
    Tap();  // the player's own tap in the frozen air starts nothing
    EXPECT_FALSE(tut->isAnimPlaying);

    // 4: the tap plays a flip by itself; the player's taps start nothing until the first peak.
    ASSERT_TRUE(tap->Click());
    EXPECT_EQ(tut->tutorialIndex, 5);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(tap->IsInteractable()) << "nothing waits for a tap in this flight";
    EXPECT_TRUE(tut->isAnimPlaying) << "the flip";
    EXPECT_FALSE(tut->swipeEnabled);
    EXPECT_FALSE(tut->tricksPanel->activeSelf());
    EXPECT_TRUE(tut->tricksPanelBlack->activeSelf());
    EXPECT_FALSE(tut->highlight->activeSelf());
    Frames(2);
    EXPECT_NEAR(tutBody->velocity().y, launchSpeed - 10.0f * 2.0f * frameSeconds, 0.5f) << "the impulse had the +5";
    ASSERT_TRUE(RunUntil([&] { return !tut->isAnimPlaying; }, 60));
    EXPECT_FLOAT_EQ(tut->speed, launchSpeed + hub->speedFlipMultiplier);
    Tap();
    Frames(20);
    EXPECT_FALSE(tut->isAnimPlaying) << "no trick before the first peak";

    // 5: the first peak freezes with the last line; tricks are accepted from now on.
    const bool risingLeftToRight = tut->leftToRight;
    ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 6; }, 400));
    EXPECT_EQ(Line(), "tut_4");
    EXPECT_NE(tut->leftToRight, risingLeftToRight) << "turned round";
    ASSERT_FALSE(tut->wayPoints.empty());
    EXPECT_EQ(tut->wayPoints.front(), risingLeftToRight ? tut->wayPointsNormal.front() : tut->wayPointsReverse.back());
    EXPECT_TRUE(tut->swipeEnabled);
    ExpectFreezeReleasedAfterOneRealSecond("step 5");

    // 6: the tap replaces the speed with 35.5.
    ASSERT_TRUE(tap->Click());
    EXPECT_EQ(tut->tutorialIndex, 7);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(tut->speed, 35.5f);
    EXPECT_EQ(TutSpeedsLogged().back(), 35.5f) << "SetSpeed logs";
    EXPECT_FALSE(tut->highlight->activeSelf());
    EXPECT_FALSE(tap->IsInteractable());
    EXPECT_EQ(LineText(), "");
    EXPECT_EQ(Line(), "tut_4");
    EXPECT_FALSE(tap->Click()) << "no more taps";

    // 7: free play; the fall, the next crossing and its jump, and the launch that reaches the finish line.
    Frames(5);
    Tap(3);
    ASSERT_TRUE(RunUntil([&] { return tut->isAnimPlaying; }, 20)) << "a tap in the air flips now";
    ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable(); }, 400));
    EXPECT_EQ(Completions(), 0);
    EXPECT_EQ(Global::tutorial(), 0);
    ASSERT_TRUE(RunUntil([&] { return ends == 1; }, 600));

    // The end: stored as done, the event sent once, everything put back.
    EXPECT_EQ(Global::tutorial(), 1);
    EXPECT_EQ(Completions(), 1);
    for (const auto& e : appEvents->events) {
        if (e.name != "fb_mobile_tutorial_completion") continue;
        EXPECT_FALSE(e.value.has_value());
        EXPECT_EQ(e.parameterCount, 0u);
    }
    EXPECT_EQ(tut->tutorialIndex, 0);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(tutRider->transform().Position(), startPosition);
    EXPECT_FALSE(tap->gameObject().activeSelf());
    EXPECT_FALSE(tut->tutorialHelperText->gameObject().activeSelf());
    EXPECT_FALSE(tut->highlight->activeSelf());
    EXPECT_TRUE(tut->tricksPanelBlack->activeSelf());
    EXPECT_TRUE(framing->isFollowing);
    EXPECT_FALSE(tut->IsInvoking());
    Frames(30);
    EXPECT_EQ(ends, 1) << "the reset keeps the rider below the finish line";

    // The single-player controller, switched off, ignored every landing it was told of.
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_EQ(controller->wayPoints.size(), 0u);
}

TEST_F(TutorialTest, WithTheTutorialDoneTheScreenGivesAFreeRide) {
    Build(1);
    ShowTutorial();
    Frames(1);
    EXPECT_FALSE(tut->tutorialHelperText->gameObject().activeSelf()) << "no tutorial line";
    EXPECT_TRUE(tap->gameObject().activeSelf());
    EXPECT_TRUE(framing->isFollowing) << "no pan";
    ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable(); }, 45)) << "the rider rides at once";
    EXPECT_FALSE(tap->Click());
    tut->ClickedTap();
    EXPECT_EQ(tut->tutorialIndex, 0);

    // The crossings go on without a freeze, and reaching the finish line ends it again. Both gauge images
    // always show the same fill: up to 1 over the first half of a crossing, down to 0.03, up again.
    int jumps = 0, crossings = 0;
    float lowest = 1.0f;
    bool wasFull = false, wasLive = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_EQ(Scale(), 1.0f);
            EXPECT_FLOAT_EQ(tut->jumpSlider2->FillAmount(), tutGauge->FillAmount());
            const bool live = tutJump->IsInteractable();
            crossings += wasLive && !live ? 1 : 0;
            wasLive = live;
            if (live && crossings == 0) {  // the first crossing goes unjumped: the gauge's whole course
                wasFull = wasFull || tutGauge->FillAmount() > 0.99f;
                if (wasFull) lowest = std::min(lowest, tutGauge->FillAmount());
            }
            if (live && crossings > 0 && tutGauge->FillAmount() > 0.95f) {
                tutJump->Click();
                ++jumps;
            }
            if (tut->waypointSystemBypass && tut->swipeEnabled && !tut->isAnimPlaying && tutBody->velocity().y > 8.0f) {
                tut->AnimPlay("flip");
            }
            return ends == 1;
        },
        6000));
    EXPECT_GT(jumps, 0);
    EXPECT_NEAR(lowest, 0.03f, 0.02f);
    EXPECT_TRUE(tut->tricksPanelBlack->activeSelf()) << "shown after the end";
    EXPECT_FALSE(tap->gameObject().activeSelf());
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(Global::tutorial(), 1);
    EXPECT_EQ(tut->tutorialIndex, 0);
}

TEST_F(TutorialTest, TheSecondPeakAddsTwoAndATrickKeepsItsPoseThere) {
    Build(1);
    ShowTutorial();
    ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
    tut->tutorialIndex = 7;  // as in free play
    // A trick playing at the peak keeps its pose there; the peak adds 2 to the speed and moves the step on. The
    // turn gives the rider the tilt of the new path's first point; the hold's end straightens it.
    tut->wayPointsNormal.front()->rotZ = 15.0f;
    ASSERT_TRUE(RunUntil([&] { return tutBody->velocity().y < 3.0f; }, 400));
    tut->AnimPlay("hold");
    const float beforePeak = tut->speed;
    ASSERT_TRUE(RunUntil([&] { return tut->isPeakReached; }, 60));
    EXPECT_TRUE(tut->isAnimPlaying);
    EXPECT_NE(tutRider->GetComponent<engine::SpriteRenderer>()->sprite, poses[poseDown]) << "the trick's pose stays";
    EXPECT_FLOAT_EQ(tut->speed, beforePeak + 2.0f);
    EXPECT_EQ(tut->tutorialIndex, 8);
    EXPECT_EQ(tutRider->transform().localEulerAngles, (engine::Vector3{0, 0, 15.0f}));
    ASSERT_TRUE(RunUntil([&] { return !tut->isAnimPlaying; }, 60));
    EXPECT_EQ(tutRider->transform().localEulerAngles, (engine::Vector3{0, 0, 0}));
}

TEST_F(TutorialTest, ACrashDuringTheStepsSendsTheRiderBackWithItsSpeedAndTheStepStays) {
    Build(0);
    ShowTutorial();
    ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
    ASSERT_TRUE(tap->Click());
    tut->tutorialIndex = 6;  // a step with nothing to do at a crossing, a launch or a peak
    ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));

    // A trick started just before the landing is still playing at ramp contact. The rider enters again from its
    // start, mirrored when it crashed on the other side: the first landing is on the right (heading left), the
    // second on the left (heading right, as at creation).
    // A crash stops the trick's rotation too: on the crash path the rider takes the tilts of its waypoints.
    struct Crash {
        bool mirrored;
        const char* trick;
    };
    for (Crash c : {Crash{true, "hold"}, Crash{false, "spin"}}) {
        const bool mirrored = c.mirrored;
        SCOPED_TRACE(mirrored ? "crash on the right" : "crash on the left");
        ASSERT_TRUE(RunUntil([&] { return tut->isPeakReached; }, 400));
        ASSERT_TRUE(RunUntil([&] { return tutRider->transform().Position().y < landingY + 2.0f; }, 400));
        tut->AnimPlay(c.trick);
        const float speed = tut->speed;
        // On the crash path the rider faces its direction only once the path has given it a waypoint's pose.
        auto crashPose = [&] {
            const engine::Vector3 pose = tutRider->transform().localEulerAngles;
            EXPECT_EQ(pose.x, 0.0f);
            EXPECT_TRUE(pose.y == 0.0f || pose.y == (tut->leftToRight ? -180.0f : 0.0f)) << pose.y;
            EXPECT_TRUE(pose.z == 0.0f || pose.z == 10.0f || pose.z == 20.0f || pose.z == 30.0f) << pose.z;
        };
        ASSERT_TRUE(RunUntil([&] { return tut->hasFallen; }, 60));
        crashPose();
        const double crashedAt = scene->GetTime().time;
        EXPECT_EQ(tut->leftToRight == tut->defaultLeftToRight, !mirrored);
        EXPECT_FLOAT_EQ(tut->speed, speed) << "the crash keeps the speed and the hold pays nothing";
        EXPECT_FALSE(tut->isAnimPlaying);
        EXPECT_FALSE(tut->swipeEnabled);
        ASSERT_TRUE(RunUntil(
            [&] {
                if (tut->wayPoints == tut->wayPointsFallLeft || tut->wayPoints == tut->wayPointsFallRight) crashPose();
                return tut->wayPoints == tut->wayPointsStartLeft || tut->wayPoints == tut->wayPointsStartRight;
            },
            300))
            << "the entry again";
        EXPECT_EQ(tut->wayPoints, tut->leftToRight ? tut->wayPointsStartLeft : tut->wayPointsStartRight);
        EXPECT_NEAR(tutRider->transform().Position().x, mirrored ? -startPosition.x : startPosition.x, 0.5f);
        EXPECT_NEAR(scene->GetTime().time - crashedAt, tut->expectedFallTime, 2 * frameSeconds)
            << "crash path and wait take expectedFallTime";
        EXPECT_EQ(tut->tutorialIndex, 6) << "unchanged by the crash";
        ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable(); }, 60)) << "the next crossing";
        EXPECT_FLOAT_EQ(tut->speed, speed);
        EXPECT_EQ(ends, 0);
        EXPECT_FALSE(endPopupFail->activeSelf());
        ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
        EXPECT_FLOAT_EQ(tutBody->velocity().y, speed) << "launched from rest by the impulse alone";
    }

    // Leaving the screen and coming back forgets the crash: the entry from the start of creation.
    tutRider->SetActive(false);
    ShowTutorial();
    EXPECT_FALSE(tut->hasFallen);
    Frames(1);
    EXPECT_NEAR(tutRider->transform().Position().x, startPosition.x, 0.5f);
}

// After the steps, and in the free ride, the ride ends as finished when it can no longer reach the finish line:
// at a crash (once the crash has run its course), or when the player does nothing and flight after flight peaks
// at no more speed. Neither is the finish: no completion is reported.
TEST_F(TutorialTest, AfterTheStepsACrashOrAStallEndsTheRideAsFinished) {
    struct Case {
        bool done;  // the free ride of a done tutorial, else the free play after the steps
        bool crash;
    };
    for (Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.done ? "free ride, " : "free play, ") + (c.crash ? "crash" : "stall"));
        Build(c.done ? 1 : 0);
        ShowTutorial();
        if (!c.done) {
            ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
            ASSERT_TRUE(tap->Click());
            tut->tutorialIndex = ControllerPlayerTut::freePlayIndex;  // the steps seen
        }
        if (c.crash) {
            ASSERT_TRUE(RunUntil([&] { return tut->isPeakReached; }, 400));
            ASSERT_TRUE(RunUntil([&] { return tutRider->transform().Position().y < landingY + 2.0f; }, 400));
            tut->AnimPlay("hold");
            ASSERT_TRUE(RunUntil([&] { return tut->hasFallen; }, 60));
            const double crashedAt = scene->GetTime().time;
            ASSERT_TRUE(RunUntil([&] { return ends == 1; }, 300));
            EXPECT_NEAR(scene->GetTime().time - crashedAt, tut->expectedFallTime, 2 * frameSeconds);
        } else {
            int peaks = 0;
            bool wasPeak = false;
            ASSERT_TRUE(RunUntil(
                [&] {
                    if (tut->isPeakReached && !wasPeak) ++peaks;
                    wasPeak = tut->isPeakReached;
                    return ends == 1;
                },
                60 * 180));
            // The peak that ends it is not seen here (the end puts the rider back at once): the first peak sets
            // the mark, and the stallFlights after it gain nothing.
            EXPECT_EQ(peaks, ControllerPlayerTut::stallFlights);
        }
        EXPECT_EQ(Global::tutorial(), 1);
        EXPECT_EQ(Completions(), 0);
        EXPECT_EQ(tut->tutorialIndex, 0);
        EXPECT_EQ(Scale(), 1.0f);
        EXPECT_EQ(tutRider->transform().Position(), startPosition);
        EXPECT_FALSE(tut->IsInvoking());
        Frames(300);
        EXPECT_EQ(ends, 1);
        DestroyScene();
    }

    // Each ride counts afresh: two flights without a gain, then the screen left and opened again, and the new
    // ride still has its stallFlights to go.
    Build(1);
    ShowTutorial();
    int peaks = 0;
    bool wasPeak = false;
    auto countPeaks = [&] {
        if (tut->isPeakReached && !wasPeak) ++peaks;
        wasPeak = tut->isPeakReached;
        return peaks == ControllerPlayerTut::stallFlights;
    };
    ASSERT_TRUE(RunUntil(countPeaks, 60 * 60));
    tutRider->SetActive(false);
    ShowTutorial();
    peaks = 0;
    wasPeak = false;
    ASSERT_TRUE(RunUntil(countPeaks, 60 * 60));
    EXPECT_EQ(ends, 0) << "the mark and the count were those of the ride before";
    ASSERT_TRUE(RunUntil([&] { return ends == 1; }, 60 * 60));
    DestroyScene();

    // A player who keeps gaining speed is not stalled, however long it takes: a jump at every crossing.
    Build(1);
    ShowTutorial();
    peaks = 0;
    wasPeak = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (tut->isPeakReached && !wasPeak) ++peaks;
            wasPeak = tut->isPeakReached;
            if (tutJump->IsInteractable() && tutGauge->FillAmount() > 0.3f) tutJump->Click();
            return ends == 1 || peaks > ControllerPlayerTut::stallFlights + 2;
        },
        60 * 180));
    EXPECT_EQ(ends, 0);
}

// The screen's way out: once the steps have been seen it ends the tutorial as finished; during them it leaves
// without storing it, everything put back, and the tutorial opens again at its first step.
TEST_F(TutorialTest, TheWayOutEndsTheTutorialAsFinishedOnlyOnceTheStepsHaveBeenSeen) {
    // Frozen at the jump's step (its pointer shown) and at the tricks' step (their panel shown).
    for (int leaveAt : {2, 4}) {
        SCOPED_TRACE(leaveAt);
        Build(0);
        ShowTutorial();
        ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
        ASSERT_TRUE(tap->Click());
        ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable() && Scale() == 0.0f; }, 400));
        if (leaveAt == 4) {
            ASSERT_TRUE(tutJump->Click());
            ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 4; }, 200));
        }
        ASSERT_TRUE((leaveAt == 4 ? tut->tricksPanel : tut->jumpHighlight)->activeSelf());
        ASSERT_EQ(Scale(), 0.0f);
        tut->Leave();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Global::tutorial(), 0) << "not seen to their end";
        EXPECT_EQ(tut->tutorialIndex, 0);
        EXPECT_EQ(Scale(), 1.0f);
        for (engine::GameObject* shown : {tut->tricksPanel, tut->tricksPanelBlack, tut->highlight,
                                          tut->jumpHighlight, &tap->gameObject(),
                                          &tut->tutorialHelperText->gameObject()}) {
            EXPECT_FALSE(shown->activeSelf()) << shown->name;
        }
        tutRider->SetActive(false);
        ShowTutorial();
        Frames(1);
        EXPECT_EQ(Line(), "tut_0") << "from the first step";
        EXPECT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
        DestroyScene();
    }

    // In free play after the steps, and in the free ride.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        Build(done ? 1 : 0);
        ShowTutorial();
        Frames(10);
        if (!done) tut->tutorialIndex = ControllerPlayerTut::freePlayIndex;
        tut->Leave();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Global::tutorial(), 1);
        EXPECT_EQ(Completions(), 0);
        EXPECT_TRUE(tut->tricksPanelBlack->activeSelf()) << "the tricks strip for the free rides";
        DestroyScene();
    }
}

TEST_F(TutorialTest, ReachingTheFinishDuringATrickStopsIt) {
    Build(1);
    ShowTutorial();
    ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
    tutFinish->transform().localPosition = {0.0f, tutRider->transform().Position().y + 1.0f, 0.0f};
    tut->AnimPlay("flip");
    ASSERT_TRUE(tut->isAnimPlaying);
    ASSERT_TRUE(RunUntil([&] { return ends == 1; }, 30));
    EXPECT_FALSE(tut->isAnimPlaying);
    EXPECT_EQ(tut->RoutineCount(), 0u);
    EXPECT_FALSE(tut->IsInvoking());
    EXPECT_EQ(tutRider->transform().Position(), startPosition);
    EXPECT_EQ(tutRider->transform().localEulerAngles, (engine::Vector3{0, 0, 0})) << "the flip's tilt undone";
}

// Switching the screen off mid-step leaves no freeze, tween or pending call behind.
TEST_F(TutorialTest, LeavingTheScreenMidStepLeavesNothingBehind) {
    Build(0);
    ShowTutorial();
    Frames(60);
    tutRider->SetActive(false);
    EXPECT_FALSE(engine::Tweens::IsTweening(static_cast<const void*>(&framing->gameObject()))) << "the pan stopped";
    EXPECT_TRUE(framing->isFollowing) << "the camera frames again";
    Frames(400);
    EXPECT_EQ(tut->tutorialIndex, 0);

    Build(0);
    ShowTutorial();
    ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
    ASSERT_TRUE(tap->Click());
    ASSERT_TRUE(RunUntil([&] { return Scale() == 0.0f; }, 200));
    ASSERT_TRUE(engine::Tweens::IsTweening(static_cast<const void*>(tutGauge)));
    tutRider->SetActive(false);
    EXPECT_EQ(Scale(), 1.0f) << "the freeze ends with the screen";
    EXPECT_FALSE(engine::Tweens::IsTweening(static_cast<const void*>(tutGauge))) << "the gauge stopped";
    Frames(90);
    EXPECT_FALSE(tap->IsInteractable()) << "the real-time unlock went with it";
    EXPECT_FALSE(engine::Tweens::IsTweening(static_cast<const void*>(tutGauge)));
}

// The ramp's triggers tell every listed controller; the one switched off ignores it, in either order.
TEST_F(TutorialTest, TheRampTriggerReachesTheActiveControllerInAnyOrder) {
    for (bool tutorialFirst : {false, true}) {
        SCOPED_TRACE(tutorialFirst);
        Build(1);
        if (tutorialFirst) {
            for (PlayerTrigger* trigger : triggers) trigger->controllerPlayer = {tut, controller};
        }
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Launched(); }, 200));
        ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 600)) << "the run's landing gives the next crossing";
        EXPECT_FALSE(tutRider->activeSelf());
        EXPECT_TRUE(tut->wayPoints.empty()) << "the tutorial's controller, off, did nothing";

        rider->SetActive(false);
        ShowTutorial();
        ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
        const size_t runPath = controller->wayPoints.size();
        ASSERT_TRUE(RunUntil([&] { return tutJump->IsInteractable(); }, 600)) << "the tutorial's landing too";
        EXPECT_EQ(controller->wayPoints.size(), runPath) << "the run's controller, off, did nothing";
        DestroyScene();
    }
}

}  // namespace

namespace {

// The unlock counts real seconds, not frames: it comes in the frame that ends the second, at a phone's 60 or 30
// frames a second (whose frame times do not add up to exactly one second in single precision) as on a slow
// phone's long frames.
TEST_F(TutorialTest, TheUnlockComesAfterOneRealSecondWhateverTheFrameLength) {
    for (double step : {1.0 / 60.0, 1.0 / 30.0, 0.25, 0.125}) {
        SCOPED_TRACE(step);
        Build(0);
        ShowTutorial();
        ASSERT_TRUE(RunUntil([&] { return tut->tutorialIndex == 1; }, 400));
        ASSERT_TRUE(tap->Click());
        ASSERT_TRUE(RunUntil([&] { return Scale() == 0.0f; }, 200));
        const double frozenAt = scene->GetTime().unscaledTime;
        int frames = 0;
        while (!tutJump->IsInteractable() && frames < 100) {
            scene->Tick(step);
            ++frames;
        }
        EXPECT_NEAR(scene->GetTime().unscaledTime - frozenAt, 1.0, 1e-9);
        EXPECT_EQ(frames, static_cast<int>(1.0 / step + 0.5));
        DestroyScene();
    }
}

TEST_F(TutorialTest, OnlyTheUnlockIsCalledOnRealTime) {
    Build(0);
    ShowTutorial();
    Frames(1);
    tut->InvokeRealTime("ClickedTap", 0.0f);
    EXPECT_EQ(Count("#ControllerPlayerTut: No operation to call on real time: ClickedTap"), 1);
    Frames(5);
    EXPECT_EQ(tut->RoutineCount(), 0u);
    EXPECT_FALSE(tap->IsInteractable());
}

}  // namespace

namespace {

// Reaching the finish line's altitude exactly is enough (here the rider waits at its start during the pan).
// Left during the opening pan, the tutorial ends there: the pan's end later moves no step on and unlocks nothing.
TEST_F(TutorialTest, LeftDuringTheOpeningPanThePanMovesNothingOn) {
    Build(0);
    ShowTutorial();
    Frames(60);
    ASSERT_EQ(tut->tutorialIndex, 0);
    tut->Leave();
    EXPECT_EQ(ends, 1);
    Frames(400);  // past the pan's five seconds
    EXPECT_EQ(tut->tutorialIndex, 0);
    EXPECT_FALSE(tap->IsInteractable());
    EXPECT_EQ(Global::tutorial(), 0) << "the steps were not seen";
    // Shown again, the tap button stays locked through the new opening.
    tutRider->SetActive(false);
    ShowTutorial();
    Frames(30);
    EXPECT_TRUE(tap->gameObject().activeSelf());
    EXPECT_FALSE(tap->IsInteractable());
}

TEST_F(TutorialTest, TheFinishAltitudeItselfEndsTheRide) {
    // Also when the completion cannot be reported: the failure is logged and the ride ends all the same.
    class FailingAppEvents : public RecordingAppEvents {
    public:
        void LogAppEvent(const std::string&, std::optional<double>, const platform::AnalyticsParameters&) override {
            throw std::runtime_error("offline");
        }
    };
    for (const bool reportFails : {false, true}) {
        SCOPED_TRACE(reportFails ? "the report fails" : "reported");
        if (reportFails) platform::Services::Install(std::shared_ptr<platform::AppEvents>(std::make_shared<FailingAppEvents>()));
        Build(0);
        tutFinish->transform().localPosition = {0.0f, startPosition.y, 0.0f};
        ShowTutorial();
        Frames(2);
        EXPECT_GE(ends, 1);
        EXPECT_FLOAT_EQ(tut->sliderMe->value(), 1.0f);
        EXPECT_EQ(Count("#ControllerPlayerTut: Tutorial event not sent: offline") > 0, reportFails);
        EXPECT_EQ(Global::tutorial(), 1) << "stored as done";
        DestroyScene();
        logLines.clear();
    }
}

}  // namespace

namespace {

// The tricks both rides share, frame by frame: the poses each shows in order and the tilts of the flip, then the
// rising pose and the speed gain. A finger held still spins.
TEST_F(TutorialTest, EachTrickShowsItsFramesInOrder) {
    struct Case {
        const char* move;
        std::vector<int> poses;    // distinct poses in order, the rising pose last
        std::vector<float> tilts;  // distinct z tilts in order
        float gain;
    };
    const Case cases[] = {
        {"hold", {poseHold0, poseHold1, poseHold2, poseHold1, poseUp}, {0.0f}, 0.25f},
        {"flip", {poseFlip0, poseFlip1, poseFlip2, poseFlip1, poseFlip0, poseUp},
         {flipTilt0, flipTilt1, 0.0f, flipTilt1, flipTilt0, 0.0f}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Build(1);
        ShowTutorial();
        ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
        auto* sprite = tutRider->GetComponent<engine::SpriteRenderer>();
        const float speed = tut->speed;
        tut->AnimPlay(c.move);
        std::vector<int> seenPoses;
        std::vector<float> seenTilts;
        auto record = [&] {
            int pose = -1;
            for (int i = 0; i < poseCount; ++i) pose = sprite->sprite == poses[i] ? i : pose;
            if (seenPoses.empty() || seenPoses.back() != pose) seenPoses.push_back(pose);
            const float tilt = tutRider->transform().localEulerAngles.z;
            if (seenTilts.empty() || seenTilts.back() != tilt) seenTilts.push_back(tilt);
            EXPECT_EQ(tutRider->transform().localEulerAngles.x, 0.0f) << "tilts are about the screen axis only";
        };
        record();
        for (int i = 0; i < 50 && tut->isAnimPlaying; ++i) {
            Frames(1);
            record();
        }
        EXPECT_FALSE(tut->isAnimPlaying);
        EXPECT_FALSE(tut->isPeakReached) << "ended on the way up";
        EXPECT_EQ(seenPoses, c.poses);
        EXPECT_EQ(seenTilts, c.tilts);
        EXPECT_FLOAT_EQ(tut->speed, speed + c.gain);
        DestroyScene();
    }

    // A finger held still in the air: a spin, the rider turning about the screen axis.
    Build(1);
    ShowTutorial();
    ASSERT_TRUE(RunUntil([&] { return tut->waypointSystemBypass; }, 200));
    const float speed = tut->speed;
    FingerDown();
    ASSERT_TRUE(RunUntil([&] { return tut->isAnimPlaying; }, 30));
    Frames(10);
    const float turned = tutRider->transform().localEulerAngles.z;
    EXPECT_GT(std::fabs(turned), 20.0f) << "spinning";
    FingerUp();
    ASSERT_TRUE(RunUntil([&] { return !tut->isAnimPlaying; }, 40));
    EXPECT_FLOAT_EQ(tut->speed, speed + 0.1f);
}

}  // namespace
