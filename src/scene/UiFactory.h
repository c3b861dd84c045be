#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/TextLayout.h"
#include "engine/Vector2.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine
class LanguageSetterText;

// Small helpers that build the scene's UI in canvas units of the 1080x1920 reference screen.
// Anchors and pivots are normalised (0, 0) = bottom-left of the parent.
class UiFactory {
public:
    explicit UiFactory(engine::Scene& scene) : scene(scene) {}

    // An empty rectangle anchored at `anchor` of the parent (pivot at its centre).
    engine::GameObject& Rect(engine::GameObject& parent, std::string name, engine::Vector2 anchor,
                             engine::Vector2 size, engine::Vector2 position);
    // A rectangle that fills the parent.
    engine::GameObject& Fill(engine::GameObject& parent, std::string name, float inset = 0.0f);

    // A picture of the UI skin (art/ui/<skin>.png); nine-slice when the piece has borders.
    engine::Image& AddImage(engine::GameObject& object, std::string_view skin, engine::Color color = engine::Color::White());
    engine::GameObject& Picture(engine::GameObject& parent, std::string name, std::string_view skin,
                                engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position);
    // A dim full-screen backdrop that also swallows presses behind a popup.
    engine::GameObject& Backdrop(engine::GameObject& parent, std::string name);

    struct TextStyle {
        int fontSize = 56;
        engine::Color color = engine::Color::White();
        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
        bool bold = true;
        // Canvas units of dark outline around a light text (dark texts get none), so it reads over any map.
        float outline = 5.0f;
    };
    // Texts on a button's face (its label, a name on a face-coloured mark) are dark ink: 4.5:1 or more against
    // every face of the skin (gold, green, blue, white) without an outline.
    static constexpr engine::Color labelInk = engine::Color::FromRgb(0x1a1a30);
    static TextStyle OnFace(int fontSize) {
        TextStyle style;
        style.fontSize = fontSize;
        style.color = labelInk;
        return style;
    }

    // A text filling the object; with a key, a LanguageSetterText binds it to the current language.
    engine::Text& AddText(engine::GameObject& object, const std::string& textOrKey, bool isKey, TextStyle style);
    engine::GameObject& Label(engine::GameObject& parent, std::string name, const std::string& textOrKey, bool isKey,
                              engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position, TextStyle style);

    // Canvas units between a button's sides and its icon or label, and between its icon and label.
    static constexpr float faceInset = 34.0f, iconGap = 22.0f;
    // A pressable button with the press animation and the click sound. `skin` is its picture; `labelKey` an
    // optional language key shown on it; `icon` an optional icon picture (art/ui/icon_*.png) at its left or centre.
    engine::Button& Button(engine::GameObject& parent, std::string name, std::string_view skin, engine::Vector2 anchor,
                           engine::Vector2 size, engine::Vector2 position, const std::string& labelKey = {},
                           std::string_view icon = {}, std::function<void()> onClick = {});

    engine::Scene& scene;
};
