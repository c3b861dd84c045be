#pragma once
#include "engine/Component.h"

namespace engine {
class Text;
}

// Shows the lifetime trophy total each time its screen opens (the menu after a claim).
class TrophyTotal : public engine::Component {
public:
    engine::Text* text = nullptr;

protected:
    void OnEnable() override;
};
