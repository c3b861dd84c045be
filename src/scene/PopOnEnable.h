#pragma once
#include "engine/Component.h"

namespace engine {
class Graphic;
}

// Pops its object in each time it is shown: the scale swells past full size and settles over popSeconds of game
// time. With holdSeconds set, the object's UI graphic then fades out over fadeSeconds (its colour is kept, only
// the opacity changes). The jump rating and the floating trick text use it.
class PopOnEnable : public engine::Component {
public:
    float popSeconds = 0.3f;
    float startScale = 0.4f;
    float overshoot = 1.18f;
    float holdSeconds = 0.0f;  // 0: stays
    float fadeSeconds = 0.4f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::Graphic* graphic = nullptr;
    float elapsed = 0.0f;
};
