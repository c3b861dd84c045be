#pragma once
#include "engine/Component.h"
#include "engine/Vector2.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// A 2-D collision shape of its object, in the object's local units: the object's scale is applied when the shape
// is built (on enable and on every size or offset change). The shape belongs to the Rigidbody2D of the same object
// when it has one, otherwise to a static body of its own that follows the object whenever code moves it.
//
// A trigger collider detects and does not collide. When another collider enters it, the components of the
// trigger's object get OnTriggerEnter with the entering collider (read its tag through gameObject().tag), once
// per entry, after the physics step that saw it, never inside the world step. A contact needs a dynamic body on
// at least one side, as in Box2D: two static or kinematic colliders never meet. Fast bodies are swept: a dynamic
// body that passes through a thin trigger between two steps still enters it.
//
// Disabling the component (or deactivating its object) takes the shape out of the world; enabling puts it back,
// and an overlap found then counts as a new entry. Needs a PhysicsWorld attached to the scene.
class Collider2D : public Component {
public:
    bool isTrigger() const { return trigger; }
    void SetTrigger(bool value);
    // Centre of the shape relative to the object's position, in local units.
    Vector2 offset() const { return offsetValue; }
    void SetOffset(Vector2 value);

    Rigidbody2D* attachedRigidbody() const { return rigidbody; }
    // The shape is in the world: created, active and enabled, in a scene with a physics world.
    bool IsInWorld() const { return fixture != nullptr; }

protected:
    struct ShapeDescription {
        enum class Kind { Circle, Box };
        Kind kind = Kind::Circle;
        Vector2 center;     // relative to the body, scale applied
        float radius = 0;   // circles
        Vector2 halfSize;   // boxes
    };
    // The shape for the given absolute scale of the object.
    virtual ShapeDescription DescribeShape(Vector2 scale) const = 0;
    // Subclasses call this when their size changes; an attached shape is resized in place (no new entry).
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void Attach();
    void Detach();
    // The world or the rigidbody dropped the Box2D objects (world or body gone); nothing is freed here.
    void Forget();
    void SyncOwnBodyToTransform();
    void WriteShape(b2Fixture& target) const;

    PhysicsWorld* world = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    bool ownsBody = false;
    bool trigger = false;
    bool loggedNoWorld = false;
    Vector2 offsetValue;
    Vector2 builtScale{1, 1};
    Vector2 lastTransformPosition;
    float lastTransformAngleDegrees = 0;
};

}  // namespace engine
