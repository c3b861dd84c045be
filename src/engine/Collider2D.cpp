/*
 * Attach builds a Box2D fixture from DescribeShape, on the Rigidbody2D's body if the object has
 * one or else on a static body made here, and registers the collider with the world. Detach undoes
 * this and may run repeatedly, because a detached collider holds no world or fixture. While
 * attached, ShapeChanged rewrites the fixture in place, and SyncOwnBodyToTransform moves the
 * static body after its object.
 */
#include "engine/Collider2D.h"

#include <cmath>

#include "engine/Box2DConvert.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"

namespace engine {

void Collider2D::SetTrigger(bool value) {
    trigger = value;
    if (fixture) fixture->SetSensor(value);
}

void Collider2D::SetOffset(Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || value == offsetValue) return;
    offsetValue = value;
    ShapeChanged();
}

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }
void Collider2D::OnDestroy() { Detach(); }

void Collider2D::Attach() {
    if (fixture) return;
    if (!world) world = PhysicsWorld::Of(scene());
    if (!world || !world->world) {
        // Cleared so that the next Attach looks the world up again; the error is logged once per
        // collider.
        world = nullptr;
        if (!loggedNoWorld) Log::Error("#Collider2D: no physics world in the scene; " + gameObject().name + " does not collide");
        loggedNoWorld = true;
        return;
    }
    rigidbody = gameObject().GetComponent<Rigidbody2D>();
    if (rigidbody) {
        body = rigidbody->EnsureBody();
        // The fixture is still null here, so a later Attach tries again.
        if (!body) {
            rigidbody = nullptr;
            return;
        }
        ownsBody = false;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vector2 p = WorldPosition2D(transform());
        float degrees = WorldAngleDegrees(transform());
        def.position = ToB2(p);
        def.angle = degrees * degreesToRadians;
        body = world->world->CreateBody(&def);
        ownsBody = true;
        lastTransformPosition = p;
        lastTransformAngleDegrees = degrees;
    }
    Vector3 scale = transform().LossyScale();
    // Absolute values keep a mirrored object from giving negative radii or half sizes: scale (-2,
    // 1) builds as (2, 1).
    builtScale = {std::fabs(scale.x), std::fabs(scale.y)};

    // Both shapes are declared outside the branches because def.shape must stay valid until
    // CreateFixture, which clones the shape.
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    ShapeDescription d = DescribeShape(builtScale);
    if (d.kind == ShapeDescription::Kind::Circle) {
        circle.m_p = ToB2(d.center);
        circle.m_radius = d.radius;
        def.shape = &circle;
    } else {
        box.SetAsBox(d.halfSize.x, d.halfSize.y, ToB2(d.center), 0.0f);
        def.shape = &box;
    }
    def.isSensor = trigger;
    def.density = 0.0f;  // the rigidbody sets the mass
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture = body->CreateFixture(&def);
    // The fixture has no density of its own, so the rigidbody applies its mass again whenever a
    // shape is added, removed or resized.
    if (rigidbody) rigidbody->ApplyMass();
    world->Register(this);
}

void Collider2D::Detach() {
    if (fixture && world && world->world) {
        if (ownsBody) {
            // Destroying the body destroys its fixture too; a rigidbody's body loses just this
            // fixture.
            world->world->DestroyBody(body);
        } else {
            body->DestroyFixture(fixture);
            if (rigidbody) rigidbody->ApplyMass();
        }
    }
    // A detached collider keeps no pointer to the world: the world may go first, and the next attach finds it
    // again through the scene.
    PhysicsWorld* owner = world;
    Forget();
    if (owner) owner->Unregister(this);
}

void Collider2D::Forget() {
    fixture = nullptr;
    body = nullptr;
    rigidbody = nullptr;
    ownsBody = false;
    world = nullptr;
}

void Collider2D::ShapeChanged() {
    if (!fixture) return;
    Vector3 scale = transform().LossyScale();
    builtScale = {std::fabs(scale.x), std::fabs(scale.y)};
    WriteShape(*fixture);
    // Re-placing the body at its own transform refreshes the broad phase for the new shape; contacts are kept.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    // SetTransform leaves a sleeping body asleep; waking it lets the next step work out contacts
    // for the new shape.
    if (body->GetType() == b2_dynamicBody && body->IsEnabled()) body->SetAwake(true);
    if (rigidbody) rigidbody->ApplyMass();
}

void Collider2D::WriteShape(b2Fixture& target) const {
    ShapeDescription d = DescribeShape(builtScale);
    b2Shape* shape = target.GetShape();
    // A Box2D shape cannot change its type, so a description of the other kind writes nothing.
    if (d.kind == ShapeDescription::Kind::Circle && shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<b2CircleShape*>(shape);
        circle->m_p = ToB2(d.center);
        circle->m_radius = d.radius;
    } else if (d.kind == ShapeDescription::Kind::Box && shape->GetType() == b2Shape::e_polygon) {
        static_cast<b2PolygonShape*>(shape)->SetAsBox(d.halfSize.x, d.halfSize.y, ToB2(d.center), 0.0f);
    }
}

void Collider2D::SyncOwnBodyToTransform() {
    if (!ownsBody || !body) return;
    Vector2 p = WorldPosition2D(transform());
    float degrees = WorldAngleDegrees(transform());
    // Exact comparison: an object that has not moved costs no SetTransform call.
    if (p == lastTransformPosition && degrees == lastTransformAngleDegrees) return;
    body->SetTransform(ToB2(p), degrees * degreesToRadians);
    lastTransformPosition = p;
    lastTransformAngleDegrees = degrees;
}

}  // namespace engine
