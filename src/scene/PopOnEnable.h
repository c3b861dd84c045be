#pragma once
#include "engine/Component.h"

// Pops its object in each time it is shown: the scale swells past full size and settles, over popSeconds of game
// time. The jump rating and the floating trick text use it.
class PopOnEnable : public engine::Component {
public:
    float popSeconds = 0.3f;
    float startScale = 0.4f;
    float overshoot = 1.18f;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    float elapsed = 0.0f;
};
