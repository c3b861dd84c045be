/*
 * Drives a scene with hand-fed frame lengths and checks how physics steps, the two clocks and
 * deferred calls advance, then does the same for the queue that carries work to the main thread. A
 * component records each deferred call with its frame number, so the tests compare both order and
 * timing. The fixture spends one tick on starting the scene, so the first tick a test makes is
 * frame 1. No real time passes, which makes the expected frame numbers exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

class Counter : public Component {
public:
    int physicsSteps = 0;
    std::vector<std::string> calls;
    RoutineHandle lastRoutine;

    void First() { calls.push_back("First@" + std::to_string(time().frameCount)); }
    void Second() { calls.push_back("Second@" + std::to_string(time().frameCount)); }
    // Queues another call with no delay from inside a deferred call, to show whether the queue
    // picks it up in the same run.
    void Requeue() {
        calls.push_back("Requeue@" + std::to_string(time().frameCount));
        Invoke(&Counter::First, 0.0f, "First");
    }
    void CancelSecond() {
        calls.push_back("CancelSecond");
        CancelInvoke(&Counter::Second);
    }

protected:
    void OnPhysicsStep() override { ++physicsSteps; }
};

class FrameTiming : public ::testing::Test {
protected:
    void SetUp() override {
        object = &scene.CreateObject("Object");
        counter = &object->AddComponent<Counter>();
        scene.Start();
        scene.Tick(frame);  // first frame: starts
    }
    void Frames(int n, double dt = frame) {
        for (int i = 0; i < n; ++i) scene.Tick(dt);
    }
    Scene scene;
    GameObject* object = nullptr;
    Counter* counter = nullptr;
};

// The rows share one scene, so time left over from one row counts in the next. Two half frames
// give 0 steps and then 1, and so do the two rows at scale 0.5, each worth 1/120 s of game time.
// Reordering the rows would change the expected counts. The row after the ten-second delta gives
// 0, so the time cut off there is not made up later.
TEST_F(FrameTiming, PhysicsStepsFollowGameTimeWithAClampAndACap) {
    struct Case { double realDelta; float timeScale; int steps; };
    const Case cases[] = {
        {frame, 1.0f, 1},          // headless: exactly one per frame
        {frame / 2, 1.0f, 0},      // a fast frame may run none...
        {frame / 2, 1.0f, 1},      // ...and the next one catches up
        {frame, 0.0f, 0},          // paused: none
        {frame * 3, 1.0f, 3},
        {10.0, 1.0f, 8},           // back from the background: clamped and capped, not ten seconds
        {frame, 0.5f, 0},
        {frame, 0.5f, 1},
    };
    for (const auto& c : cases) {
        scene.GetTime().SetTimeScale(c.timeScale);
        int before = counter->physicsSteps;
        scene.Tick(c.realDelta);
        EXPECT_EQ(counter->physicsSteps - before, c.steps) << "delta " << c.realDelta << " scale " << c.timeScale;
    }
}

// Thirty frames of 1/60 s are 0.5 s of real time. At scale 0 game time gains nothing from them, at
// scale 2 it gains 1.0 s.
TEST_F(FrameTiming, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    Time& t = scene.GetTime();
    double game = t.time, real = t.unscaledTime;
    t.SetTimeScale(0.0f);
    Frames(30);
    EXPECT_DOUBLE_EQ(t.time, game);
    EXPECT_NEAR(t.unscaledTime - real, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.0f);
    EXPECT_NEAR(t.unscaledDeltaTime, frame, 1e-6);
    t.SetTimeScale(2.0f);
    Frames(30);
    EXPECT_NEAR(t.time - game, 1.0, 1e-9);
}

TEST_F(FrameTiming, DeferredCallsRunInDueOrderAndStandStillWhilePaused) {
    counter->Invoke(&Counter::Second, 0.2f, "Second");
    counter->Invoke(&Counter::First, 0.1f, "First");
    EXPECT_TRUE(counter->IsInvoking(&Counter::First));
    Frames(5);
    EXPECT_TRUE(counter->calls.empty());
    scene.GetTime().SetTimeScale(0.0f);
    Frames(100);
    EXPECT_TRUE(counter->calls.empty());
    scene.GetTime().SetTimeScale(1.0f);
    Frames(1);  // 6 frames of game time: 0.1 s
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"First@106"}));
    Frames(6);
    EXPECT_EQ(counter->calls.back(), "Second@112");
}

TEST_F(FrameTiming, ACallQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
    counter->Invoke(&Counter::Requeue, 0.0f, "Requeue");
    Frames(1);
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"Requeue@1"}));
    Frames(1);
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"Requeue@1", "First@2"}));
}

TEST_F(FrameTiming, CancellingOneOperationLeavesTheOthersAndACallCanCancelLaterOnesOfItsOwnRun) {
    counter->Invoke(&Counter::First, 0.1f, "First");
    counter->Invoke(&Counter::First, 0.1f, "First");
    counter->Invoke(&Counter::Second, 0.1f, "Second");
    // One cancel removes both queued calls of First, not just the earliest, and leaves Second
    // pending.
    counter->CancelInvoke(&Counter::First);
    EXPECT_FALSE(counter->IsInvoking(&Counter::First));
    EXPECT_TRUE(counter->IsInvoking(&Counter::Second));

    // Both calls fall due in the same frame and CancelSecond was queued first. It removes the
    // Second due beside it as well as the one still waiting for 0.1 s, so only its own entry
    // appears after ten frames.
    counter->Invoke(&Counter::CancelSecond, 0.05f, "CancelSecond");
    counter->Invoke(&Counter::Second, 0.05f, "Second");
    Frames(10);
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"CancelSecond"}));

    counter->Invoke(&Counter::First, 0.1f, "First");
    counter->Invoke(&Counter::Second, 0.1f, "Second");
    counter->CancelInvoke();
    Frames(10);
    EXPECT_EQ(counter->calls.size(), 1u);
}

// Deactivating drops pending calls for good: switching the object back on at once does not bring
// them back.
TEST_F(FrameTiming, DeactivationAndDestructionStopDeferredCalls) {
    counter->Invoke(&Counter::First, 0.1f, "First");
    object->SetActive(false);
    object->SetActive(true);
    Frames(10);
    EXPECT_TRUE(counter->calls.empty());
    object->SetActive(false);
    counter->Invoke(&Counter::First, 0.0f, "First");  // an inactive component schedules nothing
    EXPECT_FALSE(counter->IsInvoking());

    object->SetActive(true);
    counter->Invoke(&Counter::First, 0.1f, "First");
    scene.Destroy(*object);
    Frames(10);
    // The check asks the scene's queue rather than the component, because the object is destroyed
    // at the end of the first of these frames.
    EXPECT_EQ(scene.Deferred().Count(), 0u);
}

TEST(MainThreadQueue, WorkerPostsRunOnTheMainThreadInOrderAndDelayedOnesCountRealTime) {
    MainThreadQueue queue;
    std::vector<int> order;
    std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) queue.Post([&, i] {
            allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            order.push_back(i);
        });
    });
    // Joining first guarantees that the worker's three posts are queued ahead of the ones below,
    // which makes the expected order certain.
    worker.join();
    queue.PostAfter(0.5, [&] { order.push_back(99); });
    // The inner post is made while the queue is running, so 7 is missing after the first
    // RunPending and appears after the second. The delayed 99 is still absent at 0.4.
    queue.Post([&] { queue.Post([&] { order.push_back(7); }); });
    queue.RunPending(0.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
    queue.RunPending(0.4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 7}));
    queue.RunPending(0.5);
    EXPECT_EQ(order.back(), 99);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

}  // namespace
