#pragma once
#include "engine/DragHandler.h"
#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue (0 and 1 by default) shown as a bar: fillRect's anchors span the
// filled part of its parent along the slider's direction, and handleRect (if any) sits at the value.
// While interactable, pressing and dragging on the slider sets the value from the pointer.
class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UIEvent<float> onValueChanged;

    float value() const { return currentValue; }
    // Clamped (and rounded with wholeNumbers); fires onValueChanged when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float normalizedValue() const;
    void SetNormalizedValue(float fraction) { SetValue(minValue + (maxValue - minValue) * fraction); }

    void OnDrag(const PointerEvent& event) override;
    bool DragsImmediately() const override { return true; }
    bool AcceptsDrag() const override { return IsInteractable(); }

protected:
    void OnCreate() override;
    void OnPointerDown(const PointerEvent& event) override;

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEvent& event);

    float currentValue = 0.0f;
};

}  // namespace engine
