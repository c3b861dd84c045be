#pragma once
#include "engine/Matrix4.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;

// Position, rotation (Euler degrees about x, y, z) and scale of an object relative to its parent.
// World values are derived through the parent chain on every read; nothing is cached.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(owner) {}

    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale{1, 1, 1};

    Vector3 Position() const;                 // world position
    void SetPosition(Vector3 worldPosition);  // keeps the parent; converts to local
    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    // World-space scale along x and y (lossy: ignores rotation).
    Vector3 LossyScale() const;

    GameObject& gameObject() const { return owner; }

private:
    GameObject& owner;
};

}  // namespace engine
