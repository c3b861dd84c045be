/*
 * Runs coroutine routines on a component and checks in which frame each wait resumes, and what
 * ends a routine early. Every routine logs its steps with the frame number, and the tests compare
 * that log after a set number of ticks of 1/60 s. The fixture uses one tick to start the scene, so
 * a routine started right away logs frame 1. A small scene system records whether the current
 * frame has been drawn, which lets a routine tell where within the frame it resumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

// The mark is cleared at the start of each frame, so a true value can only come from drawing in
// the current frame and not from an earlier one.
class Flag : public SceneSystem {
public:
    bool drawn = false;
    void OnFrameBegin(Scene&) override { drawn = false; }
    void OnRender(Scene&) override { drawn = true; }
};

class Runner : public Component {
public:
    std::vector<std::string> steps;
    WaitForSeconds wait10MS{0.1f};
    Flag* flag = nullptr;

    // The name is taken by value so that the coroutine holds its own copy. A reference to the
    // caller's temporary would dangle after the first wait.
    Routine Trick(std::string name) {
        steps.push_back(name + ":begin@" + std::to_string(time().frameCount));
        co_await wait10MS;
        steps.push_back(name + ":0.1@" + std::to_string(time().frameCount));
        co_await wait10MS;  // the same wait object again
        steps.push_back(name + ":0.2@" + std::to_string(time().frameCount));
    }
    Routine Clocks() {
        co_await WaitForRealSeconds(0.5f);
        steps.push_back("real@" + std::to_string(time().frameCount));
        co_await NextFrame{};
        steps.push_back("next@" + std::to_string(time().frameCount));
        co_await EndOfFrame{};
        steps.push_back(std::string("end drawn=") + (flag && flag->drawn ? "yes" : "no"));
    }
    // Stopping from inside does not cut the running code short: the routine goes on to its next
    // co_await and is never resumed from there.
    Routine StopsItself() {
        steps.push_back("before");
        StopAllRoutines();
        co_await NextFrame{};
        steps.push_back("never");
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        object = &scene.CreateObject("Rider");
        runner = &object->AddComponent<Runner>();
        scene.AddSystem(&flag);
        runner->flag = &flag;
        scene.Start();
        scene.Tick(frame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frame);
    }
    Scene scene;
    Flag flag;
    GameObject* object = nullptr;
    Runner* runner = nullptr;
};

// A routine runs up to its first wait inside StartRoutine, hence the two entries before any tick.
// The 0.1 s wait ends after six frames, at frame 6. Frames 7 to 56 are paused, and six more reach
// frame 62. Sharing the wait object works only if it holds no progress of its own.
TEST_F(Routines, GameSecondWaitsResumeAfterTheirTimeAndStandStillWhilePaused) {
    runner->StartRoutine(runner->Trick("a"));
    runner->StartRoutine(runner->Trick("b"));  // two routines share one wait object
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a:begin@1", "b:begin@1"}));
    Frames(6);
    EXPECT_EQ(runner->steps.size(), 4u);
    EXPECT_EQ(runner->steps[2], "a:0.1@6");
    scene.GetTime().SetTimeScale(0.0f);
    Frames(50);
    EXPECT_EQ(runner->steps.size(), 4u);
    scene.GetTime().SetTimeScale(1.0f);
    Frames(6);
    EXPECT_EQ(runner->steps.back(), "b:0.2@62");
    EXPECT_EQ(runner->RoutineCount(), 0u);
}

// Half a real second is 30 frames despite the pause. The single tick after that covers both
// remaining waits, since the end of frame 31 still belongs to the frame in which NextFrame
// resumed.
TEST_F(Routines, RealSecondsAndNextFrameCountOnWhilePausedAndEndOfFrameComesAfterDrawing) {
    scene.GetTime().SetTimeScale(0.0f);
    runner->StartRoutine(runner->Clocks());
    Frames(30);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"real@30"}));
    Frames(1);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"real@30", "next@31", "end drawn=yes"}));
}

TEST_F(Routines, StoppingEndsRoutinesAtTheirCurrentWait) {
    auto handle = runner->StartRoutine(runner->Trick("a"));
    runner->StartRoutine(runner->Trick("b"));
    runner->StopRoutine(handle);
    Frames(20);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a:begin@1", "b:begin@1", "b:0.1@6", "b:0.2@12"}));

    runner->steps.clear();
    runner->StartRoutine(runner->StopsItself());
    Frames(3);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"before"}));

    runner->steps.clear();
    runner->StartRoutine(runner->Trick("c"));
    runner->SetEnabled(false);  // becoming inactive stops them too
    runner->SetEnabled(true);
    Frames(20);
    // Twenty and three ticks have followed the starting one, so the count stands at 24 here.
    // Enabling the component again does not revive the routine.
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"c:begin@24"}));

    runner->StartRoutine(runner->Trick("d"));
    object->SetActive(false);
    EXPECT_EQ(runner->RoutineCount(), 0u);
    EXPECT_FALSE(runner->StartRoutine(runner->Trick("e")));  // an inactive component starts nothing
}

}  // namespace
