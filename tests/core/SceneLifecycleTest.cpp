/*
 * Checks the order in which a scene calls the lifecycle hooks of its components, from creation
 * through frames to destruction. A probe component appends its label and the hook's name to one
 * shared journal, and the tests drive the scene and compare the journal with an expected list.
 * Reading the journal also empties it, so each comparison covers only what happened since the
 * previous read. Because whole lists are compared, a hook that is extra, lacking or out of place
 * fails a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Shared by all probes so that the hooks of different components land in one sequence. It outlives
// each test, which is why SetUp clears it.
std::vector<std::string> journal;

class Probe : public Component {
public:
    explicit Probe(std::string nameValue) : label(std::move(nameValue)) {}
    std::string label;
    bool throwOnUpdate = false;

protected:
    void OnCreate() override { journal.push_back(label + ".OnCreate"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnStart() override { journal.push_back(label + ".OnStart"); }
    void OnUpdate() override {
        // The entry is written before the throw, so the journal shows the call even when the hook
        // fails.
        journal.push_back(label + ".OnUpdate");
        if (throwOnUpdate) throw std::runtime_error("boom");
    }
    void OnLateUpdate() override { journal.push_back(label + ".OnLateUpdate"); }
    void OnPhysicsStep() override { journal.push_back(label + ".OnPhysicsStep"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Removes the sink a test may have installed. It captures a local vector by reference, and the
    // scene is destroyed only after TearDown, so a line logged then would otherwise reach a vector
    // that is gone.
    void TearDown() override { Log::SetSink({}); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    using Lines = std::vector<std::string>;
    Scene scene;
};

TEST_F(SceneLifecycle, CreationFollowsTheOrderObjectsWereAddedAndSkipsInactiveOnes) {
    auto& hub = scene.CreateObject("Hub");
    hub.AddComponent<Probe>("hub");
    auto& menu = scene.CreateObject("Menu");
    menu.AddComponent<Probe>("menu");
    auto& run = scene.CreateObject("Run", &menu);
    run.AddComponent<Probe>("run");
    run.SetActive(false);

    scene.Start();
    // Each component gets OnCreate and OnEnable as a pair before the next one begins, unlike the
    // frame hooks below, which finish one phase for all components before the next phase starts.
    EXPECT_EQ(Take(), (Lines{"hub.OnCreate", "hub.OnEnable", "menu.OnCreate", "menu.OnEnable"}));

    scene.Tick(1.0 / 60);
    // The list has no OnPhysicsStep: a component's first frame brings OnStart but no physics step.
    // The destruction test shows the step in a later frame, ahead of OnUpdate.
    EXPECT_EQ(Take(), (Lines{"hub.OnStart", "menu.OnStart", "hub.OnUpdate",
                             "menu.OnUpdate", "hub.OnLateUpdate", "menu.OnLateUpdate"}));

    run.SetActive(true);  // created at its first activation
    EXPECT_EQ(Take(), (Lines{"run.OnCreate", "run.OnEnable"}));
    run.SetActive(false);
    run.SetActive(true);  // no second creation
    EXPECT_EQ(Take(), (Lines{"run.OnDisable", "run.OnEnable"}));
}

// Hidden was switched off on its own, so it was never enabled and must stay silent both when the
// root goes off and when it returns. The child keeps its own active flag throughout, which is what
// lets it come back with the root.
TEST_F(SceneLifecycle, DeactivatingAParentDisablesTheActiveDescendantsOnly) {
    auto& root = scene.CreateObject("Root");
    root.AddComponent<Probe>("root");
    auto& child = scene.CreateObject("Child", &root);
    child.AddComponent<Probe>("child");
    auto& hidden = scene.CreateObject("Hidden", &root);
    hidden.AddComponent<Probe>("hidden");
    hidden.SetActive(false);
    scene.Start();
    Take();

    root.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"root.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    root.SetActive(false);  // no change, no hooks
    EXPECT_TRUE(Take().empty());
    root.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"root.OnEnable", "child.OnEnable"}));
}

// OnStart waits for the first frame in which the component is enabled, not for the first frame of
// the scene. The second SetEnabled(true) changes nothing and so calls no hook.
TEST_F(SceneLifecycle, AComponentCanBeDisabledOnItsOwnAndIgnoresRepeatedTransitions) {
    auto& object = scene.CreateObject("Object");
    auto& probe = object.AddComponent<Probe>("p");
    probe.SetEnabled(false);
    scene.Start();
    EXPECT_EQ(Take(), (Lines{"p.OnCreate"}));  // created even while disabled
    scene.Tick(1.0 / 60);
    EXPECT_TRUE(Take().empty());
    probe.SetEnabled(true);
    probe.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable"}));
    scene.Tick(1.0 / 60);
    EXPECT_EQ(Take(), (Lines{"p.OnStart", "p.OnUpdate", "p.OnLateUpdate"}));
}

TEST_F(SceneLifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    auto& parent = scene.CreateObject("Parent");
    parent.AddComponent<Probe>("parent");
    auto& child = scene.CreateObject("Child", &parent);
    child.AddComponent<Probe>("child");
    scene.Start();
    scene.Tick(1.0 / 60);
    Take();

    scene.Destroy(parent);
    EXPECT_NE(scene.Find("Child"), nullptr);  // still there until the frame ends
    scene.Tick(1.0 / 60);
    // The parent and its child still receive a full frame of hooks after Destroy. Then the whole
    // subtree is disabled from the parent down and destroyed from the child up, so the child's
    // OnDestroy runs before its parent's.
    EXPECT_EQ(Take(), (Lines{"parent.OnPhysicsStep", "child.OnPhysicsStep", "parent.OnUpdate", "child.OnUpdate", "parent.OnLateUpdate", "child.OnLateUpdate",
                             "parent.OnDisable", "child.OnDisable", "child.OnDestroy", "parent.OnDestroy"}));
    EXPECT_EQ(scene.Find("Child"), nullptr);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneLifecycle, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    auto& a = scene.CreateObject("A");
    a.AddComponent<Probe>("a").throwOnUpdate = true;
    scene.CreateObject("B").AddComponent<Probe>("b");
    scene.Start();
    scene.Tick(1.0 / 60);
    auto lines = Take();
    // OnLateUpdate of the other object comes after the phase that threw, so finding it proves that
    // the frame was carried through to its later phases.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "b.OnLateUpdate"), lines.end());
    // One tick makes one throwing call and so one error line. The next check requires that line to
    // name the hook.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnUpdate"), std::string::npos);
}

TEST_F(SceneLifecycle, ShutdownDisablesThenDestroysEveryCreatedComponent) {
    scene.CreateObject("A").AddComponent<Probe>("a");
    auto& b = scene.CreateObject("B");
    b.AddComponent<Probe>("b");
    b.SetActive(false);
    scene.Start();
    Take();
    scene.Shutdown();
    // The inactive object gets neither hook: OnDisable and OnDestroy go only to components whose
    // OnCreate has run.
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));  // b was never created
}

}  // namespace
