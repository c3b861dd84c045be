/*
 * Keeps a number within its range and mirrors it into the anchors of the fill and handle
 * rectangles. A press or drag becomes a fraction along the slider and goes through
 * SetNormalizedValue to SetValue, which clamps, redraws and then notifies. Changing the public
 * range, direction or rectangles redraws nothing until the next set.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PointerEvent.h"
#include "engine/RectTransform.h"

namespace engine {

void Slider::OnCreate() {
    Selectable::OnCreate();
    // Brings the starting value into range without firing onValueChanged.
    currentValue = Clamp(currentValue);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, so a range given backwards (10 to 0) is sorted first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A backwards range works: 7.5 in 10 to 0 gives -2.5 / -10 =
    // 0.25.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((currentValue - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float newValue) {
    const float v = Clamp(newValue);
    if (v == currentValue) {
        // Redraws even when the value stays, since the range or direction may have changed.
        UpdateVisuals();
        return;
    }
    currentValue = v;
    UpdateVisuals();
    onValueChanged.Invoke(currentValue);
}

void Slider::SetValueWithoutNotify(float newValue) {
    currentValue = Clamp(newValue);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float f = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    // Moves the anchors along the slider's axis only; those across it keep their values.
    auto span = [&](RectTransform& rt, float from, float to) {
        if (vertical) {
            rt.SetAnchors({rt.anchorMin().x, from}, {rt.anchorMax().x, to});
        } else {
            rt.SetAnchors({from, rt.anchorMin().y}, {to, rt.anchorMax().y});
        }
    };
    if (fillRect) {
        // At f = 0.25 a reversed fill spans 0.75 to 1, and the handle sits at 0.75.
        if (reverse) span(*fillRect, 1.0f - f, 1.0f);
        else span(*fillRect, 0.0f, f);
    }
    if (handleRect) {
        const float at = reverse ? 1.0f - f : f;
        span(*handleRect, at, at);
    }
}

void Slider::SetFromPointer(const PointerEvent& event) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocal(event.position, local)) return;
    const Rect& r = rt->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (extent == 0.0f) return;
    float f = vertical ? (local.y - r.y) / extent : (local.x - r.x) / extent;
    // A pointer dragged past either end holds the value at that end.
    f = std::clamp(f, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) f = 1.0f - f;
    SetNormalizedValue(f);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (IsInteractable()) SetFromPointer(event);
}

}  // namespace engine
