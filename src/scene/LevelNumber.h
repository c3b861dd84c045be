#pragma once
#include "engine/Component.h"

namespace engine {
class Text;
}

// Shows the level to play next each time its screen opens (the menu after a run).
class LevelNumber : public engine::Component {
public:
    engine::Text* text = nullptr;

protected:
    void OnEnable() override;
};
