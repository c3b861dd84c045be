/*
 * Setters store layout inputs and queue a rebuild only when a value really changed; the screen
 * queries combine computedRect with screenMatrix and never trigger a layout themselves. A query
 * made right after a setter therefore still sees the old rectangle.
 */
#include "engine/RectTransform.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/LayoutRebuilder.h"

namespace engine {

namespace {
// Assigns and tells whether the value changed.
bool Assign(Vector2& field, Vector2 value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void RectTransform::MarkLayoutDirty() {
    // Without an owner there is no object to queue, but the setter has already stored its value.
    if (Owner()) LayoutRebuilder::MarkForRebuild(gameObject());
}

void RectTransform::SetAnchorMin(Vector2 value) {
    if (Assign(anchorMinValue, value)) MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (Assign(anchorMaxValue, value)) MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    const bool changed = Assign(anchorMinValue, min);
    // Assign stands first in the condition so that short-circuiting cannot skip storing max when
    // min has changed.
    if (Assign(anchorMaxValue, max) || changed) MarkLayoutDirty();
}

void RectTransform::SetPivot(Vector2 value) {
    if (Assign(pivotValue, value)) MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (Assign(sizeDeltaValue, value)) MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (Assign(anchoredPositionValue, value)) MarkLayoutDirty();
}

void RectTransform::Stretch(float inset) {
    SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The anchors span the whole parent, so an inset of 10 gives sizeDelta -20: a parent 300 wide
    // leaves 280.
    SetSizeDelta({-2.0f * inset, -2.0f * inset});
    SetAnchoredPosition({0.0f, 0.0f});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 value = sizeDeltaValue;
    if (axis == Axis::Horizontal) {
        // With a stored parent width of 400 and anchors 0.25 to 0.75, the span is 200, so size 250
        // needs sizeDelta 50. The other axis keeps its value.
        value.x = size - parentSize.x * (anchorMaxValue.x - anchorMinValue.x);
    } else {
        value.y = size - parentSize.y * (anchorMaxValue.y - anchorMinValue.y);
    }
    SetSizeDelta(value);
}

Rect RectTransform::ScreenRect() const {
    const Rect& r = computedRect;
    // All four corners are needed because under rotation any of them can be the extreme: a 100 by
    // 100 square turned 45 degrees has a box about 141 wide.
    const Vector3 corners[4] = {screenMatrix.MultiplyPoint({r.x, r.y, 0}),
                                screenMatrix.MultiplyPoint({r.x + r.width, r.y, 0}),
                                screenMatrix.MultiplyPoint({r.x + r.width, r.y + r.height, 0}),
                                screenMatrix.MultiplyPoint({r.x, r.y + r.height, 0})};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vector3& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    return {left, bottom, right - left, top - bottom};
}

Vector2 RectTransform::ScreenCenter() const {
    const Vector2 c = computedRect.Center();
    return screenMatrix.MultiplyPoint({c.x, c.y, 0}).XY();
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
    // On failure local is left untouched, so callers must check the result first.
    if (!laidOut) return false;
    local = screenMatrix.Inverse().MultiplyPoint({screenPoint.x, screenPoint.y, 0}).XY();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    // Testing in local space follows the rotated rectangle itself, not its larger bounding box;
    // points on the edge count as inside.
    return ScreenPointToLocal(screenPoint, local) && computedRect.Contains(local);
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        // The walk starts at this object and does not stop at the first canvas: each higher one
        // replaces it, so the outermost wins.
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

}  // namespace engine
