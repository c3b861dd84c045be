#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector2.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Force: accumulated and applied over the next physics step (units: mass x units/s²).
// Impulse: changes the velocity at once by impulse / mass.
enum class ForceMode2D { Force, Impulse };

enum class RigidbodyConstraints2D : uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

// A Box2D body for its object; the colliders of the same object are its shapes. Defaults: dynamic, simulated,
// mass 1, gravity scale 1, no constraints.
//
// Position sync: before each world step a body takes its object's world position and z rotation when code
// changed them since the last step (a teleport: the velocity is kept); after the step the object takes the body's
// position and z rotation when physics moved it. The object's x and y rotations belong to the object and are
// ignored. Kinematic bodies move only by their velocity; unsimulated bodies (and bodies of inactive objects or
// disabled components) are out of the world, do not move, do not touch anything, and still follow their object.
//
// Every property may be set at any time, also from a trigger hook (the world is never locked while game code
// runs) and before the body exists (it is applied when the component is first enabled).
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return type; }
    void SetBodyType(RigidbodyType2D value);
    bool simulated() const { return simulatedValue; }
    void SetSimulated(bool value);
    RigidbodyConstraints2D constraints() const { return constraintsValue; }
    // A frozen axis keeps the coordinate the body had when it was frozen (or was last placed by code).
    void SetConstraints(RigidbodyConstraints2D value);
    float mass() const { return massValue; }
    void SetMass(float value);
    float gravityScale() const { return gravityScaleValue; }
    void SetGravityScale(float value);

    // Units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    // Degrees per second about z.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Only dynamic bodies respond; a frozen axis ignores its component.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    // The body's position in world units (the object's position between steps).
    Vector2 position() const;
    bool IsInWorld() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    // Creates the body on first use (a collider of the object may ask before this component is enabled).
    b2Body* EnsureBody();
    void ApplyMass();
    void ApplyEnabled();
    void Forget();
    void SyncToBody(bool force);
    void BeginStep();
    void EndStep();
    Vector2 FilterByConstraints(Vector2 v) const;

    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    bool simulatedValue = true;
    bool loggedNoWorld = false;
    RigidbodyConstraints2D constraintsValue = RigidbodyConstraints2D::None;
    float massValue = 1.0f;
    float gravityScaleValue = 1.0f;
    Vector2 pendingVelocity;
    float pendingAngularVelocity = 0.0f;

    // What each side looked like when they were last made equal.
    Vector2 lastBodyPosition;
    float lastBodyAngle = 0.0f;
    Vector2 lastTransformPosition;
    float lastTransformAngleDegrees = 0.0f;
    Vector2 frozenPosition;
    // The body's place at the start of the current step (for the swept trigger check).
    Vector2 stepStartPosition;
    float stepStartAngle = 0.0f;
};

}  // namespace engine
