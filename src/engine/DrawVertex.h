#pragma once
#include "engine/Vector2.h"

namespace engine {

// A vertex of drawn triangles: screen position, and texture coordinates 0..1 from the texture's top-left.
struct DrawVertex {
    Vector2 position;
    Vector2 uv;
};

}  // namespace engine
