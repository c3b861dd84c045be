/*
 * Times two per-frame simulation loads without any drawing: bodies crossing a trigger, and tweens
 * being run and restarted. Each benchmark builds its own scene, creates the system that serves it,
 * fills it with objects, starts it, and then ticks it once per iteration by the same fixed step.
 * Work that ends is renewed before the tick, so the load lasts however many iterations run.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/AudioSystem.h"
#include "engine/CircleCollider2D.h"
#include "engine/BoxCollider2D.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SimulationSystems.h"
#include "engine/TweenSystem.h"
#include "engine/Tweens.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

// Frames of a scene whose bodies fly up and fall back through a thin ramp trigger, as riders do: one world step,
// the swept trigger check and the syncs per frame.
void BM_PhysicsSteps(benchmark::State& state) {
    Log::SetQuiet(true);
    AudioSystem::SetSilent(true);
    Scene scene;
    SimulationSystems systems(scene);
    GameObject& ramp = scene.CreateObject("Ramp");
    auto& box = ramp.AddComponent<BoxCollider2D>();
    const int count = static_cast<int>(state.range(0));
    // Riders stand one unit apart from -count/2 to count/2 - 1, so the two extra units leave room
    // for the outermost circles; for 16 riders the ramp is 18 wide.
    box.SetSize({static_cast<float>(count) + 2.0f, 0.1f});
    box.SetTrigger(true);
    std::vector<Rigidbody2D*> riders;
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene.CreateObject("Rider");
        // Start heights cycle through five values, 0.5 to 1.98, so neighbours do not all meet the
        // ramp in the same frame.
        o.transform().localPosition = {static_cast<float>(i) - count * 0.5f, 0.5f + 0.37f * (i % 5), 0};
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.SetConstraints(RigidbodyConstraints2D::FreezePositionX);
        o.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        riders.push_back(&rb);
    }
    scene.Start();
    for (auto _ : state) {
        for (Rigidbody2D* rb : riders) {
            if (rb->transform().Position().y < -2.0f) {
                // Clearing the fall speed first makes every relaunch alike, since the impulse adds
                // to the current velocity.
                rb->SetVelocity({0, 0});
                rb->AddForce({0, 16}, ForceMode2D::Impulse);
            }
        }
        scene.Tick(frame);
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Log::SetQuiet(false);
}
BENCHMARK(BM_PhysicsSteps)->Arg(1)->Arg(16)->Arg(128);

// Frames of a scene running many tweens at once; finished ones are restarted, so the pool is exercised.
void BM_TweenUpdates(benchmark::State& state) {
    Scene scene;
    TweenSystem tweens(scene);
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects;
    std::vector<Vector3> path{{3, 0, 0}, {3, 4, 0}, {6, 4, 0}, {6, 0, 0}};
    // Sized once and never grown, because running tweens hold pointers to its elements.
    std::vector<float> fills(static_cast<size_t>(count));
    std::vector<Tween> running(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) objects.push_back(&scene.CreateObject("Tweened"));
    scene.Start();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (running[k].IsActive()) continue;
            GameObject& o = *objects[k];
            if (i % 2 == 0) {
                o.transform().localPosition = {0, 0, 0};
                running[k] = Tweens::Path(o.transform(), path, 1.0f).OnWaypoint([](int) {});
            } else {
                // Heads for the far end, so a restarted tween has a distance to cover: 0 goes to
                // 1, then 1 back to 0.
                running[k] = Tweens::Float(o, &fills[k], fills[k] < 0.5f ? 1.0f : 0.0f, 0.5f);
            }
        }
        scene.Tick(frame);
    }
    state.counters["tween updates/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TweenUpdates)->Arg(16)->Arg(256);

}  // namespace
