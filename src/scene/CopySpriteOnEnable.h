#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class Image;
}

// Each time its object is switched on, `target` shows the sprite of the first of `sources` that is shown then
// (the share picture takes the picture of the end popup on screen); with none shown, `target` is hidden.
class CopySpriteOnEnable : public engine::Component {
public:
    std::vector<engine::Image*> sources;
    engine::Image* target = nullptr;

protected:
    void OnEnable() override;
};
