#pragma once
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
    void SetLocalName();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
