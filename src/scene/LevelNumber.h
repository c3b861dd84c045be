#pragma once
#include "engine/Component.h"

namespace engine {
class Text;
}
class LanguageSetterText;

// Shows the level to play next and the name of its map each time its screen opens (the menu after a run).
class LevelNumber : public engine::Component {
public:
    engine::Text* text = nullptr;
    LanguageSetterText* mapName = nullptr;  // bound to "map_1" .. "map_11"

protected:
    void OnEnable() override;
};

