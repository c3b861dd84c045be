#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {
class TextMesh;
}

// Binds a world-space text to a key of the current language, like LanguageSetterText.
class LanguageSetterTextMesh : public engine::Component {
public:
    std::string key;
    engine::TextMesh* text = nullptr;

    void Set();
    void SetKey(std::string_view _key);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
