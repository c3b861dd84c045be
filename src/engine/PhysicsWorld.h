#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SceneSystem.h"
#include "engine/Vector2.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Scene;

// The scene's 2-D physics: one Box2D world. Constructing it attaches it to the scene (Scene::AddSystem); it must
// outlive nothing: when either the scene or the world goes first, the other lets go cleanly. Construct it before
// Scene::Start so the bodies of the first frame find it (components that are active at construction are picked
// up as well).
//
// Stepping: one world step per physics step of the scene, of the scene's fixed length (1/60 s), so none at time
// scale 0. Box2D caps a body's travel at 2 units per step, that is 120 units/s at 1/60 s: keep the fixed step at
// 1/60 s or shorter for the game's launches (about 110 units/s).
//
// Triggers: the contact listener only records the contacts that begin inside the step; the swept check then adds
// the triggers that dynamic bodies passed through between two steps; the trigger hooks run in OnAfterPhysicsStep,
// outside the world step, in the order the entries were found. An entry whose collider was switched off or
// deactivated by an earlier hook of the same step is dropped.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene, Vector2 gravity = {0.0f, -10.0f});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // The world attached to that scene, or null.
    static PhysicsWorld* Of(const Scene& scene);

    Vector2 gravity() const;
    void SetGravity(Vector2 value);
    // World steps run so far.
    uint64_t StepCount() const { return stepCount; }
    // Box2D's solver iterations per step.
    int velocityIterations = 8;
    int positionIterations = 3;

    // The Box2D world, for what the engine layer does not wrap. Never keep its bodies or fixtures.
    b2World* NativeWorld() { return world.get(); }

    void OnPhysicsStep(Scene& scene, float fixedDeltaSeconds) override;
    void OnAfterPhysicsStep(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class ContactRecorder;

    struct TriggerEntry {
        Collider2D* trigger;
        Collider2D* other;
    };
    struct Suppressed {
        Collider2D* trigger;
        Collider2D* other;
        uint64_t untilStep;
    };

    void Register(Rigidbody2D* body);
    void Unregister(Rigidbody2D* body);
    void Register(Collider2D* collider);
    void Unregister(Collider2D* collider);
    void ForgetAll();
    void RecordBegin(b2Fixture* a, b2Fixture* b);
    void Record(Collider2D* trigger, Collider2D* other);
    bool IsRecorded(const Collider2D* trigger, const Collider2D* other) const;
    void SweepTriggers();

    Scene* scene;
    std::unique_ptr<b2World> world;
    std::unique_ptr<ContactRecorder> recorder;
    std::vector<Rigidbody2D*> rigidbodies;
    std::vector<Collider2D*> colliders;
    std::vector<TriggerEntry> pending;
    std::vector<TriggerEntry> delivering;
    std::vector<Suppressed> suppressed;
    uint64_t stepCount = 0;
    bool delivery = false;
    bool warnedLongStep = false;
};

}  // namespace engine
