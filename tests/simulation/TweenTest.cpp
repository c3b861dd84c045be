/*
 * Moves objects by ticking a scene in fixed steps and checks where they are, which callbacks ran
 * and in which frame. The fixture holds a started scene, a TweenSystem built on it and one object
 * to move; a test starts tweens through the Tweens functions, and only the later Frames calls
 * advance them. Callbacks write notes stamped with the frame number into one shared list, which is
 * compared with literal text. The last test does without the fixture because it needs a scene that
 * has no TweenSystem.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TweenSystem.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

// The durations used below come out as whole numbers of this step, which is why completions can be
// checked to the frame: 1.0 s is 60 frames, 0.5 s is 30, 0.45 s is 27 and 0.1 s is 6.
constexpr double frame = 1.0 / 60.0;

class Tweening : public ::testing::Test {
protected:
    void SetUp() override { scene.Start(); }
    // Runs frames; `ticks` numbers them from 1 since the test began (notes made during a frame carry its number).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            scene.Tick(frame);
        }
    }
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(ticks)); }

    Scene scene;
    // This member and rider are both initialised from scene, so scene has to stay declared above
    // them.
    TweenSystem tweens{scene};
    GameObject& rider = scene.CreateObject("Rider");
    int ticks = 0;
    std::vector<std::string> events;
};

TEST_F(Tweening, PathReportsEachPointWhenReachedAtConstantSpeedAndCompletesLast) {
    // Segments of 3, 4 and 3 units: the points are reached after 30 %, 70 % and 100 % of the path.
    const std::vector<Vector3> points{{3, 0, 0}, {3, 4, 0}, {6, 4, 0}};
    // The path begins at the rider's own position, the origin, so the first segment is the 3 units
    // to point 0. Ten units in 60 frames put point 0 on frame 18 and point 1 on frame 42; the
    // default ease would shift both.
    Tweens::Path(rider.transform(), points, 1.0f)
        .SetEase(Ease::Linear)
        .OnWaypoint([&](int i) { Note("point" + std::to_string(i)); })
        .OnComplete([&] { Note("complete"); });
    Frames(30);
    EXPECT_NEAR(rider.transform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rider.transform().Position().y, 2.0f, 1e-4f);  // half the path's length: halfway up the second
    Frames(40);
    // Ten of the 70 frames run after the end, so a callback fired twice would show up as an extra
    // entry.
    EXPECT_EQ(events, (std::vector<std::string>{"point0@18", "point1@42", "point2@60", "complete@60"}));
    EXPECT_EQ(rider.transform().Position(), (Vector3{6, 4, 0}));
}

TEST_F(Tweening, PathStartingOnItsFirstPointReportsIndexZeroInItsFirstUpdate) {
    rider.transform().localPosition = {3, 0, 0};
    const std::vector<Vector3> points{{3, 0, 0}, {3, 4, 0}};
    // The first segment has no length here. The whole 0.5 s goes to the 4 units between the
    // points, so point 1 is due on frame 30.
    Tweens::Path(rider.transform(), points, 0.5f).OnWaypoint([&](int i) { Note("point" + std::to_string(i)); });
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"point0@1"});
    Frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"point0@1", "point1@30"}));
}

TEST_F(Tweening, TweensWithoutAnEaseUseOutQuad) {
    GameObject& camera = scene.CreateObject("Camera");
    Tweens::Move(rider.transform(), {10, 0, 0}, 1.0f);
    Tweens::MoveY(camera.transform(), -20.0f, 1.0f);
    const std::vector<Vector3> path{{0, 8, 0}};
    GameObject& other = scene.CreateObject("Other");
    Tweens::Path(other.transform(), path, 1.0f);
    // Half of the duration gives 1 - 0.5 * 0.5 = 0.75 under OutQuad, so the targets 10, -20 and 8
    // read 7.5, -15 and 6.
    Frames(30);
    EXPECT_NEAR(rider.transform().Position().x, 7.5f, 1e-3f);
    EXPECT_NEAR(camera.transform().Position().y, -15.0f, 1e-3f);
    EXPECT_NEAR(other.transform().Position().y, 6.0f, 1e-3f);
}

TEST_F(Tweening, EasesMapProgressAsNamed) {
    // Expected values at a quarter and at half of the duration. The quarter tells similar curves
    // apart: at 0.25 InOutQuad gives 2 * 0.25 * 0.25 = 0.125 and InOutSine 0.146, while at 0.5
    // both give 0.5.
    struct Case { Ease ease; float quarter; float half; };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutSine, 0.1464466f, 0.5f},
        {Ease::OutSine, 0.3826834f, 0.7071068f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.quarter, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 7.0f), 1.0f, 1e-6f) << "progress is clamped";
    }
}

TEST_F(Tweening, KillStopsATargetsTweensWhereTheyAreWithoutCompletion) {
    GameObject& gauge = scene.CreateObject("Gauge");
    float fill1 = 0.0f, fill2 = 0.0f;
    Tweens::Move(rider.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { Note("rider"); });
    // Both floats belong to the same object, so each tween gets its own variable as target; that
    // lets the kill below stop fill1 and leave fill2 running.
    Tweens::Float(gauge, &fill1, 1.0f, 1.0f).SetTarget(&fill1).OnComplete([&] { Note("fill1"); });
    Tweens::Float(gauge, &fill2, 1.0f, 1.0f).SetTarget(&fill2).OnComplete([&] { Note("fill2"); });
    Frames(30);
    // Kill returns how many tweens it stopped.
    EXPECT_EQ(Tweens::Kill(rider), 1);
    EXPECT_EQ(Tweens::Kill(&fill1), 1);
    const float riderX = rider.transform().Position().x, held = fill1;
    Frames(60);
    EXPECT_EQ(rider.transform().Position().x, riderX);
    EXPECT_EQ(fill1, held);
    EXPECT_EQ(fill2, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"fill2@60"});

    Tweens::Move(rider.transform(), {-5, 0, 0}, 1.0f).OnComplete([&] { Note("jumped"); });
    Frames(1);
    // With true as second argument the tween jumps to its end value and its completion runs inside
    // the Kill call. No tick has passed since frame 91, hence the note "jumped@91".
    EXPECT_EQ(Tweens::Kill(rider.transform(), true), 1);
    EXPECT_EQ(rider.transform().Position().x, -5.0f);
    EXPECT_EQ(events.back(), "jumped@91");
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, TimeScaleZeroHoldsTweensAndTheirDelays) {
    Tween move = Tweens::Move(rider.transform(), {6, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    move.OnComplete([&] { Note("done"); });
    // These 15 frames use up half of the 0.5 s delay, and the next 100 add nothing to it.
    Frames(15);
    scene.GetTime().SetTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(rider.transform().Position().x, 0.0f) << "still in its delay";
    scene.GetTime().SetTimeScale(1.0f);
    // The first 15 frames finish the delay and the other 15 cover half of the 0.5 s move: 3 of 6
    // units.
    Frames(30);
    EXPECT_NEAR(rider.transform().Position().x, 3.0f, 1e-3f);
    scene.GetTime().SetTimeScale(0.0f);
    Frames(50);
    EXPECT_NEAR(rider.transform().Position().x, 3.0f, 1e-3f);
    EXPECT_TRUE(move.IsActive());
    scene.GetTime().SetTimeScale(1.0f);
    // The last half of the move. Held frames still count in the notes: 15 + 100 + 30 + 50 + 15 =
    // 210.
    Frames(15);
    EXPECT_EQ(events, std::vector<std::string>{"done@210"});
}

TEST_F(Tweening, CompletionsChainTweensWithoutLosingOrDoublingAFrame) {
    // The jump gauge: up in d, down to 0.03 in d, up again in d, each started by the previous one's completion.
    float fill = 0.0f;
    const float d = 0.5f;
    // Each follow-up is created while the system is running completions. It has to take its first
    // step in the next frame: stepping at once would bring "low" to frame 59, and starting a frame
    // late would bring it to 61.
    Tweens::Float(rider, &fill, 1.0f, d).OnComplete([&] {
        Note("full");
        Tweens::Float(rider, &fill, 0.03f, d).OnComplete([&] {
            Note("low");
            Tweens::Float(rider, &fill, 1.0f, d).OnComplete([&] { Note("full"); });
        });
    });
    Frames(90);
    EXPECT_EQ(events, (std::vector<std::string>{"full@30", "low@60", "full@90"}));
    EXPECT_EQ(fill, 1.0f);
}

TEST_F(Tweening, LocalRotateAddZTurnsFromTheCurrentAngleAndLeavesTheFacingAlone) {
    rider.transform().localEulerAngles = {0, -180, 30};
    Tweens::LocalRotateAddZ(rider.transform(), 360.0f, 0.45f).SetEase(Ease::Linear);
    Frames(14);
    // 14 of 27 frames turn 186.67 degrees, which added to the starting 30 gives 216.67.
    EXPECT_NEAR(rider.transform().localEulerAngles.z, 30.0f + 360.0f * 14 / 27, 0.01f);
    Frames(13);
    // The angle ends at 30 + 360 = 390 and is not wrapped back to 30.
    EXPECT_EQ(rider.transform().localEulerAngles, (Vector3{0, -180, 390}));
}

TEST_F(Tweening, TweensDieWithTheirObjectAndHandlesStaySafe) {
    GameObject& doomed = scene.CreateObject("Doomed");
    Tween t = Tweens::Move(doomed.transform(), {1, 1, 0}, 1.0f).OnComplete([&] { Note("never"); });
    Frames(5);
    scene.Destroy(doomed);
    Frames(1);
    EXPECT_EQ(scene.Find("Doomed"), nullptr);
    EXPECT_FALSE(t.IsActive());
    // The handle outlives its tween. Setters and Kill on it must do nothing, even with completion
    // asked for.
    t.SetEase(Ease::Linear).SetDelay(1.0f).OnComplete([] {});
    t.Kill(true);
    // Two seconds, twice the tween's duration, so a completion that was still pending would have
    // run by now.
    Frames(120);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweening, AFailingCallbackIsLoggedAndTheOthersRun) {
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    GameObject& other = scene.CreateObject("Other");
    Tweens::Move(rider.transform(), {1, 0, 0}, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::Move(other.transform(), {1, 0, 0}, 0.1f).OnComplete([&] { Note("other"); });
    Frames(6);
    // The sink writes into the local errors list, so the previous one goes back before the list is
    // destroyed.
    Log::SetSink(previous);
    EXPECT_EQ(errors, std::vector<std::string>{"#TweenSystem: a completion callback failed: boom"});
    EXPECT_EQ(events, std::vector<std::string>{"other@6"});
}

TEST(TweensWithoutASystem, AreRefusedWithALogLine) {
    Scene bare;
    GameObject& o = bare.CreateObject("Lonely");
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel, const std::string& line) { errors.push_back(line); });
    Tween t = Tweens::MoveY(o.transform(), 3.0f, 1.0f);
    Log::SetSink(previous);
    // A refused call still returns a handle, an inactive one, so the caller has something to chain
    // on.
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
