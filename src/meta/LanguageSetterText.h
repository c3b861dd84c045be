#pragma once
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class ContentSizeFitter;
class Text;
}  // namespace engine

// Binds a screen text to a key of the current language: fills itself in at creation and after every language
// change. A label whose text changed while hidden re-solves its size when shown.
class LanguageSetterText : public engine::Component {
public:
    std::string key;  // "" means not bound
    engine::Text* text = nullptr;
    engine::ContentSizeFitter* csf = nullptr;

    void Set();
    void SetKey(std::string_view _key);
    void SetColor(engine::Color color);
    void SetText(std::string_view _text, bool eraseKey);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void FetchText();
};
