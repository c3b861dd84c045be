/*
 * Scrolls a content rectangle behind a viewport; drags, wheel steps, the glide and a set position
 * all go through ScrollBy. ScrollBy moves the content freely, then Clamp pushes it back if it left
 * a gap, and a push on an axis ends the glide on that axis. Bounds gives both of them one set of
 * units to compare in. Drags build up velocity, which OnLateUpdate uses up after the drag ends.
 */
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/LayoutRebuilder.h"
#include "engine/PointerEvent.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace engine {

RectTransform* ScrollRect::View() const {
    return viewport ? viewport : gameObject().GetComponent<RectTransform>();
}

// On false, c and v are left unset, so callers must return before reading them.
bool ScrollRect::Bounds(float c[4], float v[4]) const {
    RectTransform* view = View();
    if (!content || !view) return false;
    const Matrix4 toView = view->LocalToScreen().Inverse() * content->LocalToScreen();
    const Rect& r = content->rect();
    // Starts inside out, so the first corner sets all four sides. Taking every corner keeps the
    // box right when the transform turns or flips the content.
    c[0] = c[1] = 1e30f;
    c[2] = c[3] = -1e30f;
    const Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (const Vector2& corner : corners) {
        const Vector3 p = toView.MultiplyPoint({corner.x, corner.y, 0});
        c[0] = std::min(c[0], p.x);
        c[1] = std::min(c[1], p.y);
        c[2] = std::max(c[2], p.x);
        c[3] = std::max(c[3], p.y);
    }
    const Rect& vr = view->rect();
    v[0] = vr.XMin();
    v[1] = vr.YMin();
    v[2] = vr.XMax();
    v[3] = vr.YMax();
    return true;
}

Vector2 ScrollRect::Clamp() {
    if (!content) return {};
    // The content's size may be out of date until its layout is rebuilt, and the limits depend on
    // it.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    float c[4], v[4];
    if (!Bounds(c, v)) return {};
    Vector2 offset;
    if (vertical) {
        const float contentHeight = c[3] - c[1], viewHeight = v[3] - v[1];
        // Content that fits, or whose top has sunk below the viewport's, is aligned at the top;
        // otherwise a gap at the bottom is closed. In a viewport from 0 to 200, content from 30 to
        // 330 gets -30 and ends at 0 to 300.
        if (contentHeight <= viewHeight || c[3] < v[3]) offset.y = v[3] - c[3];
        else if (c[1] > v[1]) offset.y = v[1] - c[1];
    }
    if (horizontal) {
        const float contentWidth = c[2] - c[0], viewWidth = v[2] - v[0];
        if (contentWidth <= viewWidth || c[0] > v[0]) offset.x = v[0] - c[0];
        else if (c[2] < v[2]) offset.x = v[2] - c[2];
    }
    if (offset.x != 0.0f || offset.y != 0.0f) {
        // The offset is in viewport units and the position in the content's parent units; they
        // agree when the content is a child of the viewport.
        content->SetAnchoredPosition(content->anchoredPosition() + offset);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    return offset;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    if (!content) return;
    if (!vertical) delta.y = 0.0f;
    if (!horizontal) delta.x = 0.0f;
    content->SetAnchoredPosition(content->anchoredPosition() + delta);
    const Vector2 pushedBack = Clamp();
    if (pushedBack.y != 0.0f) velocity.y = 0.0f;
    if (pushedBack.x != 0.0f) velocity.x = 0.0f;
}

void ScrollRect::OnScroll(float wheelSteps) {
    velocity = {};
    // A positive step moves the content down, towards showing its top: one step at a sensitivity
    // of 60 is -60 units.
    ScrollBy({0.0f, -wheelSteps * scrollSensitivity});
}

float ScrollRect::verticalNormalizedPosition() {
    if (!content) return 1.0f;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    float c[4], v[4];
    if (!Bounds(c, v)) return 1.0f;
    const float scrollable = (c[3] - c[1]) - (v[3] - v[1]);
    // Content with nothing to scroll counts as being at its top.
    if (scrollable <= 0.0f) return 1.0f;
    // The content's top rises above the viewport's top as the list scrolls down.
    return std::clamp(1.0f - (c[3] - v[3]) / scrollable, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!content) return;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    float c[4], v[4];
    if (!Bounds(c, v)) return;
    const float scrollable = (c[3] - c[1]) - (v[3] - v[1]);
    if (scrollable <= 0.0f) return;
    // Top edge of the content above the viewport's top by (1 - value) of the scrollable height.
    const float wantedTop = v[3] + (1.0f - std::clamp(value, 0.0f, 1.0f)) * scrollable;
    velocity = {};
    ScrollBy({0.0f, wantedTop - c[3]});
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging = true;
    velocity = {};
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    if (!content) return;
    // The pointer's movement in the content's parent units.
    GameObject* parent = content->gameObject().parent();
    RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    Vector2 now, before;
    // Converts both pointer positions through the parent, which stays still while the content
    // moves, so their difference is in the units ScrollBy expects.
    if (!parentRect || !parentRect->ScreenPointToLocal(event.position, now) ||
        !parentRect->ScreenPointToLocal(event.position - event.delta, before)) {
        return;
    }
    const Vector2 delta = now - before;
    ScrollBy(delta);
    const float dt = scene().GetTime().unscaledDeltaTime;
    if (dt > 0.0f) {
        const Vector2 speed = delta / dt;
        // Averages with the earlier speed so that one jerky event does not set the glide. From
        // rest, a steady 400 gives 200, 300, 350.
        velocity = velocity * 0.5f + speed * 0.5f;
    }
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging = false; }

void ScrollRect::OnDisable() {
    // If the object is disabled in mid-drag, a flag left set would hold back the glide until
    // another drag ended.
    dragging = false;
    velocity = {};
}

void ScrollRect::OnLateUpdate() {
    if (dragging || !inertia || !content) return;
    // The decay below only shrinks the speed by a factor, so a cut-off is needed to bring it to
    // rest.
    if (std::fabs(velocity.x) < 1.0f && std::fabs(velocity.y) < 1.0f) {
        velocity = {};
        return;
    }
    const float dt = scene().GetTime().unscaledDeltaTime;
    if (dt <= 0.0f) return;
    ScrollBy(velocity * dt);
    // The power makes the slowdown independent of frame rate: at 0.135 a speed of 1000 falls to
    // 135 after one second, in 30 frames or 60.
    velocity = velocity * std::pow(decelerationRate, dt);
}

}  // namespace engine
