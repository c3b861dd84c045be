/*
 * Keeps the radius finite and at least 0.001, and combines it with the offset and scale into the
 * description Collider2D builds its fixture from.
 */
#include "engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float value) {
    if (!std::isfinite(value)) return;
    value = std::max(value, 0.001f);
    if (value == radiusValue) return;
    radiusValue = value;
    ShapeChanged();
}

Collider2D::ShapeDescription CircleCollider2D::DescribeShape(Vector2 scale) const {
    ShapeDescription d;
    d.kind = ShapeDescription::Kind::Circle;
    d.center = {offset().x * scale.x, offset().y * scale.y};
    // Radius 0.5 at scale (2, 3) gives 1.5.
    d.radius = radiusValue * std::max(scale.x, scale.y);
    return d;
}

}  // namespace engine
