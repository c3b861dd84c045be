#pragma once
#include "engine/Collider2D.h"

namespace engine {

// A circle of `radius` local units around the object's position plus the offset. The larger of the object's x and
// y scales scales the radius.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value);

protected:
    ShapeDescription DescribeShape(Vector2 scale) const override;

private:
    float radiusValue = 0.5f;
};

}  // namespace engine
