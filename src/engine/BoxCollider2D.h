#pragma once
#include "engine/Collider2D.h"

namespace engine {

// An axis-aligned box (in the object's frame) of `size` local units centred on the object's position plus the
// offset. The size may change at run time; a resized trigger keeps what is inside it (no new entry).
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return sizeValue; }
    void SetSize(Vector2 value);

protected:
    ShapeDescription DescribeShape(Vector2 scale) const override;

private:
    Vector2 sizeValue{1, 1};
};

}  // namespace engine
