#pragma once
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {
class GameObject;
}

// Keeps its object at a fixed offset from a target object. Runs after the frame's updates (so it sees where the
// tweens and physics put the target this frame); without a target the object stays where it is.
class TargetFollow : public engine::Component {
public:
    engine::GameObject* target = nullptr;  // (scene)
    engine::Vector3 offset;                // (scene) added to the target's world position

protected:
    void OnLateUpdate() override;
};
