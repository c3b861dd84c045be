#include "engine/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    // Box2D needs a real area; a thinner box than this would be skinned away by its polygon radius.
    constexpr float minimum = 0.002f;
    value = {std::max(value.x, minimum), std::max(value.y, minimum)};
    if (value == sizeValue) return;
    sizeValue = value;
    ShapeChanged();
}

Collider2D::ShapeDescription BoxCollider2D::DescribeShape(Vector2 scale) const {
    ShapeDescription d;
    d.kind = ShapeDescription::Kind::Box;
    d.center = {offset().x * scale.x, offset().y * scale.y};
    d.halfSize = {std::max(sizeValue.x * scale.x * 0.5f, 0.001f), std::max(sizeValue.y * scale.y * 0.5f, 0.001f)};
    return d;
}

}  // namespace engine
