// The framing camera and the target follower.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "ride/Camera1.h"
#include "ride/TargetFollow.h"

namespace {

// At this step a zoomSpeed of 1.5 closes 1.5 / 60 = 0.025 of the gap in one frame, which is the
// factor used in the expected sizes below.
constexpr double frameSeconds = 1.0 / 60.0;

// Each test gets a started scene with one object carrying both the camera and Camera1. Tests edit
// the target list or settings, step frames, then read the camera back, so a change shows only
// after a tick.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& object = scene.CreateObject("Camera");
        camera = &object.AddComponent<engine::Camera>();
        // Width is half the height at this aspect. The orthographic size is half the height, so a
        // size of 40 shows 80 units by 40.
        camera->SetAspect(0.5f);
        // Set before Camera1 joins and the scene starts, because this is the size that switching
        // Camera1 off must bring back.
        camera->orthographicSize = 40.0f;
        framing = &object.AddComponent<Camera1>();
        scene.Start();
    }
    // Targets of earlier cases stay in the scene, but only those listed in framing->targets
    // influence the view. Tests store the address of the result, so it has to outlive the call.
    engine::GameObject& Target(engine::Vector3 at) {
        engine::GameObject& target = scene.CreateObject("Target");
        target.transform().localPosition = at;
        return target;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frameSeconds);
    }
    engine::Vector3 CameraPosition() const { return camera->transform().Position(); }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    Camera1* framing = nullptr;
};

TEST_F(CameraTest, TheCameraCentresVerticallyOnTheTargetsAndStaysOnTheAxis) {
    struct Case {
        std::vector<engine::Vector3> targets;
        float centreY;
    };
    // The expected centre is the midpoint of the lowest and highest target, not the mean: heights
    // -10, 10 and 4 give 0, where the mean would be 1.33.
    const Case cases[] = {{{{0, 30, 0}}, 30},     {{{-12, 30, 0}}, 30},             {{{7, 30, 5}}, 30},
                          {{{0, 0, 0}, {3, 100, 0}}, 50}, {{{-2, -10, 0}, {2, 10, 0}, {0, 4, 0}}, 0}};
    for (const Case& c : cases) {
        framing->targets.clear();
        for (engine::Vector3 at : c.targets) framing->targets.push_back(&Target(at));
        // One frame is enough because the position jumps to the centre, while the zoom closes its
        // gap gradually.
        Frames(1);
        EXPECT_FLOAT_EQ(CameraPosition().y, c.centreY);
        EXPECT_EQ(CameraPosition().x, 0.0f);
        EXPECT_EQ(CameraPosition().z, 0.0f);
    }
}

TEST_F(CameraTest, AShakeIsAddedAfterTheFramingAndNeverChangesIt) {
    auto& shake = camera->gameObject().AddComponent<engine::CameraShake>();
    framing->shake = &shake;
    framing->targets = {&Target({0, 30, 0})};
    // With 2.5 percent of the gap closed per frame, 0.975^600 leaves about 2.5e-7 of it, so later
    // size changes could come only from the shake.
    Frames(600);  // the zoom settles
    const float size = camera->orthographicSize;
    shake.Shake(2.0f, 0.5f);
    float widest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // Read after the tick, this is the offset that frame applied. A leftover from the previous
        // frame would push the position away from 30 plus the current offset.
        const engine::Vector3 offset = shake.Offset();
        EXPECT_FLOAT_EQ(CameraPosition().x, offset.x);
        EXPECT_FLOAT_EQ(CameraPosition().y, 30.0f + offset.y);
        widest = std::max(widest, std::fabs(offset.x));
    }
    // Without this, a shake that never moved anything would pass the loop above.
    EXPECT_GT(widest, 0.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, size) << "the zoom of a still target does not move with the shake";
    // Together with the 20 frames above this makes 40, by which time the shake is over and no
    // offset may remain.
    Frames(20);
    EXPECT_EQ(CameraPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(CameraPosition().y, 30.0f);
}

TEST_F(CameraTest, TheZoomClosesTwoAndAHalfPercentOfTheGapPerFrame) {
    // From size 40 at aspect 0.5 with the first frame's margin of 8 on every side.
    struct Case {
        const char* what;
        std::vector<engine::Vector3> targets;
        float zoomSpeed;
        float size;  // after one frame
    };
    const Case cases[] = {
        // A box 16 wide: limited by its width, it fits an orthographic size of 16 / 0.5 / 2 = 16.
        {"one target at the origin", {{0, 0, 0}}, 1.5f, 40.0f + (16.0f - 40.0f) * 0.025f},
        // 20 wide, off the axis: still its width, 20 / 0.5 / 2 = 20.
        {"two targets right of the axis", {{2, 0, 0}, {6, 0, 0}}, 1.5f, 40.0f + (20.0f - 40.0f) * 0.025f},
        // 16 wide and 36 tall: its corner lies further out vertically, so its height fits, 36 / 2 = 18.
        {"a tall box", {{0, 10, 0}, {0, 30, 0}}, 1.5f, 40.0f + (18.0f - 40.0f) * 0.025f},
        // 20 wide and 56 tall, its corner (14, 48) on the view's diagonal from the centre (0, 20): its width, 20.
        {"a corner on the diagonal", {{2, 0, 0}, {6, 40, 0}}, 1.5f, 40.0f + (20.0f - 40.0f) * 0.025f},
        // A zoom speed above the frame rate closes the whole gap, no further.
        {"a zoom faster than one frame", {{0, 0, 0}}, 120.0f, 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->orthographicSize = 40.0f;
        camera->transform().SetPosition({0, 0, 0});
        framing->boundingBoxPadding = 8.0f;
        framing->zoomSpeed = c.zoomSpeed;
        framing->targets.clear();
        for (engine::Vector3 at : c.targets) framing->targets.push_back(&Target(at));
        Frames(1);
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
    }
}

// Each frame sets the margin to 9 + 0.2 * (20 + old margin): 8 gives 14.6, then 15.92. The fixed
// point solves 0.8 * m = 13, so m = 16.25, and the remaining error shrinks to a fifth per frame.
TEST_F(CameraTest, TheMarginGrowsWithTheTopEdgeAndSettlesAt16AndAQuarterForATopAt20) {
    framing->targets = {&Target({0, 20, 0})};
    Frames(1);
    EXPECT_FLOAT_EQ(framing->boundingBoxPadding, 9.0f + (20.0f + 8.0f) * 0.2f);
    Frames(200);
    EXPECT_NEAR(framing->boundingBoxPadding, 16.25f, 1e-4f);
}

TEST_F(CameraTest, SetStatePicksTheTargetsAndTheSizeLimit) {
    engine::GameObject& rider = Target({0, 0, 0});
    engine::GameObject& peak = Target({0, 400, 0});
    engine::GameObject& trainer = Target({0, 10, 0});
    framing->targetsSP = {&rider, &peak};
    framing->targetsTraining = {&trainer};
    framing->targetsSC = {&trainer, &rider};

    framing->SetState(2);
    EXPECT_EQ(framing->targets, framing->targetsSP);
    EXPECT_EQ(framing->maximumOrthographicSize, 25.0f);
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        ASSERT_LE(camera->orthographicSize, 25.0f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(camera->orthographicSize, 25.0f);

    // Any other state empties the targets and keeps the limit; the camera then stays where it is.
    framing->SetState(3);
    EXPECT_TRUE(framing->targets.empty());
    EXPECT_EQ(framing->maximumOrthographicSize, 25.0f);
    const engine::Vector3 held = CameraPosition();
    const float size = camera->orthographicSize;
    Frames(10);
    EXPECT_EQ(CameraPosition(), held);
    EXPECT_EQ(camera->orthographicSize, size);

    // Each of the other states puts the limit of creation back, whatever state came before.
    framing->SetState(0);
    EXPECT_EQ(framing->targets, framing->targetsSC);
    EXPECT_EQ(framing->maximumOrthographicSize, 50.0f);
    framing->SetState(2);
    framing->SetState(1);
    EXPECT_EQ(framing->targets, framing->targetsTraining);
    EXPECT_EQ(framing->maximumOrthographicSize, 50.0f);
}

TEST_F(CameraTest, TheLimitsAreThoseTheSceneSetBeforeCreationAndNoCameraMeansNoFraming) {
    // A framing whose scene raised the size limit before its object came on keeps that limit as its own.
    engine::GameObject& object = scene.CreateObject("WideCamera");
    object.SetActive(false);
    auto& wide = object.AddComponent<engine::Camera>();
    wide.SetAspect(0.5f);
    wide.orthographicSize = 30.0f;
    auto& wideFraming = object.AddComponent<Camera1>();
    wideFraming.maximumOrthographicSize = 80.0f;
    object.SetActive(true);
    wideFraming.SetState(2);
    EXPECT_EQ(wideFraming.maximumOrthographicSize, 40.0f);
    wideFraming.SetState(0);
    EXPECT_EQ(wideFraming.maximumOrthographicSize, 80.0f);

    // A part of the screen's height outside (0, 1) is taken as the whole screen: a size given is used as it is.
    for (float share : {0.0f, -0.25f, 1.0f, 1.5f, 0.5f}) {
        SCOPED_TRACE(share);
        wide.rect.height = share;
        wideFraming.SetOrtographicSize(20.0f);
        EXPECT_FLOAT_EQ(wide.orthographicSize, share == 0.5f ? 10.0f : 20.0f);
    }

    // Without a camera on its object there is nothing to size or move.
    engine::GameObject& bare = scene.CreateObject("NoCamera");
    auto& bareFraming = bare.AddComponent<Camera1>();
    bareFraming.targets = {&Target({0, 30, 0})};
    Frames(3);
    EXPECT_EQ(bare.transform().Position(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(bareFraming.CalculateOrthographicSize(engine::Rect{-8, 38, 16, -16}), 0.0f);
}

TEST_F(CameraTest, SwitchingTheCameraOffResetsItAndFramingCanBeSuspended) {
    framing->targets = {&Target({0, 60, 0})};
    Frames(30);
    ASSERT_GT(CameraPosition().y, 0.0f);

    // The target at height 60 is still listed, so the hand-set size and position survive five
    // frames only because following is off.
    framing->isFollowing = false;
    framing->SetOrtographicSize(33.0f);
    camera->transform().SetPosition({0, 5, 0});
    Frames(5);
    EXPECT_EQ(camera->orthographicSize, 33.0f);
    EXPECT_EQ(CameraPosition().y, 5.0f);

    framing->SetEnabled(false);
    EXPECT_EQ(CameraPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(camera->orthographicSize, 40.0f) << "the size of creation";
    EXPECT_TRUE(framing->isFollowing);
}

// The follower reaches target plus offset within one frame, without easing: (1, 2, 0) + (0, 3, -1)
// = (1, 5, -1). With no target, its own position (9, 9, 0) is left alone.
TEST_F(CameraTest, TargetFollowKeepsItsOffsetAndStandsStillWithoutATarget) {
    engine::GameObject& leader = Target({1, 2, 0});
    engine::GameObject& follower = scene.CreateObject("Follower");
    follower.transform().localPosition = {9, 9, 0};
    auto& follow = follower.AddComponent<TargetFollow>();
    Frames(3);
    EXPECT_EQ(follower.transform().Position(), (engine::Vector3{9, 9, 0}));

    follow.target = &leader;
    follow.offset = {0, 3, -1};
    Frames(1);
    EXPECT_EQ(follower.transform().Position(), (engine::Vector3{1, 5, -1}));
    leader.transform().localPosition = {-4, 20, 0};
    Frames(1);
    EXPECT_EQ(follower.transform().Position(), (engine::Vector3{-4, 23, -1}));
}

}  // namespace
