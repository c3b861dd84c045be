/*
 * Checks animation curves as plain functions of time, then clips played by a component in a
 * running scene. The curve tests compare Evaluate with values worked out by hand. The fixture
 * binds three one-second clips to one menu object, and each frame ticked carries time through the
 * player into the clip's tracks, which write the position, colour and opacity the tests read back.
 * The player's own clip begins on scene.Start(), so whatever must hold from the first sample is
 * set before that call.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/AnimationClip.h"
#include "engine/AnimationCurve.h"
#include "engine/AnimationPlayer.h"
#include "engine/AnimationSystem.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEndsOutside) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; AnimationCurve curve; float t; float value; };
    // The fourth number of a key is the tangent leaving it, and an infinite one turns the segment
    // into a step. Linear gives 0.5 / 2 x 10 = 2.5; ease in-out gives 3t² - 2t³, at a quarter
    // 0.1875 - 0.03125 = 0.15625.
    const Case cases[] = {
        {"linear inside", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
        {"before the first key", AnimationCurve::Linear(0, 0, 2, 10), -1.0f, 0.0f},
        {"after the last key", AnimationCurve::Linear(0, 0, 2, 10), 3.0f, 10.0f},
        {"ease in-out at a quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out halfway", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // h10(0.5) x dt x 2 + h01(0.5) x 1 = 0.125 x 2 + 0.5
        {"steep start, flat end", AnimationCurve{{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
        // dt scales the tangents: the same shape over 2 s
        {"steep start over two seconds", AnimationCurve{{0, 0, 0, 1}, {2, 1, 0, 0}}, 1.0f, 0.75f},
        {"a step holds the left value", AnimationCurve{{0, 0, 0, inf}, {1, 1, 0, 0}}, 0.99f, 0.0f},
        {"on a key", AnimationCurve{{0, 0}, {1, 4}, {2, 1}}, 1.0f, 4.0f},
        {"empty", AnimationCurve{}, 0.3f, 0.0f},
        {"one key", AnimationCurve{{5, 7}}, 0.0f, 7.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.value, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, KeysStayInTimeOrderAndLinearTangentsMakeAPolyline) {
    AnimationCurve curve;
    curve.AddKey(2.0f, 0.0f);
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(1.0f, 3.0f);
    curve.AddKey(1.0f, 1.0f);  // replaces the key at 1
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve.keys()[1].value, 1.0f);
    // The slopes become 1 up to the key at 1 and -1 after it, so both midpoints give 0.5. Had the
    // first value at 1 survived, they would give 1.5.
    curve.SetLinearTangents();
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-6f);
    EXPECT_EQ(curve.StartTime(), 0.0f);
    EXPECT_EQ(curve.EndTime(), 2.0f);
}

TEST(AnimationCurveTest, APrizeWheelCurveTurnsFromRestToTheFinalAngle) {
    const AnimationCurve wheel = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const float angle = 1500.0f;
    // Below the first rotation of 0, so that the first comparison passes.
    float previous = -1.0f;
    for (float t = 0.0f; t < 2.5f; t += 1.0f / 60.0f) {
        float rotation = wheel.Evaluate(t / 2.5f) * angle;
        EXPECT_GE(rotation, previous);
        previous = rotation;
    }
    // The loop stops short of 2.5 s, so the end is checked here, and exactly: a wheel that stops a
    // fraction off would show a wrong angle.
    EXPECT_EQ(wheel.Evaluate(0.0f) * angle, 0.0f);
    EXPECT_EQ(wheel.Evaluate(1.0f) * angle, angle);
}

// A menu with a position, a colour and an opacity animated by its player.
class Animations : public ::testing::Test {
protected:
    // The tests count on "menu" being added first: the player takes the first clip as its own
    // without a SetClip call. The clips differ only in the height they reach, so Y() tells which
    // one ran.
    void SetUp() override {
        auto slide = [&](const char* name, float toY) {
            auto clip = std::make_shared<AnimationClip>(name);
            clip->AddLocalPositionTrack(menu.transform(), AnimationCurve::Constant(0, 1, 0),
                                        AnimationCurve::Linear(0, 0, 1, toY), AnimationCurve::Constant(0, 1, 0));
            clip->AddColorTrack(AnimationCurve::Linear(0, 1, 1, 0), AnimationCurve::Constant(0, 1, 1),
                                AnimationCurve::Constant(0, 1, 1), AnimationCurve::Constant(0, 1, 1),
                                [this](Color c) { color = c; });
            clip->AddFloatTrack(AnimationCurve::Linear(0, 0, 1, 1), [this](float a) { opacity = a; });
            return clip;
        };
        player.AddClip(slide("menu", 10.0f));
        player.AddClip(slide("menu_over", 20.0f));
        player.AddClip(slide("popup", -5.0f));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frame);
    }
    float Y() const { return menu.transform().localPosition.y; }

    // Members are built in this order, and the system, the menu and the player each need the one
    // before, so the scene stays on top.
    Scene scene;
    AnimationSystem animations{scene};
    GameObject& menu = scene.CreateObject("Menu");
    AnimationPlayer& player = menu.AddComponent<AnimationPlayer>();
    Color color;
    // No clip produces -1, so reading 0 proves that the first sample was applied.
    float opacity = -1.0f;
};

TEST_F(Animations, ThePlayersClipPlaysWhenEnabledAndStopsOnItsLastSample) {
    ASSERT_NE(player.clip(), nullptr);
    EXPECT_EQ(player.clip()->name(), "menu");
    scene.Start();
    EXPECT_TRUE(player.IsPlaying("menu"));
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_EQ(opacity, 0.0f);
    // 30 frames are half of the one-second clip: y is 10 x 0.5 and red has come down from 1 to
    // 0.5.
    Frames(30);
    EXPECT_NEAR(Y(), 5.0f, 1e-4f);
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(opacity, 0.5f, 1e-4f);
    Frames(30);
    EXPECT_FALSE(player.isPlaying());
    // Compared exactly: the last step lands on the clip's end, whatever rounding 60 added frame
    // times bring.
    EXPECT_EQ(Y(), 10.0f);
    EXPECT_EQ(opacity, 1.0f);

    menu.SetActive(false);
    menu.SetActive(true);  // enabled again: plays again from the start
    EXPECT_TRUE(player.IsPlaying("menu"));
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(Animations, TheOverVariantReplacesThePlayersClipAndAMissingOneLeavesNone) {
    scene.Start();
    ASSERT_TRUE(player.SetClip(player.clip()->name() + "_over"));
    ASSERT_TRUE(player.Play());
    Frames(60);
    EXPECT_EQ(Y(), 20.0f);

    // A failed SetClip clears the player's clip instead of keeping the old one, so Play() without
    // a name then has nothing to start.
    EXPECT_FALSE(player.SetClip("popup_over"));
    EXPECT_EQ(player.clip(), nullptr);
    EXPECT_FALSE(player.Play());
    EXPECT_TRUE(player.Play("popup")) << "clips are still found by name";
    Frames(60);
    EXPECT_EQ(Y(), -5.0f);
}

TEST_F(Animations, GameTimeDrivesPlayersUnlessTheyAskForRealTime) {
    scene.Start();
    Frames(15);
    scene.GetTime().SetTimeScale(0.0f);
    Frames(60);
    EXPECT_NEAR(Y(), 2.5f, 1e-4f);
    // The player goes on from 2.5, where it was held. The 60 frames at scale zero are not made up:
    // 15 more frames give 0.5 s and y = 5.
    player.unscaledTime = true;
    Frames(15);
    EXPECT_NEAR(Y(), 5.0f, 1e-4f);
}

TEST_F(Animations, ALoopingClipStartsOverAndADisabledPlayerHolds) {
    player.GetClip("menu")->loop = true;
    scene.Start();
    // 90 frames are 1.5 s, which is half way through the second round.
    Frames(90);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(Y(), 5.0f, 1e-3f);
    // Disabling ends playback but leaves the object in the pose last written.
    player.SetEnabled(false);
    Frames(20);
    EXPECT_NEAR(Y(), 5.0f, 1e-3f);
    EXPECT_FALSE(player.isPlaying());
}

}  // namespace
