#include "engine/PhysicsWorld.h"

#include <algorithm>

#include <box2d/b2_distance.h>

#include "engine/Box2DConvert.h"
#include "engine/Collider2D.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SystemRegistry.h"

namespace engine {

// Records contact begins during the world step; it must not act (the world is locked there).
class PhysicsWorld::ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld& ownerValue) : owner(ownerValue) {}
    void BeginContact(b2Contact* contact) override { owner.RecordBegin(contact->GetFixtureA(), contact->GetFixtureB()); }

private:
    PhysicsWorld& owner;
};

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

bool Touching(b2Body* body, const b2Fixture* a, const b2Fixture* b) {
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        const b2Contact* c = edge->contact;
        if ((c->GetFixtureA() == a && c->GetFixtureB() == b) || (c->GetFixtureA() == b && c->GetFixtureB() == a))
            return c->IsTouching();
    }
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& sceneValue, Vector2 gravityValue)
    : scene(&sceneValue),
      world(std::make_unique<b2World>(ToB2(gravityValue))),
      recorder(std::make_unique<ContactRecorder>(*this)) {
    // A sleeping body meets no trigger that appears around it; the game's few bodies gain nothing from sleep.
    world->SetAllowSleeping(false);
    world->SetContactListener(recorder.get());
    // Room for a step's trigger contacts up front: recording one allocates nothing in play.
    pending.reserve(64);
    delivering.reserve(64);
    SystemRegistry<PhysicsWorld>::Add(scene, this);
    scene->AddSystem(this);
    // Components already active join now (the world was made after the scene started).
    for (Component* c : std::vector<Component*>(scene->CreatedComponents())) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) rb->OnEnable();
    }
    for (Component* c : std::vector<Component*>(scene->CreatedComponents())) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* collider = dynamic_cast<Collider2D*>(c)) collider->Attach();
    }
}

PhysicsWorld::~PhysicsWorld() {
    ForgetAll();
    SystemRegistry<PhysicsWorld>::Remove(this);
    if (scene) scene->RemoveSystem(this);
    world->SetContactListener(nullptr);
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) { return SystemRegistry<PhysicsWorld>::Find(&scene); }

Vector2 PhysicsWorld::gravity() const { return FromB2(world->GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 value) { world->SetGravity(ToB2(value)); }

void PhysicsWorld::OnSceneDestroyed(Scene&) {
    ForgetAll();
    SystemRegistry<PhysicsWorld>::Remove(this);
    scene = nullptr;
    // Start over with an empty world; the components have let go of the old one's bodies.
    b2Vec2 g = world->GetGravity();
    world->SetContactListener(nullptr);
    world = std::make_unique<b2World>(g);
    world->SetAllowSleeping(false);
    world->SetContactListener(recorder.get());
    // Room for a step's trigger contacts up front: recording one allocates nothing in play.
    pending.reserve(64);
    delivering.reserve(64);
}

void PhysicsWorld::ForgetAll() {
    for (Rigidbody2D* rb : rigidbodies) rb->Forget();
    for (Collider2D* c : colliders) c->Forget();
    rigidbodies.clear();
    colliders.clear();
    pending.clear();
    delivering.clear();
    suppressed.clear();
}

void PhysicsWorld::Register(Rigidbody2D* body) {
    if (std::find(rigidbodies.begin(), rigidbodies.end(), body) == rigidbodies.end()) rigidbodies.push_back(body);
}

void PhysicsWorld::Unregister(Rigidbody2D* body) { std::erase(rigidbodies, body); }

void PhysicsWorld::Register(Collider2D* collider) {
    if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end()) colliders.push_back(collider);
}

void PhysicsWorld::Unregister(Collider2D* collider) {
    std::erase(colliders, collider);
    auto drop = [&](std::vector<TriggerEntry>& list) {
        for (TriggerEntry& e : list) {
            if (e.trigger == collider || e.other == collider) e = {nullptr, nullptr};
        }
    };
    drop(pending);
    drop(delivering);
    std::erase_if(suppressed, [&](const Suppressed& s) { return s.trigger == collider || s.other == collider; });
}

void PhysicsWorld::RecordBegin(b2Fixture* a, b2Fixture* b) {
    if (!a->IsSensor() && !b->IsSensor()) return;
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return;
    Collider2D* trigger = a->IsSensor() ? ca : cb;
    Collider2D* other = trigger == ca ? cb : ca;
    // The swept check already reported this entry in the step before (the body ended inside the trigger).
    auto it = std::find_if(suppressed.begin(), suppressed.end(), [&](const Suppressed& s) {
        return (s.trigger == trigger && s.other == other) || (s.trigger == other && s.other == trigger);
    });
    if (it != suppressed.end()) {
        suppressed.erase(it);
        return;
    }
    Record(trigger, other);
}

void PhysicsWorld::Record(Collider2D* trigger, Collider2D* other) {
    if (!IsRecorded(trigger, other)) pending.push_back({trigger, other});
}

bool PhysicsWorld::IsRecorded(const Collider2D* trigger, const Collider2D* other) const {
    return std::any_of(pending.begin(), pending.end(), [&](const TriggerEntry& e) {
        return (e.trigger == trigger && e.other == other) || (e.trigger == other && e.other == trigger);
    });
}

void PhysicsWorld::OnPhysicsStep(Scene&, float fixedDeltaSeconds) {
    if (fixedDeltaSeconds > 1.0f / 60.0f + 1e-6f && !warnedLongStep) {
        warnedLongStep = true;
        Log::Error("#PhysicsWorld: a physics step of " + NumberText::Shortest(fixedDeltaSeconds) +
                   " s caps bodies at " + NumberText::Shortest(b2_maxTranslation / fixedDeltaSeconds) +
                   " units/s; keep it at 1/60 s or shorter");
    }
    for (Rigidbody2D* rb : rigidbodies) {
        rb->SyncToBody(false);
        rb->BeginStep();
    }
    for (Collider2D* c : colliders) c->SyncOwnBodyToTransform();

    world->Step(fixedDeltaSeconds, velocityIterations, positionIterations);
    ++stepCount;

    for (Rigidbody2D* rb : rigidbodies) rb->EndStep();
    std::erase_if(suppressed, [&](const Suppressed& s) { return s.untilStep <= stepCount; });
    SweepTriggers();
}

// A dynamic body that moved this step is cast along its motion against every trigger it did not already touch at
// the step's start: a hit is an entry even when the body is out on the other side by now. When the body ends
// inside, Box2D reports the same contact at the next step; that report is dropped.
void PhysicsWorld::SweepTriggers() {
    for (Rigidbody2D* rb : rigidbodies) {
        b2Body* b = rb->body;
        if (!b || !b->IsEnabled() || b->GetType() != b2_dynamicBody) continue;
        b2Vec2 start = ToB2(rb->stepStartPosition);
        b2Vec2 translation = b->GetPosition() - start;
        if (translation.LengthSquared() < 1e-12f) continue;
        b2Transform startTransform(start, b2Rot(rb->stepStartAngle));
        const b2Transform& endTransform = b->GetTransform();
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* mover = ColliderOf(f);
            if (!mover) continue;
            b2AABB swept, atEnd;
            f->GetShape()->ComputeAABB(&swept, startTransform, 0);
            f->GetShape()->ComputeAABB(&atEnd, endTransform, 0);
            swept.Combine(atEnd);
            for (Collider2D* t : colliders) {
                if (!t->trigger || !t->fixture || t == mover || t->body == b || !t->body->IsEnabled()) continue;
                b2Fixture* tf = t->fixture;
                if (!b2TestOverlap(swept, tf->GetAABB(0))) continue;
                if (IsRecorded(t, mover) || Touching(b, f, tf)) continue;
                b2ShapeCastInput input;
                input.proxyA.Set(tf->GetShape(), 0);
                input.proxyB.Set(f->GetShape(), 0);
                input.transformA = t->body->GetTransform();
                input.transformB = startTransform;
                input.translationB = translation;
                b2ShapeCastOutput output;
                if (!b2ShapeCast(&output, &input)) continue;
                Record(t, mover);
                if (b2TestOverlap(tf->GetShape(), 0, f->GetShape(), 0, input.transformA, endTransform))
                    suppressed.push_back({t, mover, stepCount + 1});
            }
        }
    }
}

void PhysicsWorld::OnAfterPhysicsStep(Scene&) {
    if (pending.empty() || delivery) return;
    delivering.swap(pending);
    pending.clear();
    delivery = true;
    auto live = [](const Collider2D* c) { return c && c->IsInWorld() && c->IsActiveAndEnabled(); };
    for (size_t i = 0; i < delivering.size(); ++i) {
        TriggerEntry e = delivering[i];
        if (!live(e.trigger) || !live(e.other)) continue;
        e.trigger->gameObject().SendTriggerEnter(*e.other);
        // Two triggers meeting: each one's object hears of the other.
        if (e.other->isTrigger() && live(e.other) && live(e.trigger)) e.other->gameObject().SendTriggerEnter(*e.trigger);
    }
    delivering.clear();
    delivery = false;
}

}  // namespace engine
