#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {
class TextMesh;
}

// A world-space text drawn on a chosen sorting order, cleared whenever it is hidden.
class TextRenderer : public engine::Component {
public:
    int sortOrder = 0;
    engine::TextMesh* textMesh = nullptr;

    void SetName(std::string_view name);
    // Shows LocalName().
    void SetLocalName();
    // The local player's tag in the current language (the text of the key "you"), as every list of players
    // shows it beside the player's own name.
    static std::string LocalName();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
