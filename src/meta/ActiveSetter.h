#pragma once
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class ButtonPopAnim;

// Switches a button group between usable and greyed out: the button's interactability, the picture's and the
// text's tint, and the press animation. Parts the scene leaves empty are taken from the same object at creation;
// parts the object lacks are skipped. Greyed parts take the hub's halfOpacityColor.
class ActiveSetter : public engine::Component {
public:
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;
    ButtonPopAnim* pop = nullptr;
    engine::Text* text = nullptr;
    engine::Color defaultColor = engine::Color::White();  // the text's colour while usable

    void SetState(bool willOpen);

protected:
    void OnCreate() override;
};
