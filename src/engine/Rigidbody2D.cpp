/*
 * Keeps a Box2D body and its object in step, and holds the settings until the body exists.
 * EnsureBody builds the body from those settings; after that the setters write to both. Around a
 * world step the order is SyncToBody, BeginStep, the step itself, then EndStep. The last* fields
 * record both poses as of the latest sync, which is how a move by game code is told from a move by
 * physics.
 */
#include "engine/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Box2DConvert.h"
#include "engine/Collider2D.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Scene.h"

namespace engine {
namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (value == type) return;
    type = value;
    if (!body) return;
    body->SetType(ToBox2D(type));
    // SetType makes Box2D recompute the mass from the fixtures, so ours has to be put back.
    // SetFixedRotation needs the same in SetConstraints.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
    simulatedValue = value;
    ApplyEnabled();
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
    constraintsValue = value;
    if (!body) return;
    bool fixedRotation = HasConstraint(value, RigidbodyConstraints2D::FreezeRotation);
    if (body->IsFixedRotation() != fixedRotation) {
        body->SetFixedRotation(fixedRotation);
        ApplyMass();
    }
    // Taken anew on each call, so changing one constraint also re-anchors an axis that was already
    // frozen.
    frozenPosition = FromB2(body->GetPosition());
    b2Vec2 v = body->GetLinearVelocity();
    Vector2 filtered = FilterByConstraints(FromB2(v));
    if (filtered.x != v.x || filtered.y != v.y) body->SetLinearVelocity(ToB2(filtered));
}

void Rigidbody2D::SetMass(float value) {
    if (!std::isfinite(value)) return;
    // Zero and negative masses become 0.0001, so AddForce never divides by zero.
    massValue = std::max(value, 0.0001f);
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!std::isfinite(value)) return;
    gravityScaleValue = value;
    if (body) body->SetGravityScale(value);
}

Vector2 Rigidbody2D::velocity() const { return body ? FromB2(body->GetLinearVelocity()) : pendingVelocity; }

void Rigidbody2D::SetVelocity(Vector2 value) {
    if (!Finite(value)) return;
    value = FilterByConstraints(value);
    pendingVelocity = value;
    if (body) body->SetLinearVelocity(ToB2(value));
}

float Rigidbody2D::angularVelocity() const {
    return body ? body->GetAngularVelocity() * radiansToDegrees : pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    if (HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezeRotation)) degreesPerSecond = 0.0f;
    pendingAngularVelocity = degreesPerSecond;
    if (body) body->SetAngularVelocity(degreesPerSecond * degreesToRadians);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (type != RigidbodyType2D::Dynamic || !Finite(force)) return;
    force = FilterByConstraints(force);
    if (!body) {
        // Without a body there is nothing to accumulate a force on, so only an impulse counts: 6
        // at mass 2 adds 3 to the velocity the body will start with.
        if (mode == ForceMode2D::Impulse) pendingVelocity = pendingVelocity + force / massValue;
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        body->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        body->ApplyForceToCenter(ToB2(force), true);
    }
}

Vector2 Rigidbody2D::position() const { return body ? FromB2(body->GetPosition()) : WorldPosition2D(transform()); }

bool Rigidbody2D::IsInWorld() const { return body && body->IsEnabled(); }

Vector2 Rigidbody2D::FilterByConstraints(Vector2 v) const {
    if (HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
    if (HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
    return v;
}

void Rigidbody2D::OnEnable() {
    if (!EnsureBody()) return;
    SyncToBody(false);
    ApplyEnabled();
}

void Rigidbody2D::OnDisable() { ApplyEnabled(); }

void Rigidbody2D::OnDestroy() {
    if (!world) return;
    PhysicsWorld* owner = world;
    if (body && owner->world) {
        // The body takes its fixtures with it: the colliders on it let go first.
        for (Collider2D* c : std::vector<Collider2D*>(owner->colliders)) {
            // DestroyBody frees the fixtures too, so a collider still holding one would be left
            // with a dangling pointer. Walking a copy lets Unregister change the owner's list.
            if (c->body == body) {
                c->Forget();
                owner->Unregister(c);
            }
        }
        owner->world->DestroyBody(body);
    }
    Forget();
    owner->Unregister(this);
}

void Rigidbody2D::Forget() {
    body = nullptr;
    world = nullptr;
}

// Returns null without a physics world. In that case world is cleared again so that a later call
// can retry, while the error is logged once per component.
b2Body* Rigidbody2D::EnsureBody() {
    if (body) return body;
    if (!world) world = PhysicsWorld::Of(scene());
    if (!world || !world->world) {
        world = nullptr;
        if (!loggedNoWorld) Log::Error("#Rigidbody2D: no physics world in the scene; " + gameObject().name + " does not move");
        loggedNoWorld = true;
        return nullptr;
    }
    Vector2 p = WorldPosition2D(transform());
    float degrees = WorldAngleDegrees(transform());
    b2BodyDef def;
    def.type = ToBox2D(type);
    def.position = ToB2(p);
    def.angle = degrees * degreesToRadians;
    def.fixedRotation = HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezeRotation);
    def.gravityScale = gravityScaleValue;
    def.linearVelocity = ToB2(FilterByConstraints(pendingVelocity));
    def.angularVelocity = def.fixedRotation ? 0.0f : pendingAngularVelocity * degreesToRadians;
    // Starts outside the simulation; ApplyEnabled below lets it in once the colliders and mass are
    // in place.
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body = world->world->CreateBody(&def);
    lastBodyPosition = lastTransformPosition = frozenPosition = p;
    lastBodyAngle = def.angle;
    lastTransformAngleDegrees = degrees;
    world->Register(this);
    // Colliders of this object that were given static bodies of their own (added before this component) move
    // onto this body.
    for (Collider2D* c : gameObject().GetComponents<Collider2D>()) {
        if (c->fixture && c->ownsBody) {
            c->Detach();
            c->Attach();
        }
    }
    ApplyMass();
    ApplyEnabled();
    return body;
}

// Replaces the mass data Box2D derives from densities, so it must run again after anything that
// makes Box2D recompute it. Each shape is measured at density 1, which weights it by area.
void Rigidbody2D::ApplyMass() {
    if (!body || type != RigidbodyType2D::Dynamic) return;
    // The colliders' shapes give the centre and the distribution; the mass is ours.
    float shapeMass = 0.0f, inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        shapeMass += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData data;
    data.mass = massValue;
    if (shapeMass > 0.0f) {
        data.center = (1.0f / shapeMass) * center;
        // Inertia grows with mass: a 1 by 1 box centred on the body has area 1 and inertia 1/6, so
        // mass 2 gives 1/3.
        data.I = inertia * (massValue / shapeMass);
    } else {
        data.center.SetZero();
        data.I = massValue * 0.5f;  // a disc of radius 1
    }
    body->SetMassData(&data);
}

void Rigidbody2D::ApplyEnabled() {
    if (!body) return;
    bool wanted = simulatedValue && IsActiveAndEnabled();
    if (body->IsEnabled() == wanted) return;
    // Changes made to the object while the body was out are taken over first, so it enters at the
    // object's current place.
    if (wanted) SyncToBody(false);
    body->SetEnabled(wanted);
    if (wanted && type == RigidbodyType2D::Dynamic) body->SetAwake(true);
}

// Compares the object with its own pose at the last sync, not with the body, so that only changes
// by game code count. With force the pose is copied regardless.
void Rigidbody2D::SyncToBody(bool force) {
    if (!body) return;
    Vector2 p = WorldPosition2D(transform());
    float degrees = WorldAngleDegrees(transform());
    bool moved = p != lastTransformPosition;
    bool turned = degrees != lastTransformAngleDegrees;
    if (!force && !moved && !turned) return;
    // Position and angle are taken separately: when only the angle changed, the body keeps its own
    // exact position rather than one rounded through the transform.
    b2Vec2 target = moved || force ? ToB2(p) : body->GetPosition();
    float angle = turned || force ? degrees * degreesToRadians : body->GetAngle();
    body->SetTransform(target, angle);
    if (type == RigidbodyType2D::Dynamic && body->IsEnabled()) body->SetAwake(true);
    lastTransformPosition = p;
    lastTransformAngleDegrees = degrees;
    lastBodyPosition = FromB2(target);
    lastBodyAngle = angle;
    if (moved || force) frozenPosition = FromB2(target);
}

// Must run before the world step: a frozen axis may have gained speed since the last one, and the
// start pose has to be recorded before the body moves.
void Rigidbody2D::BeginStep() {
    if (!body) return;
    b2Vec2 v = body->GetLinearVelocity();
    Vector2 filtered = FilterByConstraints(FromB2(v));
    if (filtered.x != v.x || filtered.y != v.y) body->SetLinearVelocity(ToB2(filtered));
    stepStartPosition = FromB2(body->GetPosition());
    stepStartAngle = body->GetAngle();
}

void Rigidbody2D::EndStep() {
    if (!body || !body->IsEnabled() || type == RigidbodyType2D::Static) return;
    b2Vec2 bp = body->GetPosition();
    float angle = body->GetAngle();
    // Contacts can still push a body along a frozen axis during the step, so the coordinate is put
    // back, not just the speed.
    bool fixX = HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezePositionX) && bp.x != frozenPosition.x;
    bool fixY = HasConstraint(constraintsValue, RigidbodyConstraints2D::FreezePositionY) && bp.y != frozenPosition.y;
    if (fixX || fixY) {
        if (fixX) bp.x = frozenPosition.x;
        if (fixY) bp.y = frozenPosition.y;
        body->SetTransform(bp, angle);
    }
    Vector2 p = FromB2(bp);
    if (p == lastBodyPosition && angle == lastBodyAngle) return;
    Transform& t = transform();
    if (p != lastBodyPosition) t.SetPosition({p.x, p.y, t.Position().z});
    // Adding the change instead of writing the body's angle keeps the parent's rotation out of it:
    // under a parent at 90 degrees, a local z of 10 becomes 15 when the body turns by 5.
    if (angle != lastBodyAngle) t.localEulerAngles.z += (angle - lastBodyAngle) * radiansToDegrees;
    lastBodyPosition = p;
    lastBodyAngle = angle;
    // Read back rather than copied from p: rounding through the parents would otherwise look like
    // a move by game code at the next SyncToBody.
    lastTransformPosition = WorldPosition2D(t);
    lastTransformAngleDegrees = WorldAngleDegrees(t);
}

}  // namespace engine
