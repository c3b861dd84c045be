#pragma once
#include "engine/Vector2.h"

namespace engine {

// x, y is the corner the caller chooses (the framing camera stores its top-left with a negative height).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr float XMin() const { return width >= 0 ? x : x + width; }
    constexpr float XMax() const { return width >= 0 ? x + width : x; }
    constexpr float YMin() const { return height >= 0 ? y : y + height; }
    constexpr float YMax() const { return height >= 0 ? y + height : y; }
    constexpr bool Contains(Vector2 p) const { return p.x >= XMin() && p.x <= XMax() && p.y >= YMin() && p.y <= YMax(); }
};

}  // namespace engine
