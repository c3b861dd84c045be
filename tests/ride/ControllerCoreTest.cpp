// The rider controller's shared machinery, on a controller whose run operations only record their calls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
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

constexpr double frameSeconds = 1.0 / 60.0;

class ProbeController : public ControllerPlayerBase {
public:
    std::vector<uint64_t> touchFrames;     // frames in which CheckTouch ran
    std::vector<float> holdDurations;      // touchDuration at each CheckHold
    std::vector<uint64_t> holdFrames;
    std::vector<float> peakAltitudes;
    int rampEnterings = 0;
    int rampOuts = 0;
    int fills = 0;

    void CheckTouch() override { touchFrames.push_back(time().frameCount); }
    void CheckHold() override {
        holdDurations.push_back(touchDuration);
        holdFrames.push_back(time().frameCount);
    }
    void Peak() override {
        peakAltitudes.push_back(transform().Position().y);
        isPeakReached = true;  // as a run does: one peak per jump
    }
    void RampEntering() override { ++rampEnterings; }
    void RampOut() override { ++rampOuts; }
    void DOFillAmount() override { ++fills; }
};

class ControllerCoreTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::AudioSystem::SetSilent(true);
        engine::Input::Main().Reset();
        scene = std::make_unique<engine::Scene>();
        systems = std::make_unique<engine::SimulationSystems>(*scene);
        scene->AddSystem(&engine::Input::Main());

        hub = &scene->CreateObject("Hub").AddComponent<Maintainer>();
        for (int i = 0; i < 4; ++i) {
            poses.push_back(std::make_shared<engine::Sprite>());
            poses.back()->name = "pose" + std::to_string(i);
        }
        hub->skaterOriginal = poses;

        engine::GameObject& helperObject = scene->CreateObject("Helper");
        helperObject.AddComponent<engine::Text>();
        helper = &helperObject.AddComponent<LanguageSetterText>();
        jumpButton = &scene->CreateObject("JumpButton").AddComponent<engine::Button>();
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
        probe->wayPointsReverse = Points("Reverse", {{3, 2, 0}, {0, 0, 0}, {-3, 2, 0}}, {3, 0, 1}, {-20, 0, 20});
        scene->Start();
        Frames(1);
    }

    void TearDown() override {
        scene.reset();
        systems.reset();
        engine::Input::Main().Reset();
        StateFixture::TearDown();
    }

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
        EXPECT_EQ(probe->IsInvoking(&ControllerPlayerBase::CheckTouch), c.isTap);
        Frames(30);
        if (c.isTap) {
            EXPECT_EQ(probe->touchFrames, std::vector<uint64_t>{released + 12});  // 0.2 s at 60 frames a second
        } else {
            EXPECT_TRUE(probe->touchFrames.empty());
        }
        EXPECT_EQ(probe->touchDuration, 0.0f) << "no finger down: the duration starts over";
    }
}

TEST_F(ControllerCoreTest, AFingerHeldStillCallsCheckHoldInEveryFrameAfterTheHoldThreshold) {
    Fingers().TouchDown(0, {100, 100});
    Frames(60);
    Fingers().TouchUp(0, {100, 100});
    Frames(2);
    ASSERT_FALSE(probe->holdFrames.empty());
    EXPECT_GT(probe->holdDurations.front(), probe->holdThreshold);
    EXPECT_LE(probe->holdDurations.front(), probe->holdThreshold + 1.0f / 60.0f + 1e-4f);
    for (size_t i = 1; i < probe->holdFrames.size(); ++i) {
        EXPECT_EQ(probe->holdFrames[i], probe->holdFrames[i - 1] + 1) << "every frame of the hold";
    }
    EXPECT_GE(probe->holdFrames.size(), 44u);  // about 0.75 s of the 1 s hold
    EXPECT_TRUE(probe->touchFrames.empty()) << "a hold that ends schedules no tap";

    // A finger that keeps moving is neither a tap nor a hold.
    probe->holdFrames.clear();
    Fingers().TouchDown(0, {100, 100});
    for (int i = 1; i <= 40; ++i) {
        Fingers().TouchMove(0, {100.0f + static_cast<float>(i) * 3.0f, 100});
        Frames(1);
    }
    Fingers().TouchUp(0, {220, 100});
    Frames(30);
    EXPECT_TRUE(probe->holdFrames.empty());
    EXPECT_TRUE(probe->touchFrames.empty());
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
        probe->RigidbodyState(c.inTheAir);
        body->SetVelocity({0, 0});
        if (c.inTheAir) {
            probe->transform().SetPosition({0, 0, 0});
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
}

TEST_F(ControllerCoreTest, ChangeWayLoadsTheOtherCrossingAndTwiceRestoresTheDirection) {
    const std::vector<Waypoint*> walkedReverse(probe->wayPointsReverse.rbegin(), probe->wayPointsReverse.rend());
    probe->leftToRight = false;
    probe->ChangeWay();
    EXPECT_TRUE(probe->leftToRight);
    EXPECT_EQ(probe->wayPoints, walkedReverse) << "the reverse list is walked last to first";
    EXPECT_EQ(probe->currentWaypoint, walkedReverse[0]);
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
    for (Case c : {Case{true, 0, 1, 1}, Case{true, 1, 0, 0}, Case{true, 2, 0, 0}, Case{false, 0, 0, 0},
                   Case{false, 1, 1, 0}, Case{false, 2, 0, 0}}) {
        SCOPED_TRACE(std::string(c.isLocalPlayer ? "local " : "remote ") + tagged[c.tag]->gameObject().tag);
        probe->rampEnterings = second.rampEnterings = 0;
        trigger.isLocalPlayer = c.isLocalPlayer;
        rampObject.SendTriggerEnter(*tagged[c.tag]);
        EXPECT_EQ(probe->rampEnterings, c.first);
        EXPECT_EQ(second.rampEnterings, c.second);
    }

    // An empty controller list is nothing to notify.
    trigger.controllerPlayer.clear();
    trigger.isLocalPlayer = false;
    rampObject.SendTriggerEnter(*tagged[1]);
}

}  // namespace
