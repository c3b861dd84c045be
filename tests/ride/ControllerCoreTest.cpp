// The rider controller's shared machinery, on a controller whose run operations only record their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SimulationSystems.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerBase.h"
#include "ride/PlayerTrigger.h"
#include "ride/Waypoint.h"
#include "state/StateFixture.h"

namespace {

// Tests the machinery that riders share through ControllerPlayerBase: telling taps from holds,
// finding the top of a jump, walking the waypoint lists, timing the ramp, tricks and the fill
// gauge, and also the PlayerTrigger that notifies controllers. A fixture builds a scene with a
// hub, a helper text, a button and one rider, whose probe subclass records the calls it overrides.
// The tests set the probe's fields or inject finger events, advance the scene by fixed ticks and
// read the records back. Time therefore follows the ticks given and not a clock: 12 frames of 1/60
// s are 0.2 s. The input object is shared by the whole process and outlives each scene, so the
// fixture resets it before and after a test.
constexpr double frameSeconds = 1.0 / 60.0;

// Replaces the run operations with recorders, so a test sees when the base class calls them
// without a real run behind it. The two switches let a test send a hold or a gauge request on to
// the base version after it has been recorded. Records pile up until a test clears them, which
// matters where several cases share one probe.
class ProbeController : public ControllerPlayerBase {
public:
    std::vector<uint64_t> touchFrames;     // frames in which CheckTouch ran
    std::vector<float> holdDurations;      // touchDuration at each CheckHold
    std::vector<uint64_t> holdFrames;
    std::vector<float> peakAltitudes;
    int rampEnterings = 0;
    int rampOuts = 0;
    int fills = 0;
    bool holdsSpin = false;  // a hold goes on to the shared CheckHold
    // While this is false, a gauge request is only counted, so the ramp test can check the request
    // without any gauge images.
    bool runsGauge = false;  // DOFillAmount goes on to the shared gauge

    using ControllerPlayerBase::StopGauge;
    using ControllerPlayerBase::TakeJump;

    void CheckTouch() override { touchFrames.push_back(time().frameCount); }
    // Records before forwarding, so the duration and frame are those the base class saw at the
    // call, whatever the shared CheckHold changes afterwards.
    void CheckHold() override {
        holdDurations.push_back(touchDuration);
        holdFrames.push_back(time().frameCount);
        if (holdsSpin) ControllerPlayerBase::CheckHold();
    }
    void SetSpeed(float value) override { speed = value; }
    void Peak() override {
        peakAltitudes.push_back(transform().Position().y);
        isPeakReached = true;  // as a run does: one peak per jump
    }
    void RampEntering() override { ++rampEnterings; }
    void RampOut() override { ++rampOuts; }
    void DOFillAmount() override {
        ++fills;
        if (runsGauge) ControllerPlayerBase::DOFillAmount();
    }
};

// Each test gets a fresh scene in which the rider starts with poses[0], a disabled jump button and
// two crossing lists of three points. The raw pointers refer to components of that scene and are
// of no use once TearDown has destroyed it.
class ControllerCoreTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::AudioSystem::SetSilent(true);
        engine::Input::Main().Reset();
        scene = std::make_unique<engine::Scene>();
        systems = std::make_unique<engine::SimulationSystems>(*scene);
        // With the input registered as a system of the scene, a tick also advances the injected
        // finger events. A test therefore injects first and ticks afterwards.
        scene->AddSystem(&engine::Input::Main());

        hub = &scene->CreateObject("Hub").AddComponent<Maintainer>();
        for (int i = 0; i < 4; ++i) {
            poses.push_back(std::make_shared<engine::Sprite>());
            poses.back()->name = "pose" + std::to_string(i);
        }
        // The sprite sets hold four poses, indices 0 to 3. A waypoint index such as 99 is
        // therefore out of range, and index 0 on a waypoint means that the sprite is kept.
        hub->skaterOriginal = poses;

        engine::GameObject& helperObject = scene->CreateObject("Helper");
        helperObject.AddComponent<engine::Text>();
        helper = &helperObject.AddComponent<LanguageSetterText>();
        jumpButton = &scene->CreateObject("JumpButton").AddComponent<engine::Button>();
        // Starts disabled so that the ramp test can tell that RampIn enabled it.
        jumpButton->SetInteractable(false);

        engine::GameObject& riderObject = scene->CreateObject("Rider");
        sprite = &riderObject.AddComponent<engine::SpriteRenderer>();
        sprite->sprite = poses[0];
        body = &riderObject.AddComponent<engine::Rigidbody2D>();
        riderObject.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
        probe = &riderObject.AddComponent<ProbeController>();
        probe->skaterSprite = sprite;
        probe->helperText = helper;
        probe->jumpButton = jumpButton;
        // Crossing lists of three points each; the reverse one is walked last to first.
        probe->wayPointsNormal = Points("Normal", {{3, 2, 0}, {0, 0, 0}, {-3, 2, 0}}, {1, 0, 2}, {10, 0, -10});
        // Since this list is walked backwards, its last entry applies first: the crossing begins
        // with sprite 1 and tilt 20 and ends with sprite 3 and tilt -20. The differing values let
        // a test see which end was used.
        probe->wayPointsReverse = Points("Reverse", {{3, 2, 0}, {0, 0, 0}, {-3, 2, 0}}, {3, 0, 1}, {-20, 0, 20});
        scene->Start();
        Frames(1);
    }

    void TearDown() override {
        // The scene goes before the systems built on it. Left to the members' own destruction,
        // which runs in reverse order of declaration, the systems would go first.
        scene.reset();
        systems.reset();
        engine::Input::Main().Reset();
        StateFixture::TearDown();
    }

    // Builds one waypoint object per position and returns them in the order given. The three lists
    // run in parallel and are indexed without a check, so sprites and tilts need at least as many
    // entries as there are positions.
    std::vector<Waypoint*> Points(const std::string& name, std::vector<engine::Vector3> at, std::vector<int> sprites,
                                  std::vector<float> tilts) {
        std::vector<Waypoint*> list;
        for (size_t i = 0; i < at.size(); ++i) {
            engine::GameObject& object = scene->CreateObject(name + std::to_string(i));
            object.transform().localPosition = at[i];
            auto& point = object.AddComponent<Waypoint>();
            point.spriteIndex = sprites[i];
            point.rotZ = tilts[i];
            list.push_back(&point);
        }
        return list;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Tick(frameSeconds);
    }
    uint64_t Frame() const { return scene->GetTime().frameCount; }
    // Returns a new injector at each call, yet a finger put down through one can be lifted through
    // the next, because they work on the same Input::Main().
    engine::InputInjector Fingers() { return engine::InputInjector(engine::Input::Main()); }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::SimulationSystems> systems;
    Maintainer* hub = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> poses;
    LanguageSetterText* helper = nullptr;
    engine::Button* jumpButton = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Rigidbody2D* body = nullptr;
    ProbeController* probe = nullptr;
};

TEST_F(ControllerCoreTest, ATouchShorterThanTheHoldThresholdIsEvaluatedTwoTenthsAfterItEnds) {
    struct Case {
        // With the release frame counted, 13 held frames make 14/60 = 0.233 s, under the threshold
        // of 0.25 s, and 16 make 17/60 = 0.283 s, over it. 14 held frames would land on 0.25 s
        // itself, where rounding of the summed frame times could decide; that boundary is tested
        // further down with ticks that add up exactly.
        int heldFrames;  // frames between the finger's down and up events
        bool isTap;
    };
    // The touch lasts one frame more than it is held: the frame of its release still counts it.
    for (Case c : {Case{5, true}, Case{13, true}, Case{16, false}, Case{18, false}}) {
        SCOPED_TRACE(c.heldFrames);
        probe->touchFrames.clear();
        Fingers().TouchDown(0, {100, 100});
        Frames(c.heldFrames);
        Fingers().TouchUp(0, {100, 100});
        Frames(1);
        const uint64_t released = Frame() - 1;  // frameCount is bumped at the end of a tick
        // The release frame only schedules the evaluation, so it is still pending here for a tap.
        // The 30 frames that follow are more than the 12 it needs, which also shows that it runs
        // just once.
        EXPECT_EQ(probe->IsInvoking(&ControllerPlayerBase::CheckTouch), c.isTap);
        Frames(30);
        if (c.isTap) {
            EXPECT_EQ(probe->touchFrames, std::vector<uint64_t>{released + 12});  // 0.2 s at 60 frames a second
        } else {
            EXPECT_TRUE(probe->touchFrames.empty());
        }
        EXPECT_EQ(probe->touchDuration, 0.0f) << "no finger down: the duration starts over";
    }

    // A touch of exactly holdThreshold (two frames of 1/8 s) is neither: ended, no tap; still, no hold yet.
    constexpr double eighth = 0.125;
    probe->touchFrames.clear();
    probe->holdFrames.clear();
    Fingers().TouchDown(0, {100, 100});
    // 0.125 has an exact binary form, so two ticks add up to 0.25 with no rounding. A tap needs
    // less than the threshold and a hold needs more, so a touch of exactly this length is neither.
    scene->Tick(eighth);
    Fingers().TouchUp(0, {100, 100});
    scene->Tick(eighth);
    EXPECT_FALSE(probe->IsInvoking(&ControllerPlayerBase::CheckTouch)) << "ended at 0.25 s";
    scene->Tick(eighth);  // no finger: the duration starts over
    Fingers().TouchDown(0, {100, 100});
    scene->Tick(eighth);
    scene->Tick(eighth);
    EXPECT_TRUE(probe->holdFrames.empty()) << "still at 0.25 s";
    scene->Tick(eighth);
    EXPECT_EQ(probe->holdFrames.size(), 1u) << "still at 0.375 s";
    Fingers().TouchUp(0, {100, 100});
    scene->Tick(eighth);
    Frames(30);
    EXPECT_TRUE(probe->touchFrames.empty());
}

TEST_F(ControllerCoreTest, AFingerHeldStillCallsCheckHoldInEveryFrameAfterTheHoldThreshold) {
    Fingers().TouchDown(0, {100, 100});
    Frames(60);
    Fingers().TouchUp(0, {100, 100});
    Frames(2);
    ASSERT_FALSE(probe->holdFrames.empty());
    EXPECT_GT(probe->holdDurations.front(), probe->holdThreshold);
    // The first hold call comes in the first frame past the threshold, so its duration can exceed
    // 0.25 s by one frame at most; the last term allows for rounding in the sum.
    EXPECT_LE(probe->holdDurations.front(), probe->holdThreshold + 1.0f / 60.0f + 1e-4f);
    for (size_t i = 1; i < probe->holdFrames.size(); ++i) {
        EXPECT_EQ(probe->holdFrames[i], probe->holdFrames[i - 1] + 1) << "every frame of the hold";
    }
    // Fifteen of the 60 frames pass before the duration exceeds 0.25 s, which leaves 45. Asking
    // for 44 leaves room for one frame of rounding.
    EXPECT_GE(probe->holdFrames.size(), 44u);  // about 0.75 s of the 1 s hold
    EXPECT_TRUE(probe->touchFrames.empty()) << "a hold that ends schedules no tap";

    // A finger that keeps moving is neither a tap nor a hold.
    probe->holdFrames.clear();
    Fingers().TouchDown(0, {100, 100});
    for (int i = 1; i <= 40; ++i) {
        // Three pixels in each frame keep the finger from counting as still, so CheckHold does not
        // run. The touch also lasts about 0.68 s, well past the threshold, so its end is no tap
        // either.
        Fingers().TouchMove(0, {100.0f + static_cast<float>(i) * 3.0f, 100});
        Frames(1);
    }
    Fingers().TouchUp(0, {220, 100});
    Frames(30);
    EXPECT_TRUE(probe->holdFrames.empty());
    EXPECT_TRUE(probe->touchFrames.empty());
}

TEST_F(ControllerCoreTest, AFingerHeldStillSpinsOneWayOrTheOtherByEachDraw) {
    // Each spin draws 0 or 1 from the scene's randomness when it starts: 0 turns clockwise ("spin_reverse",
    // -360 degrees), 1 counter-clockwise ("spin", +360). A copy of the generator predicts the draws.
    probe->holdsSpin = true;
    probe->swipeEnabled = true;
    // This must be a copy, taken before the first spin: drawing from the probe's own generator
    // would use up the values the spins are about to take. The prediction also relies on nothing
    // else drawing from that generator during the 300 frames.
    engine::Random draws = probe->random();
    Fingers().TouchDown(0, {100, 100});
    std::vector<bool> turned, drawn;  // counter-clockwise, seen 3 frames into each spin / predicted
    int started = -1;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        // A spin is noticed at the first frame that ends with isAnimPlaying set, and one predicted
        // value is drawn for it. The reset to -1 below makes sure that a spin lasting many frames
        // is counted once.
        if (probe->isAnimPlaying && started < 0) {
            started = i;
            drawn.push_back(draws.Range(0, 2) == 1);
        }
        // Three frames in, the rider has turned far enough for the sign to tell the direction:
        // above zero is counter-clockwise, below zero clockwise.
        if (started >= 0 && i == started + 3) turned.push_back(probe->transform().localEulerAngles.z > 0.0f);
        if (!probe->isAnimPlaying) started = -1;
    }
    Fingers().TouchUp(0, {100, 100});
    ASSERT_GE(drawn.size(), 10u);
    // The loop may end less than three frames into the last spin, which then has a prediction but
    // no observation. Only as many predictions as there are observations are compared.
    EXPECT_EQ(turned, std::vector<bool>(drawn.begin(), drawn.begin() + static_cast<long>(turned.size())));
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), true), 0) << "both ways in this sequence";
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), false), 0);
}

TEST_F(ControllerCoreTest, PeakIsDetectedOnlyInTheAirAndAtAltitudeThreeOrMore) {
    struct Case {
        bool inTheAir;
        float peakAltitude;  // of the launch from altitude 0; the altitude held when not in the air
        bool detected;
    };
    for (Case c : {Case{true, 2.9f, false}, Case{true, 10.0f, true}, Case{false, 10.0f, false}}) {
        SCOPED_TRACE(c.peakAltitude);
        probe->peakAltitudes.clear();
        probe->isPeakReached = false;
        // The body's state is set before the launch, since only the dynamic, simulated body of
        // RigidbodyState(true) is to answer the impulse.
        probe->RigidbodyState(c.inTheAir);
        body->SetVelocity({0, 0});
        if (c.inTheAir) {
            probe->transform().SetPosition({0, 0, 0});
            // The launch speed for a peak of h is sqrt(2 * g * h), here with gravity 10 and a mass
            // of 1. For h = 10 that is 14.14, which reaches the top after 1.41 s or about 85
            // frames, well within the 150 that follow.
            body->AddForce({0, std::sqrt(2.0f * 10.0f * c.peakAltitude)}, engine::ForceMode2D::Impulse);
        } else {
            probe->transform().SetPosition({0, c.peakAltitude, 0});
        }
        Frames(150);
        if (c.detected) {
            ASSERT_EQ(probe->peakAltitudes.size(), 1u);
            EXPECT_NEAR(probe->peakAltitudes[0], c.peakAltitude, 0.15f);
        } else {
            EXPECT_TRUE(probe->peakAltitudes.empty());
        }
    }

    // The thresholds themselves, on a body that keeps its vertical speed (no gravity): a vertical speed of at
    // most 0.01 at an altitude of at least 3.0 is the top.
    struct Edge {
        float altitude;
        float velocityY;
        bool detected;
    };
    body->SetGravityScale(0.0f);
    for (Edge e : {Edge{10.0f, 0.01f, true}, Edge{10.0f, 0.015f, false}, Edge{3.0f, 0.0f, true},
                   Edge{2.99f, 0.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << e.altitude << " at " << e.velocityY);
        probe->peakAltitudes.clear();
        // The probe sets this flag at a peak, and a peak is reported once per jump. Without
        // clearing it, the edge at altitude 3.0 would find it still set from an earlier detection
        // and go unreported.
        probe->isPeakReached = false;
        probe->RigidbodyState(true);
        probe->transform().SetPosition({0, e.altitude, 0});
        body->SetVelocity({0, e.velocityY});
        Frames(3);
        EXPECT_EQ(probe->peakAltitudes.size(), e.detected ? 1u : 0u);
    }
}

TEST_F(ControllerCoreTest, ChangeWayLoadsTheOtherCrossingAndTwiceRestoresTheDirection) {
    const std::vector<Waypoint*> walkedReverse(probe->wayPointsReverse.rbegin(), probe->wayPointsReverse.rend());
    // ChangeWay flips the direction first and then loads the list that belongs to it, so starting
    // from false gives left to right and the reverse list.
    probe->leftToRight = false;
    probe->ChangeWay();
    EXPECT_TRUE(probe->leftToRight);
    EXPECT_EQ(probe->wayPoints, walkedReverse) << "the reverse list is walked last to first";
    EXPECT_EQ(probe->currentWaypoint, walkedReverse[0]);
    // The first point walked is the last of the reverse list, which gives tilt 20 and sprite 1;
    // the -180 about y turns the rider to face the other way.
    EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, -180, 20}));
    EXPECT_EQ(sprite->sprite, poses[1]);

    probe->ChangeWay();
    EXPECT_FALSE(probe->leftToRight);
    EXPECT_EQ(probe->wayPoints, probe->wayPointsNormal);
    EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, 0, 10}));
    probe->ChangeWay();
    probe->ChangeWay();
    EXPECT_FALSE(probe->leftToRight);
    EXPECT_EQ(probe->wayPoints, probe->wayPointsNormal);
}

TEST_F(ControllerCoreTest, CheckWaypointAppliesThePoseAndRefusesWhatItCannotShow) {
    probe->leftToRight = true;
    probe->ChangeWay();  // the normal list, facing 0
    sprite->sprite = poses[3];

    probe->CheckWaypoint(1);  // sprite index 0: keeps the sprite, takes the tilt
    EXPECT_EQ(sprite->sprite, poses[3]);
    EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(probe->currentWaypoint, probe->wayPointsNormal[1]);

    // One index before the list and one past its three points: both are refused and leave the
    // waypoint and the tilt as they were.
    for (int outside : {-1, 3}) {
        probe->CheckWaypoint(outside);
        EXPECT_EQ(probe->currentWaypoint, probe->wayPointsNormal[1]) << outside;
        EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, 0, 0})) << outside;
    }

    // A pose the hub's sprite sets do not have: logged, the sprite stays, the tilt is still taken.
    probe->wayPointsNormal[2]->spriteIndex = 99;
    probe->CheckWaypoint(2);
    EXPECT_EQ(sprite->sprite, poses[3]);
    EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, 0, -10}));
    bool logged = false;
    for (const LogLine& line : logLines) {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test
        // and the rest of the message may vary.
        logged = logged || (line.level == engine::LogLevel::Error &&
                            line.text.rfind("#ControllerPlayerBase: Waypoint pose refused", 0) == 0);
    }
    EXPECT_TRUE(logged);
}

TEST_F(ControllerCoreTest, RigidbodyStateSwitchesBetweenPhysicsAndPathMotion) {
    struct Case {
        bool willOpen;
        engine::RigidbodyType2D type;
        engine::RigidbodyConstraints2D constraints;
    };
    for (Case c : {Case{true, engine::RigidbodyType2D::Dynamic, engine::RigidbodyConstraints2D::FreezePositionX},
                   Case{false, engine::RigidbodyType2D::Kinematic, engine::RigidbodyConstraints2D::None}}) {
        probe->RigidbodyState(c.willOpen);
        EXPECT_EQ(probe->waypointSystemBypass, c.willOpen);
        EXPECT_EQ(body->bodyType(), c.type);
        EXPECT_EQ(body->constraints(), c.constraints);
        EXPECT_EQ(body->simulated(), c.willOpen);
    }
}

TEST_F(ControllerCoreTest, AnimRampRidesTheCrossingInLengthOverSpeedAndRampInOpensTheJump) {
    probe->leftToRight = false;
    probe->ChangeWay();  // left to right, along the reverse list
    probe->transform().SetPosition(probe->wayPoints[0]->transform().Position());
    probe->speed = 12.0f;
    probe->AnimRamp();
    probe->RampIn();
    EXPECT_NEAR(probe->expectedRampTime, 1130.66f, 0.01f);  // milliseconds
    EXPECT_EQ(helper->key, "jump");
    EXPECT_TRUE(jumpButton->interactable);
    EXPECT_FALSE(probe->swipeEnabled);
    EXPECT_EQ(probe->fills, 1);

    // 1.13066 s: the 68th frame reaches the end of the path.
    Frames(67);
    EXPECT_EQ(probe->rampOuts, 0);
    Frames(1);
    EXPECT_EQ(probe->rampOuts, 1);
    EXPECT_EQ(probe->transform().Position(), probe->wayPoints.back()->transform().Position());
    EXPECT_EQ(probe->currentWaypoint, probe->wayPoints.back());
    EXPECT_EQ(probe->transform().localEulerAngles, (engine::Vector3{0, -180, -20}));
    EXPECT_EQ(sprite->sprite, poses[3]);
}

TEST_F(ControllerCoreTest, ATrickWhosePosesCannotBeShownStillRunsItsCourse) {
    // This hub's pose tables are empty: every pose of a hold is refused and logged, and the sprite stays. A
    // rider without a hub or without a sprite renderer shows nothing and logs nothing.
    struct Case {
        const char* what;
        bool hub, renderer;
        int refusals;
    };
    for (Case c : {Case{"poses refused", true, true, 5}, Case{"no hub", false, true, 0},
                   Case{"no renderer", true, false, 0}}) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        probe->maintainer = c.hub ? hub : nullptr;
        probe->skaterSprite = c.renderer ? sprite : nullptr;
        // Starts from a pose other than index 0, so that the hub's rising pose can be told from a
        // sprite that was never touched.
        sprite->sprite = poses[1];
        probe->speed = 16.0f;
        probe->AnimPlay("hold");
        EXPECT_TRUE(probe->isAnimPlaying);
        // The hold lasts 0.7 s, which is 42 frames. The checks fall at 41 and 43 frames, so
        // rounding at the 42nd cannot decide them.
        Frames(41);
        EXPECT_TRUE(probe->isAnimPlaying);
        Frames(2);
        EXPECT_FALSE(probe->isAnimPlaying) << "0.7 s";
        EXPECT_EQ(sprite->sprite, c.hub && c.renderer ? poses[0] : poses[1]) << "the hub's rising pose, index 0";
        int refused = 0;
        for (const LogLine& line : logLines) {
            refused += line.level == engine::LogLevel::Error &&
                       line.text.rfind("#ControllerPlayerBase: Pose refused", 0) == 0;
        }
        // The hold gains 0.25, from 16 to 16.25, and the jump then adds the hub's multiplier on
        // top. The case without a renderer gains too, since the speed does not depend on what can
        // be shown.
        EXPECT_EQ(refused, c.refusals);
        // The speed gains are the hub's: none without one.
        EXPECT_FLOAT_EQ(probe->speed, c.hub ? 16.25f : 16.0f);
        probe->TakeJump(1.0f);
        EXPECT_FLOAT_EQ(probe->speed, c.hub ? 16.25f + hub->speedJumpMultiplier : 16.0f);
        Frames(10);  // the safety reset
    }
    // Without a hub a flip has no tilts either; spins and flips gain nothing.
    for (const char* move : {"spin", "flip"}) {
        SCOPED_TRACE(move);
        probe->maintainer = nullptr;
        probe->speed = 16.0f;
        probe->AnimPlay(move);
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            if (std::string(move) == "flip") {
                EXPECT_EQ(probe->transform().localEulerAngles.z, 0.0f) << i;
            }
        }
        EXPECT_FALSE(probe->isAnimPlaying);
        EXPECT_FLOAT_EQ(probe->speed, 16.0f);
    }
}

TEST_F(ControllerCoreTest, TheGaugeFillsOverTheFirstHalfSinksOverTheSecondAndThenFillsAgain) {
    engine::GameObject& gauges = scene->CreateObject("Gauges");
    engine::Image& first = gauges.AddComponent<engine::Image>();
    engine::GameObject& secondObject = scene->CreateObject("Gauge2");
    engine::Image& second = secondObject.AddComponent<engine::Image>();
    // A half-full start makes the zero read after DOFillAmount proof that it empties both images
    // itself.
    first.SetFillAmount(0.5f);
    second.SetFillAmount(0.5f);
    probe->jumpSlider1 = &first;
    probe->jumpSlider2 = &second;
    probe->runsGauge = true;
    probe->expectedRampTime = 1000.0f;  // a crossing of 1 s: halves of 30 frames
    probe->DOFillAmount();
    EXPECT_EQ(first.FillAmount(), 0.0f) << "from empty";
    EXPECT_EQ(second.FillAmount(), 0.0f);
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        Frames(1);
        SCOPED_TRACE(i);
        const float fill = first.FillAmount();
        EXPECT_EQ(second.FillAmount(), fill) << "both images show the same fill";
        // The bounds follow from the halves: up to frame 30 the fill rises to 1, up to frame 60 it
        // sinks to gaugeLowFill and not to zero, and by frame 90 it is full again and stays there.
        if (i <= 30 || i > 60) {
            EXPECT_GE(fill, last) << "up";
        } else {
            EXPECT_LE(fill, last) << "down";
        }
        if (i == 30 || i >= 90) {
            EXPECT_FLOAT_EQ(fill, 1.0f);
        } else if (i == 60) {
            EXPECT_FLOAT_EQ(fill, ControllerPlayerBase::gaugeLowFill);
        }
        last = fill;
    }

    // Stopped: the fill stays where it was, or empties.
    probe->DOFillAmount();
    // Ten frames are a third of the first half, so the gauge is stopped while partly filled and a
    // frozen fill differs from both an empty and a full one.
    Frames(10);
    probe->StopGauge(false);
    const float stopped = first.FillAmount();
    EXPECT_GT(stopped, 0.0f);
    Frames(10);
    EXPECT_EQ(first.FillAmount(), stopped);
    EXPECT_EQ(second.FillAmount(), stopped);
    // Emptying works on a gauge that has already been stopped, too.
    probe->StopGauge(true);
    EXPECT_EQ(first.FillAmount(), 0.0f);
    EXPECT_EQ(second.FillAmount(), 0.0f);
}

TEST_F(ControllerCoreTest, PlayerTriggerNotifiesByTheEnteringCollidersTag) {
    engine::GameObject& secondObject = scene->CreateObject("SecondRider");
    auto& second = secondObject.AddComponent<ProbeController>();
    engine::GameObject& rampObject = scene->CreateObject("RampTrigger");
    auto& trigger = rampObject.AddComponent<PlayerTrigger>();
    trigger.controllerPlayer = {probe, &second};
    std::vector<engine::CircleCollider2D*> tagged;
    for (const char* tag : {"Player1", "Player2", "Untagged"}) {
        engine::GameObject& other = scene->CreateObject(tag);
        other.tag = tag;
        tagged.push_back(&other.AddComponent<engine::CircleCollider2D>());
    }
    Frames(1);

    struct Case {
        bool isLocalPlayer;
        int tag;  // index into tagged
        int first, second;
    };
    // For a local rider the tag Player1 notifies both controllers in the list. For a remote one it
    // takes Player2, and only the first controller hears of it. Any other pairing here notifies
    // nobody.
    for (Case c : {Case{true, 0, 1, 1}, Case{true, 1, 0, 0}, Case{true, 2, 0, 0}, Case{false, 0, 0, 0},
                   Case{false, 1, 1, 0}, Case{false, 2, 0, 0}}) {
        SCOPED_TRACE(std::string(c.isLocalPlayer ? "local " : "remote ") + tagged[c.tag]->gameObject().tag);
        probe->rampEnterings = second.rampEnterings = 0;
        trigger.isLocalPlayer = c.isLocalPlayer;
        // The event is sent straight to the trigger's object, so no bodies have to overlap and the
        // result depends on the tag and the flag alone.
        rampObject.SendTriggerEnter(*tagged[c.tag]);
        EXPECT_EQ(probe->rampEnterings, c.first);
        EXPECT_EQ(second.rampEnterings, c.second);
    }

    // Empty places in the list are skipped; for a remote rider only the first place counts.
    struct Gap {
        bool isLocalPlayer;
        int tag;
        std::vector<ControllerPlayerBase*> list;
        int first, second;
    };
    // In the last case the first place is empty for a remote rider: the second controller does not
    // step in for it, so neither count rises.
    const Gap gaps[] = {{true, 0, {nullptr, probe}, 1, 0},
                        {false, 1, {probe, nullptr}, 1, 0},
                        {false, 1, {nullptr, &second}, 0, 0}};
    for (const Gap& g : gaps) {
        SCOPED_TRACE(std::string(g.isLocalPlayer ? "local " : "remote ") + (g.list[0] ? "first" : "gap first"));
        probe->rampEnterings = second.rampEnterings = 0;
        trigger.controllerPlayer = g.list;
        trigger.isLocalPlayer = g.isLocalPlayer;
        rampObject.SendTriggerEnter(*tagged[g.tag]);
        EXPECT_EQ(probe->rampEnterings, g.first);
        EXPECT_EQ(second.rampEnterings, g.second);
    }

    // An empty controller list (its storage let go) is nothing to notify.
    probe->rampEnterings = 0;
    trigger.controllerPlayer = std::vector<ControllerPlayerBase*>();
    for (bool local : {true, false}) {
        trigger.isLocalPlayer = local;
        // Each pass uses the tag that would notify a filled list, Player1 for local and Player2
        // for remote, so the lookup gets past the tag and meets the empty list.
        rampObject.SendTriggerEnter(*tagged[local ? 0 : 1]);
    }
    EXPECT_EQ(probe->rampEnterings, 0);
}

}  // namespace
