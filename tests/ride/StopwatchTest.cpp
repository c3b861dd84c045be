/*
 * Checks the stopwatch against a scene's clock, which moves only when a test ticks it, so 60
 * frames count as exactly 1000 ms.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Stopwatch.h"

namespace {

constexpr double frameSeconds = 1.0 / 60.0;

class StopwatchTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frameSeconds);
    }
    engine::Scene scene;
    // Must stay declared after scene: members are built in declaration order, and the watch takes
    // its clock from the scene.
    engine::Stopwatch watch{scene.GetTime()};
};

TEST_F(StopwatchTest, CountsRealMillisecondsAlsoWhileTheGameIsPaused) {
    watch.Start();
    Frames(96);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1600);
    scene.GetTime().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 2100) << "the real clock goes on at time scale 0";
}

TEST_F(StopwatchTest, StopHoldsStartGoesOnRestartAndResetBeginAtZero) {
    watch.Start();
    Frames(30);
    watch.Stop();
    Frames(60);
    // 30 running frames give 500 ms; the 60 stopped ones add nothing.
    EXPECT_EQ(watch.ElapsedMilliseconds(), 500);
    EXPECT_FALSE(watch.IsRunning());
    watch.Start();
    watch.Start();  // already running: no new start
    Frames(6);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 600);
    watch.Restart();
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    Frames(3);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 50);
    // Unlike Restart, Reset also stops the watch, so the next three frames leave it at 0.
    watch.Reset();
    Frames(3);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    EXPECT_FALSE(watch.IsRunning());

    engine::Stopwatch unclocked;
    unclocked.Start();
    EXPECT_EQ(unclocked.ElapsedMilliseconds(), 0);
}

}  // namespace
