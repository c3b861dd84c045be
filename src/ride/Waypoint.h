#pragma once
#include <memory>

#include "engine/Component.h"

namespace engine {
class Sprite;
}
class Maintainer;

// One point of a ramp path: where it is (its object's world position), the tilt the rider takes there and the
// pose sprite it shows. Waypoints belong to the scene; the rider controllers only list them.
class Waypoint : public engine::Component {
public:
    float rotZ = 0.0f;    // (scene) tilt in degrees about the screen axis
    int spriteIndex = 0;  // (scene) pose index into the skater sprite sets; 0 keeps the rider's current sprite
    Maintainer* maintainer = nullptr;

    // Null when spriteIndex is 0 (or no hub exists); otherwise the hub's sprite of that pose, which throws
    // std::out_of_range for an index outside the sprite sets.
    std::shared_ptr<engine::Sprite> GetSprite();

protected:
    void OnCreate() override;
};
