#pragma once
#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
}

// Shows one pose of the skater in the colour the hub currently shows (the menu's skater), so a newly chosen
// skater appears at once.
class SkaterLook : public engine::Component {
public:
    int poseIndex = 1;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::SpriteRenderer* own = nullptr;
};
