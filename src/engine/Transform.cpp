/*
 * Derives world values by walking up the owner's chain of parents; for an object without a parent,
 * local and world values are the same.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"

namespace engine {

Matrix4 Transform::LocalToWorld() const {
    Matrix4 local = Matrix4::TRS(localPosition, localEulerAngles, localScale);
    if (GameObject* parent = owner.parent()) return parent->transform().LocalToWorld() * local;
    return local;
}

Vector3 Transform::Position() const {
    if (GameObject* parent = owner.parent()) return parent->transform().LocalToWorld().MultiplyPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(Vector3 worldPosition) {
    if (GameObject* parent = owner.parent()) {
        // Inverts the parent's matrix, not this object's own, because localPosition is expressed
        // in the parent's space.
        localPosition = parent->transform().WorldToLocal().MultiplyPoint(worldPosition);
    } else {
        localPosition = worldPosition;
    }
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = localScale;
    for (GameObject* p = owner.parent(); p; p = p->parent()) {
        const Vector3& s = p->transform().localScale;
        // Multiplies axis by axis: x scales 2, 3 and 0.5 up the chain give 3.
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    }
    return scale;
}

}  // namespace engine
