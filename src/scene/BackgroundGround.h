#pragma once
#include <memory>

#include "engine/Component.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

// Keeps the sharp ground view of the background (the part the camera shows in the first levels) on the same map
// as the tall background picture that the hub switches per map.
class BackgroundGround : public engine::Component {
public:
    engine::SpriteRenderer* background = nullptr;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::SpriteRenderer* own = nullptr;
    const engine::Sprite* shown = nullptr;
};
