#pragma once
#include "engine/Component.h"
#include "engine/DragHandler.h"
#include "engine/Vector2.h"

namespace engine {

class RectTransform;

// A scrolling list: dragging inside the viewport (or turning the mouse wheel over it) moves the content, which
// is kept covering the viewport (a content shorter than the viewport stays at its top). After a drag the
// content glides on and slows down (inertia, real time, so lists scroll in a paused game too).
// content should be a child of the viewport; a RectMask2D on the viewport cuts what lies outside. A press
// that turns into a drag does not click the control it started on.
class ScrollRect : public Component, public DragHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: this object's rectangle
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;    // fraction of the speed kept after one second
    float scrollSensitivity = 60.0f;    // canvas units per mouse-wheel step
    Vector2 velocity;                   // canvas units per second

    // 1 shows the top of the content, 0 its bottom.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    // Moves the content by canvas units (y up), kept inside the bounds.
    void ScrollBy(Vector2 delta);
    void OnScroll(float wheelSteps);

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    bool AcceptsDrag() const override { return IsActiveAndEnabled() && content != nullptr; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    // Content and viewport bounds in the viewport's units: left, bottom, right, top.
    bool Bounds(float content[4], float view[4]) const;
    Vector2 Clamp();

    bool dragging = false;
};

}  // namespace engine
