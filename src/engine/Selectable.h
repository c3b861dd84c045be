#pragma once
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

class Graphic;

// Base of the UI controls (button, input field, slider). The UI sends the pointer's down, up and click events
// to the components of the nearest object with a Selectable on or above the graphic under the pointer.
// Events reach every component of that object (a press animation beside the button, for instance) whether the
// control is interactable or not; the control itself acts only while interactable.
// The target graphic is tinted by the control's state: colors.pressedColor while pressed, disabledColor while
// not interactable, normalColor otherwise.
class Selectable : public Component {
public:
    struct ColorBlock {
        Color normalColor = Color::White();
        Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
        float colorMultiplier = 1.0f;
    };

    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // null: the first Graphic of this object, taken at creation
    ColorBlock colors;

    void SetInteractable(bool value) { interactable = value; }
    // Interactable, active and enabled, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }
    // Applies the tint of the current state to the target graphic (the UI does it every frame).
    void UpdateTint();

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    bool pressed = false;
};

}  // namespace engine
